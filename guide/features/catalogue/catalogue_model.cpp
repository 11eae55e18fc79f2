/*
 * Holds the catalogue's logic apart from its windows: which firms are selected, which one the card
 * shows, the name search and the scroll arithmetic. LoadCatalogue fills the tables and selects
 * every firm; ApplySelectionMarks later narrows the selection by following the links from firms to
 * marked records. The selection holds indexes into data.firms, while cardPosition is a place
 * within the selection, so CardFirm goes through both to reach a record.
 */
#include "features/catalogue/catalogue_model.h"

#include <cstdio>
#include <cstring>
#include <numeric>
#include <utility>

#include "base/content_manifest.h"
#include "base/cp1251_literal.h"

namespace {

// Works for any record type with id and marked. Going through the firms in the outer loop gives
// file order without duplicates: with firm ids 10, 20, 30 and a marked item linked to firms 30 and
// 10, the result is indexes 0 and 2. The time grows with firms times links times records.
template <typename Record>
int FilterFirms(CatalogueModel *model, const std::vector<FirmLink> &links, const std::vector<Record> &records) {
    const CatalogueData &data = model->data;
    std::vector<LONG> chosen;
    for (LONG f = 0; f < data.FirmCount(); ++f) {
        const LONG firmId = data.firms[static_cast<size_t>(f)].id;
        bool offered = false;
        for (const FirmLink &link : links) {
            if (link.firmId != firmId) continue;
            for (const Record &record : records) {
                if (record.id == link.itemId && record.marked == 1) {
                    offered = true;
                    break;
                }
            }
            if (offered) break;
        }
        if (offered) chosen.push_back(f);
    }
    // The count is taken before the vector is moved from.
    const int n = static_cast<int>(chosen.size());
    if (n != 0) model->selection = std::move(chosen);
    return n;
}

}  // namespace

void LoadCatalogue(CatalogueModel *model) {
    CatalogueData &data = model->data;
    FreeCatalogueData(&data);
    LoadCatalogueTable(&data, content::kFirmTable, FirmTable);
    LoadCatalogueTable(&data, content::kServiceTable, ServiceTable);
    LoadCatalogueTable(&data, content::kProductTable, ProductTable);
    LoadCatalogueTable(&data, content::kFirmServiceTable, FirmServiceTable);
    LoadCatalogueTable(&data, content::kFirmProductTable, FirmProductTable);
    // Has to follow the loading, since the selection is sized by the number of firms.
    ResetSelection(model, true, true);
    model->variant = SelectionVariant::Products;
}

// Afterwards a firm's place in the selection equals its index in data.firms, which
// ApplySelectionMarks relies on. cardPosition is left alone.
void ResetSelection(CatalogueModel *model, bool clearServices, bool clearProducts) {
    CatalogueData &data = model->data;
    model->selection.resize(static_cast<size_t>(data.FirmCount()));
    std::iota(model->selection.begin(), model->selection.end(), LONG{0});
    if (clearServices)
        for (ServiceRecord &service : data.services) service.marked = 0;
    if (clearProducts)
        for (ProductRecord &product : data.products) product.marked = 0;
}

int FilterFirmsByProducts(CatalogueModel *model) {
    const CatalogueData &data = model->data;
    return FilterFirms(model, data.firmProducts, data.products);
}

int FilterFirmsByServices(CatalogueModel *model) {
    const CatalogueData &data = model->data;
    return FilterFirms(model, data.firmServices, data.services);
}

void ApplySelectionMarks(CatalogueModel *model) {
    const LONG count = static_cast<LONG>(model->selection.size());
    // The firm on the card, so that a selection of nothing keeps showing it.
    const LONG shownFirm = model->cardPosition >= 0 && model->cardPosition < count
                               ? model->selection[static_cast<size_t>(model->cardPosition)]
                               : model->cardPosition;
    int n;
    if (model->variant == SelectionVariant::Products) {
        // The filter leaves the selection as it finds it when nothing matches, so resetting first
        // is what makes an empty choice mean all firms. The marks about to be read are kept.
        ResetSelection(model, true, false);
        n = FilterFirmsByProducts(model);
    } else {
        ResetSelection(model, false, true);
        n = FilterFirmsByServices(model);
    }
    if (n != 0) {
        model->recordsFound = true;
        model->cardPosition = 0;
    } else if (shownFirm >= 0 && shownFirm < static_cast<LONG>(model->selection.size())) {
        // All firms are selected again: their positions are their indexes.
        model->cardPosition = shownFirm;
    }
}

// Just the sign of step counts: 5 moves one firm on, and 0 goes back like a negative step. With
// three firms, forward from place 2 gives 0 and back from 0 gives 2.
void StepCard(CatalogueModel *model, int step) {
    const LONG count = static_cast<LONG>(model->selection.size());
    if (count <= 0) return;  // nothing to page through
    if (step > 0)
        model->cardPosition = (model->cardPosition + 1) % count;
    else
        model->cardPosition = model->cardPosition == 0 ? count - 1 : model->cardPosition - 1;
    model->recordsFound = true;
}

// The pointer refers into data.firms and lasts until that table is cleared or loaded again.
const FirmRecord *CardFirm(const CatalogueModel &model) {
    const LONG position = model.cardPosition;
    if (position < 0 || position >= static_cast<LONG>(model.selection.size())) return nullptr;
    const LONG firm = model.selection[static_cast<size_t>(position)];
    return firm >= 0 && firm < model.data.FirmCount() ? &model.data.firms[static_cast<size_t>(firm)] : nullptr;
}

int NormaliseSearchChar(int c) {
    // A signed char above 127 arrives negative; masking turns -32 into 224, which then becomes
    // 192, the matching upper case letter in Windows-1251.
    c &= 0xFF;
    if ((c >= 'a' && c <= 'z') || c >= 224) return c - 32;
    if (c <= 32) return 0;
    return c;
}

bool AppendSearchChar(char *text, int c) {
    const int taken = NormaliseSearchChar(c);
    if (taken == 0) return false;
    const size_t length = std::strlen(text);
    if (length >= kSearchTextMax) return false;  // a full text refuses more
    // At length 18, the longest that gets here, the character goes to byte 18 and the terminator
    // to byte 19, the last of the buffer.
    text[length] = static_cast<char>(taken);
    text[length + 1] = 0;
    return true;
}

// Returns an index into data.firms, not a place in the selection. Bytes are compared exactly, case
// included, and an empty text matches the first firm.
int FindFirmByPrefix(const CatalogueData &data, const char *text) {
    if (!text) return -1;
    const size_t length = std::strlen(text);
    for (LONG i = 0; i < data.FirmCount(); ++i)
        if (std::strncmp(data.firms[i].name, text, length) == 0) return i;
    return -1;
}

int FindFirmByName(const CatalogueData &data, const char *name) {
    if (!name) return -1;
    for (LONG i = 0; i < data.FirmCount(); ++i)
        if (std::strcmp(data.firms[i].name, name) == 0) return i;
    return -1;
}

// The name must not be null, unlike in the two searches above, which return -1 for it.
bool IsFeaturedFirm(const char *name) {
    return std::strcmp(name, "ТОРВИ"_cp1251) == 0 || std::strcmp(name, "МИРАДОКС"_cp1251) == 0;
}

// position counts from 0 and is shown from 1: place 0 of 12 reads as firm 1 of 12. Text longer
// than size is cut.
void FormatFirmCounter(char *out, size_t size, int position, int count) {
    std::snprintf(out, size, "%s %d %s %d", "Фирма "_cp1251, position + 1, " из "_cp1251, count);
}

// 411 / 20 is 20 in whole numbers, so the result is rows - 18: 25 rows give 7, and 18 or fewer
// give 0.
LONG HiddenRowsFor(LONG rows) {
    const LONG hidden = rows + 2 - kSelectionListHeight / kSelectionRowHeight;
    return hidden > 0 ? hidden : 0;
}

// With 7 hidden rows a step is 345 / 7 = 49 pixels. A press on the track at y 440 with the thumb
// at 46 and the list at its start asks for 394 pixels and 8 rows; the limits cut this to 374
// pixels and 7 rows.
SelectionScroll ComputeSelectionScroll(int item, int y, LONG hidden, LONG first, LONG thumb) {
    // Beyond 345 hidden rows a row is less than a pixel of travel: one pixel
    // per row keeps the division defined.
    LONG step = hidden > 0 ? kThumbTravel / hidden : kThumbTravel;
    if (step < 1) step = 1;
    SelectionScroll s{0, 0};
    if (item == kScrollUp) {
        s = {-1, -step};
    } else if (item == kScrollDown) {
        s = {1, step};
    } else {
        s.move = y - thumb;
        s.rows = s.move / step;
    }
    if (s.rows < -first) s.rows = -first;
    if (s.rows > hidden - first) s.rows = hidden - first;
    if (s.move < -thumb) s.move = -thumb;
    if (s.move > kThumbTopMax - thumb) s.move = kThumbTopMax - thumb;
    return s;
}

SelectionScroll ScrollList(ListScroll *list, int item, int y) {
    const SelectionScroll s = ComputeSelectionScroll(item, y, list->hidden, list->first, list->thumb);
    if (s.move != 0) {
        list->thumb += s.move;
        // The limits above allow a thumb as high as 0, so the top of the track is enforced here.
        if (list->thumb < kThumbTopMin) list->thumb = kThumbTopMin;
    }
    // Needs no check of its own: rows is already limited so that first stays between 0 and hidden.
    list->first += s.rows;
    return s;
}
