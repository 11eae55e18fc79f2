// The view of a slide show's text document: the page the current slide names,
// broken into rows for the text area and drawn over the picture; clicks
// mapped to characters; links that open the glossary, the catalogue or a
// message.
#pragma once
#include <windows.h>

#include "features/hypertext/hyper_text_document.h"

enum : int {
    kTextRowHeight = 16,
    kParagraphSpacing = 5,
    kTextAreaLowestBottom = 529,  // the control bar starts below
    kTextRunSize = 100,
};

// Empty document and view defaults for window (may be null: the widths are
// then measured on the screen); creates the two fonts. Returns view.
HyperTextView *InitHyperTextView(HyperTextView *view, HWND window);
// Deletes the fonts and frees the document.
void ReleaseHyperTextView(HyperTextView *view);

// Finds the paragraphs of the page named pageName: pageFirst up to but not
// including pageEnd; both 0 when no anchor names it.
void FindHyperTextPage(HyperTextView *view);
// Draws the current page over whatever the window shows.
void PaintHyperText(HyperTextView *view);
// Breaks paragraph index into rows for the area's width; true when its row
// count changed.
bool WrapParagraph(HyperTextView *view, LONG index);
// (x, y) relative to the area's top-left corner; true, with the caret moved
// there, when the point lies on a character of the shown page.
bool HitTestHyperText(HyperTextView *view, LONG x, LONG y);
// What a link to a glossary term ("vocabulary:TERM") or to a firm of the
// catalogue ("base:FIRM") opens. The application installs them at start; the
// text view knows nothing of the windows behind them. Each runs its window
// over the screen window it is given and returns once it is closed; false
// (or no handler) and the link is reported as a plain jump in a message box.
struct LinkHandlers {
    bool (*openTerm)(HWND screen, const char *term) = nullptr;
    bool (*openFirm)(HWND screen, const char *firm) = nullptr;
};
void SetLinkHandlers(const LinkHandlers &handlers);

// Acts on the link under the caret, if any: glossary, catalogue or a message,
// with playback paused around it.
void FollowLink(HyperTextView *view);
