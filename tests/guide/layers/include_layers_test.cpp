// The guide's folders are layers: base, then the toolkit, then the features,
// then the application. A file may include its own folder and the layers
// below it; a feature may include another feature only along the edges listed
// here; and no chain of includes leads from a folder back to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Paths under guide/ and each file's text.
using SourceTree = std::map<std::string, std::string>;
// Pairs of folders ("features/slideshow", "features/hypertext"): the first
// may include the second.
using FolderEdges = std::set<std::pair<std::string, std::string>>;

// Where one feature is built on another: a show's text is a text page, its
// control bar carries the options button, and the constructor opens the
// company window.
const FolderEdges kAllowedFeatureEdges = {
    {"features/slideshow", "features/hypertext"},
    {"features/slideshow", "features/options"},
    {"features/games", "features/info"},
};

enum Layer { kBase, kToolkit, kFeatures, kApp, kNoLayer };
const char *const kLayerNames[] = {"base", "toolkit", "features", "app"};

struct Place {
    Layer layer = kNoLayer;
    std::string folder;  // "base", "features/catalogue", ...
};

// A file's layer and folder from its path; kNoLayer for a file outside them
// (a feature's files sit in a folder of their own under features/).
Place PlaceOf(const std::string &path) {
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return {};
    const std::string top = path.substr(0, slash);
    for (int layer = kBase; layer <= kApp; ++layer) {
        if (top != kLayerNames[layer]) continue;
        if (layer != kFeatures) return {Layer(layer), top};
        const size_t second = path.find('/', slash + 1);
        if (second == std::string::npos) return {};
        return {kFeatures, path.substr(0, second)};
    }
    return {};
}

// The file an include names, as the compiler finds it: a quoted name first
// beside the including file, then (like a name in angle brackets) under
// guide/. Empty when it is no file of the guide (a system or layer header).
std::string Resolve(const SourceTree &tree, const std::string &from, const std::string &name, bool quoted) {
    std::vector<fs::path> candidates;
    if (quoted) candidates.push_back(fs::path(from).parent_path() / name);
    candidates.push_back(fs::path(name));
    for (const fs::path &candidate : candidates) {
        const std::string normal = candidate.lexically_normal().generic_string();
        if (tree.count(normal)) return normal;
    }
    return {};
}

struct Include {
    std::string from;  // the including file
    int line = 0;
    std::string to;  // the included file
};

std::vector<Include> IncludesOf(const SourceTree &tree) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    for (const auto &[path, text] : tree) {
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, directive)) continue;
            const std::string to = Resolve(tree, path, match[2], match[1] == "\"");
            if (!to.empty()) includes.push_back({path, number, to});
        }
    }
    return includes;
}

std::string Where(const Include &include) { return include.from + ":" + std::to_string(include.line); }

// The cycles of the folder graph, one line each: every folder of a strongly
// connected part and, for each edge inside it, the first include that makes it.
std::vector<std::string> FolderCycles(const std::map<std::pair<std::string, std::string>, Include> &edges) {
    std::map<std::string, std::vector<std::string>> next;
    for (const auto &[edge, include] : edges) next[edge.first].push_back(edge.second);
    // Tarjan's algorithm over the few folders there are.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> parts;
    int counter = 0;
    std::function<void(const std::string &)> visit = [&](const std::string &folder) {
        index[folder] = low[folder] = counter++;
        stack.push_back(folder);
        onStack.insert(folder);
        for (const std::string &to : next[folder]) {
            if (!index.count(to)) {
                visit(to);
                low[folder] = std::min(low[folder], low[to]);
            } else if (onStack.count(to)) {
                low[folder] = std::min(low[folder], index[to]);
            }
        }
        if (low[folder] != index[folder]) return;
        std::vector<std::string> part;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            part.push_back(member);
        } while (member != folder);
        if (part.size() > 1) parts.push_back(part);
    };
    for (const auto &[folder, unused] : next)
        if (!index.count(folder)) visit(folder);

    std::vector<std::string> cycles;
    for (std::vector<std::string> &part : parts) {
        std::sort(part.begin(), part.end());
        std::string text = "include cycle between folders:";
        for (const auto &[edge, include] : edges) {
            const bool inside =
                std::count(part.begin(), part.end(), edge.first) && std::count(part.begin(), part.end(), edge.second);
            if (inside) text += " " + edge.first + " -> " + edge.second + " (" + Where(include) + ")";
        }
        cycles.push_back(text);
    }
    return cycles;
}

// Every fault of the tree's layering, one line each, naming file and line.
std::vector<std::string> CheckLayers(const SourceTree &tree, const FolderEdges &allowedFeatureEdges) {
    std::vector<std::string> problems;
    for (const auto &[path, text] : tree)
        if (PlaceOf(path).layer == kNoLayer)
            problems.push_back(path + ": outside the layers (base/, toolkit/, features/NAME/, app/)");

    std::map<std::pair<std::string, std::string>, Include> folderEdges;
    for (const Include &include : IncludesOf(tree)) {
        const Place from = PlaceOf(include.from), to = PlaceOf(include.to);
        if (from.layer == kNoLayer || to.layer == kNoLayer || from.folder == to.folder) continue;
        folderEdges.emplace(std::make_pair(from.folder, to.folder), include);
        if (to.layer > from.layer) {
            problems.push_back(Where(include) + ": includes " + include.to + ", of a higher layer (" +
                               kLayerNames[to.layer] + " above " + kLayerNames[from.layer] + ")");
        } else if (from.layer == kFeatures && to.layer == kFeatures &&
                   !allowedFeatureEdges.count({from.folder, to.folder})) {
            problems.push_back(Where(include) + ": includes " + include.to + ", but " + from.folder +
                               " is not built on " + to.folder);
        }
    }
    for (std::string &cycle : FolderCycles(folderEdges)) problems.push_back(std::move(cycle));
    return problems;
}

SourceTree ReadTree(const fs::path &root) {
    SourceTree tree;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().filename() == "CMakeLists.txt") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        tree[entry.path().lexically_relative(root).generic_string()] = text.str();
    }
    return tree;
}

std::string Lines(const std::vector<std::string> &problems) {
    std::string text;
    for (const std::string &problem : problems) text += problem + "\n";
    return text;
}

TEST(IncludeLayers, TheGuideIncludesOnlyDownwardsAndAlongTheListedFeatureEdges) {
    const SourceTree tree = ReadTree(GUIDE_SOURCE_DIR);
    ASSERT_GT(tree.size(), 50u) << "the guide's sources were not found under " << GUIDE_SOURCE_DIR;
    EXPECT_EQ(Lines(CheckLayers(tree, kAllowedFeatureEdges)), "");
}

struct FaultCase {
    const char *name;
    SourceTree tree;
    FolderEdges allowed;
    std::vector<std::string> problems;
    friend void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }
};

class IncludeLayersFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(IncludeLayersFaults, AreEachNamedWithFileAndLine) {
    EXPECT_EQ(Lines(CheckLayers(GetParam().tree, GetParam().allowed)), Lines(GetParam().problems));
}

const SourceTree kSoundTree = {
    {"base/pictures.h", "#pragma once\n#include <windows.h>\n"},
    {"toolkit/side_window.cpp", "#include \"toolkit/side_window.h\"\n\n#include \"base/pictures.h\"\n"},
    {"toolkit/side_window.h", "#pragma once\n"},
    {"features/slideshow/show.cpp", "#include \"features/hypertext/page.h\"\n#include \"toolkit/side_window.h\"\n"},
    {"features/hypertext/page.h", "#pragma once\n#include \"cp1251/cp1251_literal.h\"\n"},
    {"app/win_main.cpp", "#include \"features/slideshow/show.cpp\"\n#include \"base/pictures.h\"\n"},
};
const FolderEdges kShowOnPages = {{"features/slideshow", "features/hypertext"}};

SourceTree With(SourceTree tree, const std::string &path, const std::string &text) {
    tree[path] = text;
    return tree;
}

INSTANTIATE_TEST_SUITE_P(
    Trees, IncludeLayersFaults,
    ::testing::Values(
        FaultCase{"Sound", kSoundTree, kShowOnPages, {}},
        FaultCase{
            "BaseIncludesTheToolkit",
            With(kSoundTree, "base/pictures.cpp", "#include \"base/pictures.h\"\n#include \"toolkit/side_window.h\"\n"),
            kShowOnPages,
            {"base/pictures.cpp:2: includes toolkit/side_window.h, of a higher layer (toolkit above base)",
             "include cycle between folders: base -> toolkit (base/pictures.cpp:2) toolkit -> base "
             "(toolkit/side_window.cpp:3)"}},
        FaultCase{"FeatureIncludesTheAppInAngleBrackets",
                  With(kSoundTree, "features/hypertext/page.cpp", "\n  #  include <app/win_main.cpp>\n"),
                  kShowOnPages,
                  {"features/hypertext/page.cpp:2: includes app/win_main.cpp, of a higher layer (app above features)",
                   "include cycle between folders: app -> features/slideshow (app/win_main.cpp:1) features/hypertext "
                   "-> app (features/hypertext/page.cpp:2) features/slideshow -> features/hypertext "
                   "(features/slideshow/show.cpp:1)"}},
        FaultCase{"ToolkitReachesUpByARelativePath",
                  With(kSoundTree, "toolkit/buttons.cpp", "#include \"../features/hypertext/page.h\"\n"),
                  kShowOnPages,
                  {"toolkit/buttons.cpp:1: includes features/hypertext/page.h, of a higher layer (features above "
                   "toolkit)"}},
        FaultCase{"FeatureIncludesAnUnlistedFeature",
                  With(kSoundTree, "features/catalogue/card.cpp", "// firms\n#include \"features/hypertext/page.h\"\n"),
                  kShowOnPages,
                  {"features/catalogue/card.cpp:2: includes features/hypertext/page.h, but features/catalogue is "
                   "not built on features/hypertext"}},
        FaultCase{"ListedFeaturesIncludingEachOther",
                  With(kSoundTree, "features/hypertext/page.cpp", "#include \"features/slideshow/show.cpp\"\n"),
                  {{"features/slideshow", "features/hypertext"}, {"features/hypertext", "features/slideshow"}},
                  {"include cycle between folders: features/hypertext -> features/slideshow "
                   "(features/hypertext/page.cpp:1) features/slideshow -> features/hypertext "
                   "(features/slideshow/show.cpp:1)"}},
        FaultCase{"FileOutsideTheLayers",
                  With(With(kSoundTree, "shell/old.h", "#pragma once\n"), "features/loose.h", "#pragma once\n"),
                  kShowOnPages,
                  {"features/loose.h: outside the layers (base/, toolkit/, features/NAME/, app/)",
                   "shell/old.h: outside the layers (base/, toolkit/, features/NAME/, app/)"}}));

}  // namespace
