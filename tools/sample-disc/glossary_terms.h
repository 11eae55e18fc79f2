// The glossary's terms and the catalogue's firms: the targets of the text pages' links.
#pragma once
#include <string>
#include <vector>

namespace disc {

struct GlossaryTerm {
    const char *term;
    const char *definition;  // two to five sentences
};
const std::vector<GlossaryTerm> &GlossaryTerms();

// The key a Russian reader's order follows, on code page 1251 text: letters in
// alphabet order whatever their case, ё as е.
std::string RussianSortKey(const std::string &cp1251);
// The terms as the glossary file lists them: by their initial, ё with е, and in
// Russian order within each letter. Each with its lower-case initial (UTF-8).
struct SortedTerm {
    std::string letter;
    const GlossaryTerm *entry;
};
std::vector<SortedTerm> SortedGlossary();

struct Firm {
    int id;
    const char *name;
    const char *address;
    const char *phone;
    const char *fax;    // may be empty
    const char *email;  // may be empty
    const char *info;   // pieces separated by '<'
    std::vector<int> products;
    std::vector<int> services;
};
const std::vector<Firm> &Firms();
struct NamedItem {
    int id;
    const char *name;
};
const std::vector<NamedItem> &Products();
const std::vector<NamedItem> &Services();

}  // namespace disc
