// The guide's own texts: one entry per slide-show topic, one page per frame.
// Links are written {v:Term|shown text} (glossary), {b:FIRM} (catalogue) and
// {l:target|shown text} (a plain link); the page writer turns them into anchors.
#pragma once
#include <string>
#include <vector>

namespace disc {

struct PageText {
    const char *heading;
    const char *body;
};

struct TopicText {
    const char *section;  // section key
    const char *topic;    // button name
    const char *title;    // shown right-aligned above the pictures
    std::vector<PageText> pages;
};

const std::vector<TopicText> &TopicTexts();

}  // namespace disc
