// Every slide-show scenario, parsed by the program's own parser one top-level
// block at a time so that an error in one block does not hide the next, then
// every file and page its frames and layout name, and the links of its text.
#include <algorithm>
#include <cstring>
#include <regex>

#include "base/content_manifest.h"
#include "disc_check.h"
#include "features/slideshow/scenario_parser.h"
#include "internal/content_files.h"
#include "internal/content_path.h"

namespace check {

namespace {

constexpr char kGlossaryLink[] = "vocabulary:";
constexpr char kCatalogueLink[] = "base:";

struct Block {
    std::string text;
    long line;  // of its first byte
};

bool WordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Cuts the scenario where a top-level keyword starts (outside a string; a
// string left open ends with its line here, so one lost quote costs one block).
std::vector<Block> SplitBlocks(const std::string &text) {
    std::vector<size_t> starts;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            inString = false;
        } else if (c == '"') {
            inString = !inString;
        } else if (!inString && (i == 0 || !WordByte(text[i - 1])) &&
                   (text.compare(i, 5, "frame") == 0 || text.compare(i, 6, "layout") == 0)) {
            starts.push_back(i);
        }
    }
    if (starts.empty() || starts.front() != 0) {
        // Bytes before the first keyword belong to the first block, as they
        // do for the parser.
        if (starts.empty())
            starts.push_back(0);
        else
            starts.front() = 0;
    }
    std::vector<Block> blocks;
    long line = 1;
    size_t counted = 0;
    for (size_t b = 0; b < starts.size(); ++b) {
        line += long(std::count(text.begin() + long(counted), text.begin() + long(starts[b]), '\n'));
        counted = starts[b];
        size_t end = b + 1 < starts.size() ? starts[b + 1] : text.size();
        blocks.push_back(Block{text.substr(starts[b], end - starts[b]), line});
    }
    return blocks;
}

// The parser skips bytes 1 to 32 before a keyword.
bool IsLayout(const Block &block) {
    size_t at = 0;
    while (at < block.text.size() && static_cast<unsigned char>(block.text[at]) <= 32) ++at;
    return block.text.compare(at, 6, "layout") == 0;
}

// The line of the first place in the block that names value.
long LineOf(const Block &block, const std::string &value) {
    size_t at = block.text.find('"' + value);
    if (at == std::string::npos) at = block.text.find(value);
    if (at == std::string::npos) return block.line;
    return block.line + long(std::count(block.text.begin(), block.text.begin() + long(at), '\n'));
}

// The line of the first block that names value, 0 when none does.
long LineInBlocks(const std::vector<Block> &blocks, const std::string &value) {
    for (const Block &block : blocks)
        if (block.text.find(value) != std::string::npos) return LineOf(block, value);
    return 0;
}

// The names a layout block's "background" and "text" items give, which the
// player does not keep.
std::vector<std::string> LayoutFiles(const std::string &block, const char *item) {
    std::vector<std::string> names;
    std::regex pattern(std::string("(^|[^A-Za-z_])") + item +
                       "[ \\t\\r\\n]*\\{[ \\t\\r\\n]*file[ \\t\\r\\n]*\"[ \\t\\r\\n]*([^\"]*)\"");
    for (std::sregex_iterator m(block.begin(), block.end(), pattern), end; m != end; ++m)
        names.push_back((*m)[2].str());
    return names;
}

struct Player : SlidePlayer {
    HyperTextView view;
    Player() { textView = &view; }
    ~Player() {
        FreeSlideFrames(this);
        if (backBuffer) DeleteObject(backBuffer);
        ClearHyperText(&view);
    }
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;
};

void CheckScenario(Report &report, FileChecker &files, const LinkTargets &targets, const std::string &scenario) {
    std::string text;
    // A scenario that cannot be read is reported with the section's names.
    const std::optional<std::string> host = plat::FindContentPath(scenario.c_str());
    if (!host || !plat::ReadContentFile(*host, &text, kMaxScenarioFileSize)) return;
    // The parser stops at a zero byte, as it does on the whole file.
    text.resize(std::strlen(text.c_str()));

    Player player;
    std::vector<std::pair<SlideFrame *, const Block *>> frames;
    std::string textFile;
    long textLine = 0;
    const std::vector<Block> blocks = SplitBlocks(text);
    for (const Block &block : blocks) {
        LONG before = player.frameCount;
        scenarioLine = block.line;
        try {
            ParseScenario(&player, block.text.c_str());
        } catch (const ScenarioError &error) {
            report.Add(scenario, scenarioLine, error.message);
        }
        if (player.frameCount > before) {
            SlideFrame *tail = player.firstFrame;
            while (tail->next) tail = tail->next;
            frames.emplace_back(tail, &block);
        }
        if (!IsLayout(block)) continue;
        for (const std::string &name : LayoutFiles(block.text, "background"))
            files.Check(name, FileKind::Picture, scenario, LineOf(block, name));
        for (const std::string &name : LayoutFiles(block.text, "text")) {
            textFile = name;
            textLine = LineOf(block, name);
        }
        std::smatch title;
        static const std::regex kTitle("(^|[;{ \\t\\r\\n])title[ \\t\\r\\n]*\"[ \\t\\r\\n]*([^\"]*)\"");
        if (std::regex_search(block.text, title, kTitle) && title[2].length() > kPlayerTextSize - 2)
            report.Add(scenario, LineOf(block, title[2].str()),
                       "title is " + std::to_string(title[2].length()) + " bytes, longer than its width of " +
                           std::to_string(kPlayerTextSize - 2));
    }

    bool textLoaded = false;
    if (!textFile.empty()) textLoaded = files.Check(textFile, FileKind::Text, scenario, textLine);
    if (player.musicFile[0])
        files.Check(player.musicFile, FileKind::Midi, scenario, LineInBlocks(blocks, player.musicFile));
    long buttonsLine = player.buttonsPath[0] ? LineInBlocks(blocks, player.buttonsPath) : 0;
    // The control bar has no inactive pictures.
    for (const content::Button &control : content::kShowControl)
        for (int state = 1; state < content::kButtonStates; ++state)
            files.Check(content::ButtonPicture(player.buttonsPath, control.name, state), FileKind::Picture, scenario,
                        buttonsLine);

    std::set<std::string> anchors;
    for (LONG i = 0; i < player.view.ParagraphCount(); ++i) {
        for (const TextTag &tag : ParagraphAt(&player.view, i)->tags) {
            const std::string &value = tag.value;
            if (tag.kind == NameAnchor) {
                anchors.insert(value);
            } else if (value.rfind(kGlossaryLink, 0) == 0) {
                std::string term = value.substr(sizeof kGlossaryLink - 1);
                if (!targets.terms.count(term))
                    report.Add(
                        textFile, i + 1,
                        "vocabulary link \"" + term + "\" is not a term of " + std::string(content::kGlossaryTable));
            } else if (value.rfind(kCatalogueLink, 0) == 0) {
                std::string firm = value.substr(sizeof kCatalogueLink - 1);
                if (!targets.firms.count(firm))
                    report.Add(textFile, i + 1,
                               "base link \"" + firm + "\" is not a firm of " + std::string(content::kFirmTable));
            }
        }
    }

    for (const auto &[frame, block] : frames) {
        if (frame->pictureFile)
            files.Check(frame->pictureFile, FileKind::Picture, scenario, LineOf(*block, frame->pictureFile));
        if (frame->soundFile) files.Check(frame->soundFile, FileKind::Wave, scenario, LineOf(*block, frame->soundFile));
        if (!frame->pageLabel) continue;
        long line = LineOf(*block, frame->pageLabel);
        if (textFile.empty())
            report.Add(scenario, line, "page \"" + std::string(frame->pageLabel) + "\" but the scenario names no text");
        else if (textLoaded && !anchors.count(frame->pageLabel))
            report.Add(scenario, line,
                       "page \"" + std::string(frame->pageLabel) + "\" is not an anchor of " + textFile);
    }
}

}  // namespace

void CheckScenarios(Report &report, FileChecker &files, const LinkTargets &targets) {
    for (const content::Section &section : content::kSection)
        for (const content::Topic &topic : section.topics) CheckScenario(report, files, targets, topic.scenario);
}

}  // namespace check
