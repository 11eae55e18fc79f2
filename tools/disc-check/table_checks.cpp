// The catalogue's five tables and the glossary: tab-separated lines whose
// columns the loaders read blindly, so a missing or extra column shifts every
// record after it and an over-long field is cut.
#include <cctype>

#include "base/content_manifest.h"
#include "disc_check.h"
#include "features/catalogue/catalogue_data.h"
#include "features/glossary/glossary_data.h"
#include "internal/content_files.h"
#include "internal/content_path.h"

namespace check {

namespace {

struct Column {
    const char *name;
    size_t width;  // field size in the record, terminator included; 0: a number
};

struct Table {
    const char *file;
    std::vector<Column> columns;
};

const Table kTables[] = {
    {content::kFirmTable,
     {{"number", 0},
      {"name", sizeof FirmRecord::name},
      {"address", sizeof FirmRecord::address},
      {"phone", sizeof FirmRecord::phone},
      {"fax", sizeof FirmRecord::fax},
      {"e-mail", sizeof FirmRecord::email},
      {"information", sizeof FirmRecord::info}}},
    {content::kServiceTable, {{"number", 0}, {"name", sizeof ServiceRecord::name}}},
    {content::kProductTable, {{"number", 0}, {"name", sizeof ProductRecord::name}}},
    {content::kFirmServiceTable, {{"number", 0}, {"service", 0}, {"firm", 0}}},
    {content::kFirmProductTable, {{"number", 0}, {"product", 0}, {"firm", 0}}},
    // Only the first byte of the letter column is read: any width fits.
    {content::kGlossaryTable,
     {{"number", 0},
      {"letter", size_t(-1)},
      {"term", sizeof GlossaryEntry::term},
      {"definition", sizeof GlossaryEntry::definition}}},
};

bool IsNumber(const std::string &s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    while (i < s.size() && s[i] == ' ') ++i;
    return i > digits && i == s.size();
}

void CheckTable(Report &report, const Table &table) {
    std::string text;
    // A file the program cannot read is reported by the file check.
    const std::optional<std::string> host = plat::FindContentPath(table.file);
    if (!host || !plat::ReadContentFile(*host, &text, plat::kTextFileLimit)) return;
    long line = 0;
    size_t start = 0;
    while (start < text.size()) {
        ++line;
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // The loaders count line feeds: a last line without one is never read.
            report.Add(table.file, line, "last line has no line end and is not read");
            return;
        }
        std::string row = text.substr(start, end - start);
        start = end + 1;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        std::vector<std::string> cells;
        for (size_t from = 0;;) {
            size_t tab = row.find('\t', from);
            cells.push_back(row.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (cells.size() != table.columns.size()) {
            report.Add(table.file, line,
                       std::to_string(cells.size()) + " columns where " + std::to_string(table.columns.size()) +
                           " are expected");
            continue;
        }
        for (size_t c = 0; c < cells.size(); ++c) {
            const Column &column = table.columns[c];
            if (column.width == 0) {
                if (!IsNumber(cells[c])) report.Add(table.file, line, std::string(column.name) + " is not a number");
            } else if (cells[c].size() > column.width - 1) {
                report.Add(table.file, line,
                           std::string(column.name) + " is " + std::to_string(cells[c].size()) +
                               " bytes, longer than its width of " + std::to_string(column.width - 1));
            }
        }
    }
}

}  // namespace

LinkTargets CheckTables(Report &report, FileChecker &files) {
    for (const Table &table : kTables) {
        if (files.Check(table.file, FileKind::Text)) CheckTable(report, table);
    }
    // Link targets as the program holds them: cut and trimmed by its own loaders.
    LinkTargets targets;
    GlossaryData glossary;
    LoadGlossary(&glossary);
    for (const GlossaryEntry &entry : glossary.entries) targets.terms.insert(entry.term);
    CatalogueData data;
    LoadCatalogueTable(&data, content::kFirmTable, FirmTable);
    for (LONG i = 0; i < data.FirmCount(); ++i) targets.firms.insert(data.firms[i].name);
    FreeCatalogueData(&data);
    return targets;
}

}  // namespace check
