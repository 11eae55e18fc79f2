/*
 * Loads a small catalogue from text tables into a CatalogueModel and checks the rules behind the
 * catalogue's card without opening a window. The selection is a list of firm indices, and
 * cardPosition points into that list, not into the firms. The filters and ApplySelectionMarks turn
 * marks on products or services into a selection; StepCard then pages through it and CardFirm
 * gives the firm shown. Cases in a table share one model, so they reset it or build on the state
 * the previous step left.
 */
#include "features/catalogue/catalogue_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_tables.h"
#include "content_folder.h"

namespace {

class CatalogueModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        disc.Write("firma.txt", WithCrLf(Cp(kFirms)));
        disc.Write("product.txt", WithCrLf(Cp(kProducts)));
        disc.Write("service.txt", WithCrLf(Cp(kServices)));
        disc.Write("firmprod.txt", WithCrLf(kFirmProducts));
        disc.Write("firmserv.txt", WithCrLf(kFirmServices));
        // The tables have to be written before this call reads them. If the count below is wrong,
        // the fatal assertion makes GoogleTest skip the test body, which relies on firm indices 0
        // to 3.
        LoadCatalogue(&model);
        ASSERT_EQ(model.data.FirmCount(), 4);
    }
    void TearDown() override { FreeCatalogueData(&model.data); }
    // Marks the products (services) of the given ids.
    void Mark(bool products, const std::vector<int> &ids) {
        // The ids are those of the table's first column, not indices: id 2 is products[1]. Marks
        // are added to those already set, and an id without a row changes nothing.
        CatalogueData &d = model.data;
        for (int id : ids) {
            if (products) {
                for (LONG i = 0; i < d.ProductCount(); ++i)
                    if (d.products[i].id == id) d.products[i].marked = 1;
            } else {
                for (LONG i = 0; i < d.ServiceCount(); ++i)
                    if (d.services[i].id == id) d.services[i].marked = 1;
            }
        }
    }
    ContentFolder disc;
    CatalogueModel model;
};

// A firm is chosen when a marked product is linked to it. Product 2 has one link to firm 1 and two
// to firm 4, which gives indices 0 and 3 and a count of 2, not 3. A count of 0 leaves all four
// firms selected.
TEST_F(CatalogueModelTest, FiltersSelectEachFirmOnceInFileOrder) {
    struct Case {
        const char *what;
        bool products;
        std::vector<int> markedIds;
        int found;
        std::vector<LONG> firms;
    } cases[] = {
        {"product 2, linked twice to firm 4", true, {2}, 2, {0, 3}},
        {"products 1 and 2, both of firm 1", true, {1, 2}, 2, {0, 3}},
        {"a product without links: the selection stays whole", true, {3}, 0, {0, 1, 2, 3}},
        {"every product; the link to a missing one never matches", true, {1, 2, 3}, 2, {0, 3}},
        {"service 1", false, {1}, 1, {2}},
        {"every service", false, {1, 2}, 2, {2, 3}},
        {"nothing marked", false, {}, 0, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        // Without this, marks of earlier cases would add up, and the case with product 3 alone
        // would still find firms.
        ResetSelection(&model, true, true);
        Mark(c.products, c.markedIds);
        const int n = c.products ? FilterFirmsByProducts(&model) : FilterFirmsByServices(&model);
        EXPECT_EQ(n, c.found) << c.what;
        EXPECT_EQ(model.selection, c.firms) << c.what;
    }
}

TEST_F(CatalogueModelTest, ResetSelectionClearsOnlyTheMarksAskedFor) {
    model.data.products[0].marked = 1;
    model.data.services[0].marked = 1;
    model.selection = {2};
    // The first flag clears the service marks, the second the product marks. The list narrowed to
    // {2} becomes all four firms again.
    ResetSelection(&model, true, false);
    EXPECT_EQ(model.selection, (std::vector<LONG>{0, 1, 2, 3}));
    EXPECT_EQ(model.data.products[0].marked, 1);
    EXPECT_EQ(model.data.services[0].marked, 0);
    ResetSelection(&model, false, true);
    EXPECT_EQ(model.data.products[0].marked, 0);
}

TEST_F(CatalogueModelTest, AppliedMarksClearTheOtherVariantAndPlaceTheCard) {
    struct Case {
        const char *what;
        SelectionVariant variant;
        std::vector<int> products, services;  // marked before Ok
        std::vector<LONG> before;             // the selection the card is in
        // A position in the list before, not a firm index: position 1 in {0, 3} is firm 3, which
        // stands at position 3 once all four are listed.
        LONG cardBefore;
        std::vector<LONG> selection;
        LONG card;
        bool productsLeft, servicesLeft;  // whether any mark of each survives
    } cases[] = {
        {"products: the first chosen firm",
         SelectionVariant::Products,
         {2},
         {1},
         {0, 1, 2, 3},
         2,
         {0, 3},
         0,
         true,
         false},
        {"services: the product marks go", SelectionVariant::Services, {1}, {2}, {0, 1, 2, 3}, 1, {3}, 0, false, true},
        {"nothing chosen: the firm on the card stays on it, among all",
         SelectionVariant::Products,
         {},
         {},
         {0, 3},
         1,
         {0, 1, 2, 3},
         3,
         false,
         false},
        {"nothing chosen from a product without firms",
         SelectionVariant::Products,
         {3},
         {},
         {2},
         0,
         {0, 1, 2, 3},
         2,
         true,
         false},
    };
    for (const Case &c : cases) {
        ResetSelection(&model, true, true);
        Mark(true, c.products);
        Mark(false, c.services);
        model.selection = c.before;
        model.cardPosition = c.cardBefore;
        model.variant = c.variant;
        model.recordsFound = false;
        ApplySelectionMarks(&model);
        EXPECT_EQ(model.selection, c.selection) << c.what;
        EXPECT_EQ(model.cardPosition, c.card) << c.what;
        bool products = false, services = false;
        for (LONG i = 0; i < model.data.ProductCount(); ++i) products |= model.data.products[i].marked != 0;
        for (LONG i = 0; i < model.data.ServiceCount(); ++i) services |= model.data.services[i].marked != 0;
        EXPECT_EQ(products, c.productsLeft) << c.what;
        EXPECT_EQ(services, c.servicesLeft) << c.what;
    }
}

TEST_F(CatalogueModelTest, TheCardWrapsAtBothEndsAndClearsAFailedSearch) {
    struct Step {
        int step;
        LONG position;
    } steps[] = {{-1, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 0}};
    // The steps build on one another, starting from position 0 after loading: -1 wraps to 3, then
    // +1 wraps back to 0.
    for (const Step &s : steps) {
        // Cleared first so that the check below proves that StepCard set it.
        model.recordsFound = false;
        StepCard(&model, s.step);
        EXPECT_EQ(model.cardPosition, s.position);
        EXPECT_TRUE(model.recordsFound);
        EXPECT_EQ(CardFirm(model), &model.data.firms[model.selection[static_cast<size_t>(s.position)]]);
    }
    // A narrowed selection pages through its own firms only.
    model.selection = {0, 3};
    model.cardPosition = 1;
    // Position 1 is the last of two, so this wraps to 0; the step back then lands on position 1
    // again, which is firm 3.
    StepCard(&model, 1);
    EXPECT_EQ(model.cardPosition, 0);
    StepCard(&model, -1);
    EXPECT_EQ(CardFirm(model), &model.data.firms[3]);
    // Without firms there is no card and nothing to page.
    model.selection.clear();
    model.cardPosition = 0;
    model.recordsFound = false;
    StepCard(&model, 1);
    EXPECT_EQ(model.cardPosition, 0);
    EXPECT_FALSE(model.recordsFound);
    EXPECT_EQ(CardFirm(model), nullptr);
}

// Both searches respect case and give a firm index or -1. A start shared by two firms yields the
// first in file order: "ТОРВИ" gives 0 although firm 1 begins with it too. The empty text starts
// any name, hence 0, but equals none.
TEST_F(CatalogueModelTest, FirmsAreFoundByTheStartOrTheWholeOfTheirName) {
    struct Case {
        const char *text;
        int byPrefix, byName;
    } cases[] = {
        {"ТОРВИ", 0, 0}, {"ТОРВИ-", 1, -1}, {"ТОРВИ-СТРОЙ", 1, 1}, {"МИРА", 2, -1},      {"БЕРЕСТА", 3, 3},
        {"щ", -1, -1},   {"торви", -1, -1}, {"", 0, -1},           {"БЕРЕСТАА", -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FindFirmByPrefix(model.data, Cp(c.text).c_str()), c.byPrefix) << c.text;
        EXPECT_EQ(FindFirmByName(model.data, Cp(c.text).c_str()), c.byName) << c.text;
    }
    EXPECT_EQ(FindFirmByName(model.data, nullptr), -1);
    EXPECT_EQ(FindFirmByPrefix(model.data, nullptr), -1);
}

TEST(CatalogueModel, WithoutTablesNothingIsSelected) {
    ContentFolder empty;
    CatalogueModel model;
    LoadCatalogue(&model);
    EXPECT_TRUE(model.selection.empty());
    EXPECT_EQ(model.variant, SelectionVariant::Products);
    // With no firms there is nothing to filter, and the card position has to stay at 0 without
    // reading from the empty list.
    ApplySelectionMarks(&model);
    EXPECT_TRUE(model.selection.empty());
    EXPECT_EQ(model.cardPosition, 0);
    EXPECT_EQ(CardFirm(model), nullptr);
}

}  // namespace
