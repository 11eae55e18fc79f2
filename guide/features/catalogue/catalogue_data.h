// The firm catalogue in memory: firms, services, products and the two link
// tables, each loaded from its tab-separated text file.
#pragma once
#include <windows.h>

#include <cstdio>
#include <vector>

struct FirmRecord {
    LONG id;
    char name[50];
    char address[255];
    char phone[50];
    char fax[30];
    char email[50];
    char info[357];  // '<' separates paragraphs
};

struct ServiceRecord {
    LONG id;
    char name[100];
    LONG marked;
};

struct ProductRecord {
    LONG id;
    char name[52];
    LONG marked;
};

struct FirmLink {
    LONG number;  // read and not used
    LONG itemId;  // product or service id
    LONG firmId;
};

struct CatalogueData {
    std::vector<FirmRecord> firms;
    std::vector<ServiceRecord> services;
    std::vector<ProductRecord> products;
    std::vector<FirmLink> firmProducts;
    std::vector<FirmLink> firmServices;

    LONG FirmCount() const { return static_cast<LONG>(firms.size()); }
    LONG ServiceCount() const { return static_cast<LONG>(services.size()); }
    LONG ProductCount() const { return static_cast<LONG>(products.size()); }
    LONG FirmProductCount() const { return static_cast<LONG>(firmProducts.size()); }
    LONG FirmServiceCount() const { return static_cast<LONG>(firmServices.size()); }
};

// Table kinds (their files are named in base/content_manifest.h).
enum CatalogueTable {
    FirmTable = 0,
    ServiceTable = 1,
    ProductTable = 2,
    FirmProductTable = 3,
    FirmServiceTable = 4,
};

// Loads one table, replacing what that table held; the number of records
// (line feeds of the file), 0 when the file cannot be opened.
// Most lines a table may have: each costs a record (up to 800 bytes) however
// short it is, and a real catalogue has some thousand firms. A longer table is
// damaged, and nothing of it is loaded.
constexpr int kMaxCatalogueRecords = 65536;

int LoadCatalogueTable(CatalogueData *data, const char *fileName, int kind);
// Reads one text column up to a tab, a line feed or the end of the file into
// a field of width bytes (cut at width - 1, always terminated).
void ReadTextField(FILE *file, char *field, size_t width);
void FreeCatalogueData(CatalogueData *data);
