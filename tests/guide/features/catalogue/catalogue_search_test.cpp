/*
 * Checks the small text rules behind the catalogue's search and card: which typed codes are taken
 * and in what form, how much the search text holds, how the firm counter is worded and which names
 * count as featured. The functions work on plain codes and character buffers, so no table or
 * window is needed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "content_folder.h"
#include "features/catalogue/catalogue_model.h"

namespace {

TEST(NormaliseSearchChar, LowerCaseBecomesUpperAndBlanksAreRefused) {
    struct Case {
        int typed, taken;
    } cases[] = {
        {'a', 'A'},   {'z', 'Z'}, {'A', 'A'}, {'5', '5'}, {'-', '-'}, {'`', '`'}, {'{', '{'}, {0xE0, 0xC0},  // а -> А
        {0xF2, 0xD2},                                                                                        // т -> Т
        {0xFF, 0xDF},                                                                                        // я -> Я
        {0xC0, 0xC0},                                                                                        // А stays
        {0xB8, 0xB8},  // ё is outside the lower-case block and stays
        {' ', 0},     {'\t', 0},  {'\r', 0},  {1, 0},     {0, 0},     {33, 33},
    };
    for (const Case &c : cases) EXPECT_EQ(NormaliseSearchChar(c.typed), c.taken) << "code " << c.typed;
}

TEST(SearchText, HoldsNineteenCharactersAndNeverOutgrowsItsBuffer) {
    // Room for the text, its terminator and one guard byte; the 0x55 fill shows whether anything
    // was written past the terminator.
    char buffer[kSearchTextMax + 2];
    std::memset(buffer, 0x55, sizeof buffer);
    buffer[0] = 0;
    for (int i = 0; i < kSearchTextMax; ++i) EXPECT_TRUE(AppendSearchChar(buffer, 0xF2));
    EXPECT_FALSE(AppendSearchChar(buffer, 0xF2));
    EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(kSearchTextMax));
    EXPECT_EQ(static_cast<unsigned char>(buffer[kSearchTextMax + 1]), 0x55);  // past the terminator: untouched
    EXPECT_FALSE(AppendSearchChar(buffer, ' '));
}

TEST(FirmCard, CounterHasTwoBlanksAroundEachNumber) {
    char text[64];
    // The position passed in counts from 0 and the text from 1, so 0 reads as firm 1 and 16 as the
    // last of 17.
    FormatFirmCounter(text, sizeof text, 0, 17);
    EXPECT_EQ(std::string(text), Cp("Фирма  1  из  17"));
    FormatFirmCounter(text, sizeof text, 16, 17);
    EXPECT_EQ(std::string(text), Cp("Фирма  17  из  17"));
}

TEST(FirmCard, OnlyTheTwoWholeNamesAreFeatured) {
    struct Case {
        const char *name;
        bool featured;
    } cases[] = {
        {"ТОРВИ", true}, {"МИРАДОКС", true}, {"ТОРВИ-СТРОЙ", false}, {"МИРАДОКС ПЛЮС", false}, {"Торви", false},
        {"ТОРВ", false}, {"", false}};
    for (const Case &c : cases) EXPECT_EQ(IsFeaturedFirm(Cp(c.name).c_str()), c.featured) << c.name;
}

}  // namespace
