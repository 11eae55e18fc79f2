/*
 * Loads the catalogue's tab-separated text files into the vectors of CatalogueData.
 * LoadCatalogueTable reads a file twice: once to count its line feeds, then from the start to fill
 * that many records through the reader for the table's kind. The readers take columns strictly in
 * file order, so each call must consume its column before the next one starts. A file that cannot
 * be opened leaves its table empty, not with its former contents.
 */
#include "features/catalogue/catalogue_data.h"

#include <io.h>

#include "base/text_field.h"

namespace {

// "%d\t": a signed decimal after any white space, then every white space
// after it, line feeds included. A column without a number reads as 0.
LONG ReadNumber(FILE *file) {
    int value = 0;
    // Both a mismatch and the end of the file come here, so records past the last readable data
    // get zero numbers.
    if (fscanf(file, "%d\t", &value) != 1) value = 0;
    return value;
}

// The order of the calls is the order of the columns. Longer text is cut to the field, 49
// characters for a name of 50 bytes.
void ReadFirm(FILE *file, FirmRecord *firm) {
    firm->id = ReadNumber(file);
    ReadTextField(file, firm->name, sizeof firm->name);
    ReadTextField(file, firm->address, sizeof firm->address);
    ReadTextField(file, firm->phone, sizeof firm->phone);
    ReadTextField(file, firm->fax, sizeof firm->fax);
    ReadTextField(file, firm->email, sizeof firm->email);
    ReadTextField(file, firm->info, sizeof firm->info);
}

void ReadLink(FILE *file, FirmLink *link) {
    // Must be read even though nothing uses it, to get past the first column.
    link->number = ReadNumber(file);
    link->itemId = ReadNumber(file);
    link->firmId = ReadNumber(file);
}

template <typename Record, typename Read>
void Fill(FILE *file, std::vector<Record> &table, int n, Read read) {
    // Records start zeroed, which is what sets marked to 0: the readers do not touch it, and marks
    // from an earlier load are gone.
    table.assign(static_cast<size_t>(n), Record{});
    for (Record &record : table) read(file, &record);
}

// Serves services and products alike; the width is passed in because their name fields differ, 100
// and 52 bytes.
void ReadNamed(FILE *file, LONG &id, char *name, size_t width) {
    id = ReadNumber(file);
    ReadTextField(file, name, width);
}

// Pointers into the table, such as the one CardFirm returns, are invalid after this.
void ClearTable(CatalogueData *data, int kind) {
    switch (kind) {
        case FirmTable:
            data->firms.clear();
            break;
        case ServiceTable:
            data->services.clear();
            break;
        case ProductTable:
            data->products.clear();
            break;
        case FirmProductTable:
            data->firmProducts.clear();
            break;
        case FirmServiceTable:
            data->firmServices.clear();
            break;
        default:
            break;
    }
}

}  // namespace

void ReadTextField(FILE *file, char *field, size_t width) { ReadTabSeparatedField(file, field, width); }

int LoadCatalogueTable(CatalogueData *data, const char *fileName, int kind) {
    // The range test also guards the counts[kind] lookup at the end.
    if (!data || !fileName || kind < FirmTable || kind > FirmServiceTable) return 0;
    FILE *file = _fsopen(fileName, "rt", _SH_DENYNO);
    if (!file) {
        ClearTable(data, kind);
        return 0;
    }
    int n = 0;
    // A last line without a line feed is not counted and so not loaded.
    for (int c; (c = fgetc(file)) != EOF;)
        if (c == '\n') ++n;
    // A successful fseek also clears the end-of-file state left by the counting; if it fails,
    // opening the file again gives the same fresh start.
    if (fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        file = _fsopen(fileName, "rt", _SH_DENYNO);
        if (!file) {
            ClearTable(data, kind);
            return 0;
        }
    }
    if (n > kMaxCatalogueRecords) n = 0;
    switch (kind) {
        case FirmTable:
            Fill(file, data->firms, n, ReadFirm);
            break;
        case ServiceTable:
            Fill(file, data->services, n,
                 [](FILE *f, ServiceRecord *r) { ReadNamed(f, r->id, r->name, sizeof r->name); });
            break;
        case ProductTable:
            Fill(file, data->products, n,
                 [](FILE *f, ProductRecord *r) { ReadNamed(f, r->id, r->name, sizeof r->name); });
            break;
        case FirmProductTable:
            Fill(file, data->firmProducts, n, ReadLink);
            break;
        case FirmServiceTable:
            Fill(file, data->firmServices, n, ReadLink);
            break;
    }
    fclose(file);
    // Listed in the order of CatalogueTable, whose values index it.
    const LONG counts[] = {data->FirmCount(), data->ServiceCount(), data->ProductCount(), data->FirmProductCount(),
                           data->FirmServiceCount()};
    return counts[kind];
}

void FreeCatalogueData(CatalogueData *data) {
    if (!data) return;
    for (int kind = FirmTable; kind <= FirmServiceTable; ++kind) ClearTable(data, kind);
}
