/*
 * Checks how tab-separated catalogue files become records. Each test writes bytes into a temporary
 * current folder, loads them by relative name with a table kind, and compares the returned count
 * and the fields in CatalogueData. The count comes from the line feeds while the fields are read
 * across white space, so the two can disagree, and several tests pin down what the surplus records
 * then hold.
 */
#include "features/catalogue/catalogue_data.h"

#include <gtest/gtest.h>

#include <string>

#include "content_folder.h"

namespace {

// GoogleTest builds a new fixture for each test, so folder and data start afresh. TearDown may
// free data that a test has already freed.
class CatalogueTest : public ::testing::Test {
  protected:
    void TearDown() override { FreeCatalogueData(&data); }
    ContentFolder disc;
    CatalogueData data;
};

// The second record covers the awkward input: blanks before the name and three empty columns in a
// row.
const std::string kFirms =
    Cp("1\tРовенгал\tМосква, ул. Лесная, 5\t123-45-67\t123-45-68\tmail@firm.ru\tО нас<Работаем\n"
       "7\t  Сруб-Мастер\tТверь\t\t\t\tБрёвна\n");

TEST_F(CatalogueTest, FirmsWithLfAndCrLfReadTheSame) {
    // The second pass overwrites the file and loads into the same data. A carriage return left at
    // the line end would show up in info, the last column.
    for (const std::string &bytes : {kFirms, WithCrLf(kFirms)}) {
        disc.Write("firma.txt", bytes);
        ASSERT_EQ(LoadCatalogueTable(&data, "firma.txt", FirmTable), 2);
        ASSERT_EQ(data.FirmCount(), 2);
        const FirmRecord &a = data.firms[0];
        EXPECT_EQ(a.id, 1);
        EXPECT_EQ(std::string(a.name), Cp("Ровенгал"));
        EXPECT_EQ(std::string(a.address), Cp("Москва, ул. Лесная, 5"));
        EXPECT_STREQ(a.phone, "123-45-67");
        EXPECT_STREQ(a.fax, "123-45-68");
        EXPECT_STREQ(a.email, "mail@firm.ru");
        EXPECT_EQ(std::string(a.info), Cp("О нас<Работаем"));
        // Leading blanks of the name go with the white space after the id;
        // empty columns further on keep the rest in place.
        const FirmRecord &b = data.firms[1];
        EXPECT_EQ(b.id, 7);
        EXPECT_EQ(std::string(b.name), Cp("Сруб-Мастер"));
        EXPECT_EQ(std::string(b.address), Cp("Тверь"));
        EXPECT_STREQ(b.phone, "");
        EXPECT_STREQ(b.fax, "");
        EXPECT_STREQ(b.email, "");
        EXPECT_EQ(std::string(b.info), Cp("Брёвна"));
    }
}

// An unterminated last line is not counted, so three lines with two line feeds give 2. A file over
// the limit is refused whole and gives 0; it is not cut down to the limit.
TEST_F(CatalogueTest, RecordCountIsTheNumberOfLineFeeds) {
    struct Case {
        const char *label;
        std::string bytes;
        int count;
    } cases[] = {
        {"last line without a line feed", "1\ta\n2\tb\n3\tc", 2},
        {"no line feed at all", "1\ta", 0},
        {"empty file", "", 0},
        {"trailing empty line counts", "1\ta\n2\tb\n\n", 3},
        {"CR alone is no line end", "1\ta\r2\tb\r\n", 1},
        // Each line costs a record: a table of more lines than a catalogue has is damaged.
        {"as many lines as a table may have", std::string(kMaxCatalogueRecords, '\n'), kMaxCatalogueRecords},
        {"one line more", std::string(kMaxCatalogueRecords + 1, '\n'), 0},
    };
    // All cases load into the same data, so a case that expects 0 also shows that the records of
    // the case before are gone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        disc.Write("service.txt", c.bytes);
        EXPECT_EQ(LoadCatalogueTable(&data, "service.txt", ServiceTable), c.count);
        EXPECT_EQ(data.ServiceCount(), c.count);
    }
}

TEST_F(CatalogueTest, CarriageReturnsInsideAColumnAreDropped) {
    disc.Write("service.txt", "1\tRoof\rs and\r walls\r\r\n2\tDoors\n");
    ASSERT_EQ(LoadCatalogueTable(&data, "service.txt", ServiceTable), 2);
    EXPECT_STREQ(data.services[0].name, "Roofs and walls");
    EXPECT_STREQ(data.services[1].name, "Doors");
}

TEST_F(CatalogueTest, EmptyLineShiftsTheFollowingRecords) {
    disc.Write("product.txt", "1\tBeam\n\n2\tBoard\n");
    ASSERT_EQ(LoadCatalogueTable(&data, "product.txt", ProductTable), 3);
    EXPECT_EQ(data.products[0].id, 1);
    EXPECT_STREQ(data.products[0].name, "Beam");
    // "%d\t" skips the empty line: the second record is the third line.
    EXPECT_EQ(data.products[1].id, 2);
    EXPECT_STREQ(data.products[1].name, "Board");
    // Three line feeds reserve three records but only two lines hold values, so the last one stays
    // at id 0 with an empty name.
    EXPECT_EQ(data.products[2].id, 0);
    EXPECT_STREQ(data.products[2].name, "");
}

// The text has six line feeds but only twelve numbers. Read in threes they fill four records, one
// of them spread over three lines, and the other two remain zero.
TEST_F(CatalogueTest, LinkNumbersMaySpanAnyWhiteSpace) {
    disc.Write("firmprod.txt", "1\t10\t100\n2 20  200\n3\n30\r\n300\n-4\t-40\t400\n");
    ASSERT_EQ(LoadCatalogueTable(&data, "firmprod.txt", FirmProductTable), 6);
    const LONG expected[][3] = {{1, 10, 100}, {2, 20, 200}, {3, 30, 300}, {-4, -40, 400}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.firmProducts[i].number, expected[i][0]);
        EXPECT_EQ(data.firmProducts[i].itemId, expected[i][1]);
        EXPECT_EQ(data.firmProducts[i].firmId, expected[i][2]);
    }
}

// The excess of a long column is skipped up to its tab, so the columns after it keep their places.
// Each limit is the number of characters kept: 49 for the name, 29 for the fax and 356 for the
// information.
TEST_F(CatalogueTest, OverlongFieldsAreCutAtTheirWidth) {
    const std::string name(80, 'N'), fax(40, 'F'), info(500, 'I');
    disc.Write("firma.txt", "5\t" + name + "\taddr\tphone\t" + fax + "\tmail\t" + info + "\n6\tNext\ta\tp\tf\te\ti\n");
    ASSERT_EQ(LoadCatalogueTable(&data, "firma.txt", FirmTable), 2);
    EXPECT_EQ(std::string(data.firms[0].name), std::string(49, 'N'));
    EXPECT_STREQ(data.firms[0].address, "addr");
    EXPECT_EQ(std::string(data.firms[0].fax), std::string(29, 'F'));
    EXPECT_STREQ(data.firms[0].email, "mail");
    EXPECT_EQ(std::string(data.firms[0].info), std::string(356, 'I'));
    // The cut at the end of the line must not spill over either: 144 surplus characters are
    // dropped before the next record is read.
    EXPECT_EQ(data.firms[1].id, 6);
    EXPECT_STREQ(data.firms[1].name, "Next");

    disc.Write("service.txt", "1\t" + std::string(150, 'S') + "\n");
    disc.Write("product.txt", "1\t" + std::string(150, 'P') + "\n");
    LoadCatalogueTable(&data, "service.txt", ServiceTable);
    LoadCatalogueTable(&data, "product.txt", ProductTable);
    // Services and products have the same two columns but different limits, 99 and 51 characters.
    EXPECT_EQ(std::string(data.services[0].name), std::string(99, 'S'));
    EXPECT_EQ(std::string(data.products[0].name), std::string(51, 'P'));
}

// Tables load independently of each other. A missing file yields 0 and an empty table, and a link
// to an item that was never loaded is kept as it stands.
TEST_F(CatalogueTest, MissingServiceFileLeavesTheOtherTables) {
    disc.Write("firma.txt", kFirms);
    disc.Write("product.txt", "3\tBeam\n");
    disc.Write("firmserv.txt", "1\t9\t1\n");
    disc.Write("firmprod.txt", "1\t3\t1\n2\t3\t7\n");
    EXPECT_EQ(LoadCatalogueTable(&data, "firma.txt", FirmTable), 2);
    EXPECT_EQ(LoadCatalogueTable(&data, "service.txt", ServiceTable), 0);
    EXPECT_EQ(LoadCatalogueTable(&data, "product.txt", ProductTable), 1);
    EXPECT_EQ(LoadCatalogueTable(&data, "firmserv.txt", FirmServiceTable), 1);
    EXPECT_EQ(LoadCatalogueTable(&data, "firmprod.txt", FirmProductTable), 2);
    EXPECT_TRUE(data.services.empty());
    EXPECT_EQ(data.ServiceCount(), 0);
    // Service 9 is in no loaded table, yet its link keeps the id: loading does not check links.
    EXPECT_EQ(data.firmServices[0].itemId, 9);
    EXPECT_EQ(data.firmProducts[1].firmId, 7);

    FreeCatalogueData(&data);
    EXPECT_TRUE(data.firms.empty());
    EXPECT_EQ(data.FirmCount() + data.ServiceCount() + data.ProductCount() + data.FirmProductCount() +
                  data.FirmServiceCount(),
              0);
}

// A second load replaces the three records with one instead of appending to them.
TEST_F(CatalogueTest, ReloadReplacesTheTable) {
    disc.Write("service.txt", "1\ta\n2\tb\n3\tc\n");
    ASSERT_EQ(LoadCatalogueTable(&data, "service.txt", ServiceTable), 3);
    disc.Write("service.txt", "9\tz\n");
    ASSERT_EQ(LoadCatalogueTable(&data, "service.txt", ServiceTable), 1);
    EXPECT_EQ(data.services[0].id, 9);
    EXPECT_EQ(data.services[0].marked, 0);
    // An unknown table kind or a null data pointer returns 0, even though the file exists.
    EXPECT_EQ(LoadCatalogueTable(&data, "service.txt", 5), 0);
    EXPECT_EQ(LoadCatalogueTable(nullptr, "service.txt", ServiceTable), 0);
}

}  // namespace
