// The glossary's terms and the catalogue's firms: the targets of the text pages' links.
#pragma once
#include <string>
#include <vector>

namespace disc {

struct GlossaryTerm {
    const char *letter;  // lower-case initial, UTF-8
    const char *term;
    const char *definition;
};
const std::vector<GlossaryTerm> &GlossaryTerms();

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
