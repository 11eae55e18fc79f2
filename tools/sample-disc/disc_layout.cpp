/*
 * Holds the table of the disc's sections, with their folders, colours, movie places and topic
 * buttons, and paints the probe block that marks a screen on the test disc. Generators read the
 * same table, so names and coordinates agree between the pictures and files made from it. The
 * table is constant; the probe block depends on a switch in the context.
 */
#include "disc_layout.h"

#include "generators.h"

namespace disc {

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// rows are filled by position in the order of the fields of Section and TopicButton: swapping two
// fields of the same type would compile and silently change the meaning. Folders end in a
// backslash so that a file name can be appended directly. Topic names are unique only within a
// section, as "Planning" and "Materials" occur in two, and a scenario's name need not follow its
// button's: "WaterPools" uses "Water.slide.show.txt".
const std::vector<Section> &Sections() {
    static const std::vector<Section> sections = {
        {"Traditions", "Traditions_Window\\", "Traditions.jpg", 561, 41, "Традиции", {92, 52, 28}, {242, 222, 186},
         {200, 120, 50}, false,
         {{"Cottedges", 0, 396, 249, 25, "Cottedges.Slide.Show.Txt", "Английский коттедж"},
          {"Shale", 0, 424, 249, 25, "Shale.Slide.Show.Txt", "Альпийское шале"},
          {"Fahverk", 0, 453, 249, 25, "Fahverk.Slide.Show.Txt", "Фахверк"},
          {"USA", 0, 483, 249, 25, "USA.Slide.Show.Txt", "Американский дом"},
          {"Russian", 0, 512, 249, 25, "Russian.Slide.Show.Txt", "Русская изба"},
          {"New", 0, 542, 249, 25, "New.Slide.Show.Txt", "Новая классика"}}},
        {"Modern", "Modern_Window\\", "Modern.jpg", 559, 37, "Современный стиль", {24, 44, 70}, {214, 228, 240},
         {60, 140, 210}, true,
         {{"Tendentions", 614, 277, 115, 35, "Tendentions.Slide.Show.Txt", "Тенденции"},
          {"Portals", 614, 321, 105, 33, "Portals.Slide.Show.Txt", "Входы"},
          {"Windows", 614, 362, 65, 31, "Windows.Slide.Show.Txt", "Окна"},
          {"Garden", 614, 403, 124, 34, "Garden.Slide.Show.Txt", "Зимний сад"},
          {"Lawer", 614, 446, 168, 35, "Lawer.Slide.Show.Txt", "Кровля и мансарда"}}},
        {"Equipment", "Equipment_Window\\", "Equipment.jpg", 12, 32, "Инженерное оборудование", {20, 62, 60},
         {208, 236, 230}, {40, 170, 150}, false,
         {{"Water", 0, 256, 201, 27, "Water.Slide.Show.Txt", "Водоснабжение"},
          {"Heat", 0, 290, 168, 30, "Heat.Slide.Show.Txt", "Отопление"},
          {"Clime", 0, 327, 188, 29, "Clime.Slide.Show.Txt", "Климат в доме"},
          {"Power", 0, 362, 236, 29, "Power.Slide.Show.Txt", "Электроснабжение"},
          {"Toilet", 0, 399, 172, 28, "Toilet.Slide.Show.Txt", "Канализация"}}},
        {"Technology", "Technology_Window\\", "Technology.jpg", 12, 33, "Технология строительства", {60, 50, 34},
         {236, 228, 206}, {150, 120, 60}, false,
         {{"Founding", 0, 219, 144, 24, "Founding.Slide.Show.Txt", "Фундамент"},
          {"Walls", 0, 250, 144, 23, "Walls.Slide.Show.Txt", "Стены"},
          {"Perek", 0, 279, 143, 24, "Perek.Slide.Show.Txt", "Перекрытия"},
          {"Roof", 0, 310, 143, 23, "Roof.Slide.Show.Txt", "Кровля"},
          {"Face", 0, 340, 171, 23, "Face.Slide.Show.Txt", "Фасады"},
          {"Key", 0, 369, 232, 24, "Key.Slide.Show.Txt", "Дом под ключ"}}},
        {"Interior", "Interior_Window\\", "Interior.jpg", 561, 41, "Интерьеры", {72, 30, 34}, {244, 226, 222},
         {190, 80, 80}, true,
         {{"Planning", 627, 232, 162, 37, "Planning.Slide.Show.Txt", "Планировка"},
          {"Light", 565, 268, 224, 56, "Light.Slide.Show.Txt", "Свет и цвет"},
          {"Staircase", 659, 325, 126, 32, "Staircase.Slide.Show.Txt", "Лестницы"},
          {"Oven", 621, 359, 164, 33, "Oven.Slide.Show.Txt", "Камины и печи"},
          {"Materials", 641, 396, 145, 48, "Materials.Slide.Show.Txt", "Материалы"},
          {"Country", 599, 447, 189, 35, "Country.Slide.Show.Txt", "Стиль кантри"},
          {"Torvi", 646, 486, 154, 39, "Torvi.Slide.Show.Txt", "Мебель ТОРВИ"}}},
        {"Landscapes", "Landscapes_Window\\", "Landscapes.jpg", 5, 28, "Ландшафтный дизайн", {30, 60, 24},
         {222, 238, 206}, {90, 160, 60}, false,
         {{"Location", 0, 330, 208, 55, "Location.slide.show.txt", "Участок"},
          {"Planning", 0, 384, 240, 52, "Planning.slide.show.txt", "Планировка сада"},
          {"WaterPools", 0, 435, 122, 54, "Water.slide.show.txt", "Водоёмы"},
          {"Materials", 0, 486, 342, 56, "Materials.slide.show.txt", "Мощение и материалы"}}},
    };
    return sections;
}

void PutProbeBlock(const Context &ctx, Image &img, probe::Colour c, int blockX, int blockY) {
    // Without probes the picture stays untouched, so callers need no check of their own.
    if (!ctx.probes) return;
    // A negative blockX means the right edge: in a picture 800 wide the block starts at x = 784.
    int x = blockX < 0 ? img.Width() - 16 : blockX;
    // Must come before the block, which is painted over it. The rim shows 2 pixels at the left and
    // 2 below; the right and upper sides have none, as they normally lie on the picture's border.
    img.FillRect(x - 2, blockY, 18, 18, {250, 250, 250});  // a light rim keeps the block's colour clean in JPEG
    img.FillRect(x, blockY, 16, 16, ToRgb(c));
}

}  // namespace disc
