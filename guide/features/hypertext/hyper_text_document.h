// A slide show's text document: the paragraphs of its text file with their
// character cells and anchor and link tags. The view part of the record
// (page choice, wrapping, drawing, links) lives beside it in this record and
// is filled by the view's own functions.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "base/gdi_holders.h"

// A rectangle given as its top-left corner and size, in window pixels.
struct TextArea {
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
};

// One visible character. The two bit fields are the low bits of the 32-bit
// word that follows the character.
struct TextCell {
    char ch;
    unsigned int : 0;
    unsigned int rowEnd : 1;  // last cell of a row; set by wrapping
    int tagNumber : 7;        // tag the character belongs to; 0 for plain text
    unsigned int : 24;
};
static_assert(sizeof(TextCell) == 8, "a cell is a character and a 32-bit flags word");

enum TextTagKind { NameAnchor = 1, LinkTag = 2 };

struct TextTag {
    LONG number;        // 1 for the paragraph's first tag, then 2, ...
    LONG kind;          // NameAnchor or LinkTag
    std::string value;  // page name or link target
};

// One line of the file.
struct TextParagraph {
    std::vector<TextCell> cells;  // the visible characters
    DWORD capacity = 0;           // byte length of the raw line, tags included
    std::vector<LONG> rowStarts;  // first cell of each row; filled by wrapping
    std::vector<TextTag> tags;    // in number order

    LONG CellCount() const { return static_cast<LONG>(cells.size()); }
    LONG RowCount() const { return static_cast<LONG>(rowStarts.size()); }
};

// Most tags a paragraph numbers: the cell's signed 7-bit tag number holds 1 to 63.
constexpr int kMaxParagraphTags = 63;
// Longest tag value kept; longer values are cut.
constexpr int kMaxTagValue = 1023;
// A line is taken in pieces of at most this many bytes.
constexpr int kMaxLinePiece = 31998;

struct HyperTextView {
    // Document.
    std::vector<TextParagraph> paragraphs;
    LONG ParagraphCount() const { return static_cast<LONG>(paragraphs.size()); }

    // View.
    TextArea area;
    LONG caretParagraph = 0;
    LONG caretCell = 0;
    LONG firstShownParagraph = 0;
    const char *pageName = "";  // not owned
    HWND window = nullptr;
    HWND owner = nullptr;
    OwnedFont normalFont;
    OwnedFont linkFont;
    LONG charWidths[256] = {};
    COLORREF textColour = 0;
    LONG pageFirst = 0;
    LONG pageEnd = 0;
};

// Replaces the document with the paragraphs of a text file; a file that cannot
// be opened leaves it empty and says so in a message box.
void LoadHyperText(HyperTextView *view, const char *fileName);
void ClearHyperText(HyperTextView *view);
// The paragraph at index, or null outside the document.
TextParagraph *ParagraphAt(HyperTextView *view, LONG index);
// A copy of the cell, or an empty cell outside the paragraph.
TextCell CellAt(const TextParagraph *paragraph, LONG index);
// Turns one line (its trailing control byte already removed) into a
// paragraph.
TextParagraph BuildTextParagraph(const char *line, size_t length);
