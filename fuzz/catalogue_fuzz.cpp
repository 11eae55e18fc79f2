// Fuzzes the catalogue table loader: the input is loaded as each of the five
// tables in turn. The record count must be the file's line count and every
// text field must end inside its width.
#include <cstdint>
#include <cstdlib>

#include "features/catalogue/catalogue_data.h"
#include "loader_fuzz_folder.h"

using loader_fuzz::Terminated;

namespace {

void CheckCounts(const CatalogueData &data, int kind, int loaded, long lines) {
    if (loaded != lines) abort();
    const LONG counts[] = {data.FirmCount(), data.ServiceCount(), data.ProductCount(), data.FirmProductCount(),
                           data.FirmServiceCount()};
    if (counts[kind] != loaded) abort();
}

void CheckFields(const CatalogueData &data) {
    for (LONG i = 0; i < data.FirmCount(); ++i) {
        const FirmRecord &f = data.firms[i];
        if (!Terminated(f.name) || !Terminated(f.address) || !Terminated(f.phone) || !Terminated(f.fax) ||
            !Terminated(f.email) || !Terminated(f.info))
            abort();
    }
    for (LONG i = 0; i < data.ServiceCount(); ++i)
        if (!Terminated(data.services[i].name)) abort();
    for (LONG i = 0; i < data.ProductCount(); ++i)
        if (!Terminated(data.products[i].name)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    loader_fuzz::DiscRoot &root = loader_fuzz::Root();
    root.Write("table.txt", data, size);
    const loader_fuzz::DiscRoot::Inside inside(root);
    // A table of more lines than a catalogue has is damaged and loads nothing.
    long lines = loader_fuzz::CountTextLines(data, size);
    if (lines > kMaxCatalogueRecords) lines = 0;
    CatalogueData catalogue;
    for (int kind = FirmTable; kind <= FirmServiceTable; ++kind) {
        const int loaded = LoadCatalogueTable(&catalogue, "TABLE.TXT", kind);
        CheckCounts(catalogue, kind, loaded, lines);
    }
    CheckFields(catalogue);
    // Loading a table again replaces it rather than adding to it.
    if (LoadCatalogueTable(&catalogue, "table.txt", FirmTable) != lines || catalogue.FirmCount() != lines) abort();
    FreeCatalogueData(&catalogue);
    if (!catalogue.firms.empty() || !catalogue.firmServices.empty()) abort();
    return 0;
}
