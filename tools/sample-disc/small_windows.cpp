/*
 * Paints the still pictures of the main window's smaller windows and writes them below
 * Main_Window: options panel, leisure menu, exit question, about pages and company presentation.
 * WriteSmallWindows is the entry point; it runs three local helpers and then paints the last two
 * windows itself. Each picture is built from back to front in an Image of its own and written once
 * finished, with any probe block put on after the rest of the drawing. Fonts, output and probes
 * all come from the shared Context. Positions are plain pixel numbers repeated between a window
 * and the pictures laid over it, so they have to be changed together.
 */
#include "button_painter.h"
#include "disc_layout.h"
#include "generators.h"
#include "scenery.h"

namespace disc {

namespace {

// Shared by the options panel and the leisure menu. A lit entry takes kPopupLit for its text and
// kPopup shaded by 1.35 for its ground.
const Rgb kPopup{64, 52, 42}, kPopupText{240, 230, 210}, kPopupLit{255, 210, 90};

void WriteOptions(Context &ctx) {
    const std::string folder = "Main_Window\\Options\\";
    // Rows: music (y 0..24), speech (25..49), volume (50..74); check boxes at x 166..185.
    Image win(200, 75, kPopup);
    win.FrameRect(0, 0, 200, 75, {200, 170, 110});
    // The dividers start at x 1 and are 198 wide, so the frame's columns 0 and 199 stay unbroken.
    win.FillRect(1, 49, 198, 1, {110, 92, 76});
    win.FillRect(1, 24, 198, 1, {110, 92, 76});
    TextStyle text{Face::Sans, 13, false, false, kPopupText};
    ctx.fonts.Draw(win, text, 19, 20, "Музыка");
    ctx.fonts.Draw(win, text, 19, 44, "Речь");
    ctx.fonts.Draw(win, text, 19, 68, "Громкость...");
    // Only music and speech get a box; the volume row has none.
    for (int y : {5, 29}) {
        win.FillRect(166, y, 19, 18, {250, 246, 236});
        win.FrameRect(166, y, 19, 18, {120, 100, 80});
    }
    ctx.out.WriteBmp24(folder + "Options.Bmp", win);
    // Same size, fill and border as the empty boxes painted into the window, so laid over one of
    // them it adds just the tick.
    Image check(19, 18, {250, 246, 236});
    check.FrameRect(0, 0, 19, 18, {120, 100, 80});
    // The two strokes of the tick meet at (8, 14).
    check.Line(4, 9, 8, 14, {30, 130, 40}, 2.5);
    check.Line(8, 14, 15, 3, {30, 130, 40}, 2.5);
    ctx.out.WriteBmp24(folder + "Check_Box.Bmp", check);
    // Paints one highlighted row as a picture of its own; dx and baseline place the caption inside
    // that picture, not inside the window.
    auto lit = [&](const char *name, int w, int h, int dx, int baseline, const char *caption) {
        Image img(w, h, Shade(kPopup, 1.35));
        TextStyle t{Face::Sans, 13, false, false, kPopupLit};
        ctx.fonts.Draw(img, t, dx, baseline, caption);
        ctx.out.WriteBmp24(folder + name, img);
    };
    // Rectangle corner plus offset gives the window's own caption position: 17 + 2 = 19 and 7 + 13
    // = 20, so the word stays put when lit.
    lit("Music.Bmp", 60, 16, 2, 13, "Музыка");      // rectangle (17, 7)-(77, 23)
    lit("Speech.Bmp", 46, 14, 2, 13 - 2, "Речь");   // rectangle (17, 31)-(63, 45)
    // Again 16 + 3 = 19 and 51 + 17 = 68, the place of the plain caption.
    lit("Volume.Bmp", 173, 24, 3, 17, "Громкость...");  // rectangle (16, 51)-(189, 75)
}

void WriteFunMenu(Context &ctx) {
    const std::string folder = "Main_Window\\Fun\\";
    // One routine paints both the plain and the lit lines, so they differ in colour only. The
    // caption's baseline is 18 below the line's top: 25 + 18 = 43 in the menu, 18 in the second
    // entry's own picture.
    auto line = [&](Image &img, int y, const char *caption, bool lit) {
        img.FillRect(0, y, 200, 25, lit ? Shade(kPopup, 1.35) : kPopup);
        img.FrameRect(0, y, 200, 25, {200, 170, 110});
        TextStyle t{Face::Sans, 14, true, false, lit ? kPopupLit : kPopupText};
        ctx.fonts.Draw(img, t, 14, y + 18, caption);
    };
    // Needs no ground colour, as the two lines of 25 fill its height of 50.
    Image menu(200, 50);
    line(menu, 0, "Головоломка", false);
    line(menu, 25, "Конструктор интерьера", false);
    ctx.out.WriteBmp24(folder + "Relax_Menu.Bmp", menu);
    Image puzzle(200, 25);
    line(puzzle, 0, "Головоломка", true);
    ctx.out.WriteBmp24(folder + "Puzzle.Bmp", puzzle);
    Image constructor(200, 25);
    line(constructor, 0, "Конструктор интерьера", true);
    ctx.out.WriteBmp24(folder + "Constructor.Bmp", constructor);
}

void WriteExit(Context &ctx) {
    const std::string folder = "Main_Window\\Exit\\";
    Image bg(350, 250);
    bg.VerticalGradient(0, 0, 350, 250, {96, 78, 60}, {50, 40, 32});
    bg.FrameRect(0, 0, 350, 250, {220, 190, 120}, 3);
    HouseStyle st;
    st.windows = 2;
    st.wall = {236, 222, 190};
    DrawHouse(bg, 24, 110, 80, 80, st, 31);
    TextStyle title{Face::Serif, 19, true, false, {250, 226, 160}};
    ctx.fonts.Draw(bg, title, 122, 52, "Выйти из программы?");
    TextStyle sub{Face::Sans, 13, false, true, {230, 220, 200}};
    ctx.fonts.Draw(bg, sub, 126, 80, "До новых встреч в Ровенгале!");
    PutProbeBlock(ctx, bg, probe::kExit, 334, 0);
    ctx.out.WriteJpeg(folder + "Background.jpg", bg);
    // Both buttons share this look and differ just in caption and width, 65 against 69.
    ButtonLook look{{120, 96, 70}, {255, 255, 255}, {255, 220, 110}, Face::Sans, 15, true, ctx.probes};
    // States count from 0 here and the number becomes part of the file name.
    for (int s = 0; s < 4; ++s) {
        ctx.out.WriteBmp24(folder + "Yes." + std::to_string(s) + ".bmp", PaintButton(ctx.fonts, 65, 38, "Да", look, s));
        ctx.out.WriteBmp24(folder + "No." + std::to_string(s) + ".bmp", PaintButton(ctx.fonts, 69, 38, "Нет", look, s));
    }
}

// Heading and text of each about page. The count of five is repeated in the page loop and in the
// "из 5" caption.
const char *kAboutPages[5][2] = {
    {"Что в путеводителе", "Шесть разделов: традиции, современный стиль, технология, оборудование, интерьеры и сад."},
    {"Слайд-шоу", "Каждая тема — показ с голосом, музыкой и текстом со ссылками на словарь и каталог."},
    {"Каталог фирм", "Адреса и телефоны строительных фирм, поиск по названию, товарам и услугам."},
    {"Словарь", "Сто сорок восемь терминов от анкера до ясеня, каждый с пояснением."},
    {"Досуг", "Головоломка из пяти картин и конструктор кухни и спальни."}};

// One caption per presentation page, read as n - 1 by a loop that runs to 6.
const char *kCompanyPages[6] = {"Мебель для кухни", "Спальни", "Гостиные", "Детские", "Прихожие", "Под заказ"};

}  // namespace

void WriteSmallWindows(Context &ctx) {
    WriteOptions(ctx);
    WriteFunMenu(ctx);
    WriteExit(ctx);

    // About: a 500 x 500 picture whose lower strip (y 272..433) changes page by page.
    const std::string about = "Main_Window\\About\\";
    Image main(500, 500);
    main.VerticalGradient(0, 0, 500, 500, {245, 236, 214}, {214, 196, 160});
    DrawLandscape(main, 20, 20, 460, 230, {}, 140, 41);
    HouseStyle st;
    st.roof_kind = Roof::Hip;
    st.second_floor = true;
    DrawHouse(main, 170, 230, 160, 150, st, 42);
    // Drawn after landscape and house so that neither can paint over the border.
    main.FrameRect(20, 20, 460, 230, {90, 70, 50}, 3);
    TextStyle title{Face::Serif, 30, true, false, {90, 50, 30}};
    // Title and subtitle sit below y 433, clear of the strip that the pages replace.
    ctx.fonts.DrawCentred(main, title, 0, 440, 500, 40, "Ровенгал");
    TextStyle small{Face::Sans, 12, false, false, {90, 70, 50}};
    ctx.fonts.DrawCentred(main, small, 0, 475, 500, 20, "Мультимедийный путеводитель по загородному дому");
    PutProbeBlock(ctx, main, probe::kAbout);
    ctx.out.WriteJpeg(about + "About.jpg", main);
    for (int n = 1; n <= 5; ++n) {
        // Exactly the changing strip: 272 + 162 = 434, the first row below it.
        Image page(500, 162);
        page.VerticalGradient(0, 0, 500, 162, {252, 246, 230}, {232, 218, 190});
        page.FrameRect(0, 0, 500, 162, {150, 110, 70}, 2);
        TextStyle h{Face::Serif, 22, true, false, {120, 60, 30}};
        ctx.fonts.Draw(page, h, 20, 40, kAboutPages[n - 1][0]);
        TextStyle t{Face::Sans, 15, false, false, {60, 50, 40}};
        // A wrap width of 460 leaves the same margin of 20 on both sides of the 500.
        ctx.fonts.DrawWrapped(page, t, 20, 60, 460, kAboutPages[n - 1][1]);
        TextStyle num{Face::Sans, 12, false, true, {150, 110, 70}};
        ctx.fonts.Draw(page, num, 440, 150, std::to_string(n) + " из 5");
        ctx.out.WriteJpeg(about + "About-" + std::to_string(n) + ".jpg", page);
    }

    // Company presentation: full screen, a movie at (451, 22) 320 x 240 and pages at (194, 148) 251 x 116.
    const std::string torvi = "Main_Window\\Torvi\\";
    Image company(800, 600);
    company.VerticalGradient(0, 0, 800, 600, {120, 20, 40}, {40, 8, 16});
    // The movie's rectangle grown by 5 on every side: 451 - 5 = 446, 320 + 10 = 330.
    company.FillRect(446, 17, 330, 250, {230, 200, 150});
    company.FillRect(451, 22, 320, 240, {10, 10, 10});
    // The same border of 5 around the pages: 194 - 5 = 189, 251 + 10 = 261. It overlaps the
    // movie's border at x 446..449 in the same colour and stops short of the movie at 451.
    company.FillRect(189, 143, 261, 126, {230, 200, 150});
    TextStyle brand{Face::Serif, 64, true, false, {250, 224, 170}};
    ctx.fonts.Draw(company, brand, 40, 100, "ТОРВИ");
    TextStyle slogan{Face::Serif, 20, false, true, {240, 220, 200}};
    ctx.fonts.Draw(company, slogan, 40, 330, "Мебель, которая живёт в вашем доме");
    TextStyle body{Face::Sans, 15, false, false, {240, 230, 220}};
    ctx.fonts.DrawWrapped(company, body, 40, 360, 700,
                          "Фабрика ТОРВИ делает кухни, спальни и гостиные из массива сосны, дуба и берёзы. "
                          "Соберите свою кухню в конструкторе интерьера, а затем закажите её в нашем салоне.");
    DrawRoom(company, 40, 430, 300, 140, {{170, 120, 80}, {240, 226, 210}, {248, 242, 236}, {150, 30, 50}, true}, 51);
    ctx.fonts.Draw(company, body, 380, 560, "Тел. (000) 555-01-01   Салон открыт ежедневно");
    PutProbeBlock(ctx, company, probe::kCompany);
    ctx.out.WriteJpeg(torvi + "Torvi.jpg", company);
    for (int n = 1; n <= 6; ++n) {
        Image page(251, 116);
        // Colours drift with n so that the pages differ: 150 + n * 10 runs from 160 to 210, 220 -
        // n * 8 from 212 down to 172. The casts are needed because braces refuse a narrowing int.
        RoomStyle rs{{uint8_t(150 + n * 10), 110, 70}, {240, uint8_t(220 - n * 8), 200}, {248, 242, 236}, {150, 30, 50}, n % 2 == 0};
        DrawRoom(page, 0, 0, 251, 116, rs, 60 + uint32_t(n));
        // 110 + n * 15 reaches 200 at page 6; from n = 10 it would pass 255 and wrap round.
        page.FillRoundRect(70, 70, 110, 30, 5, {uint8_t(110 + n * 15), 60, 40});
        // Caption band along the bottom, 92 + 24 = 116. Painted after the rounded block, it hides
        // that block's rows from 92 down.
        page.FillRect(0, 92, 251, 24, {60, 10, 24});
        TextStyle t{Face::Sans, 14, true, false, {250, 230, 200}};
        ctx.fonts.DrawCentred(page, t, 0, 92, 251, 24, kCompanyPages[n - 1]);
        ctx.out.WriteJpeg(torvi + "Torvi-" + std::to_string(n) + ".jpg", page);
    }
}

}  // namespace disc
