// The disc checker run as a program over the sample disc and over copies of it
// with one fault planted each.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Starts the checker through the shell, captures its printed lines and exit code, and compares
// both with what a known state of the disc must give. Most cases come from a table: a fresh copy
// is made, the row's function damages it and returns the expected lines, and only then does the
// checker run. For faults inside scenarios and page texts the line number is looked up in the file
// rather than written down. The expected exit codes are 0 for a clean disc, 1 when something is
// found and 2 when the target or the options cannot be used.
const fs::path kDisc = SAMPLE_DISC_DIR;
// Parent of the working copies. It has to be on the same file system as the sample disc, since
// hard links cannot cross from one to another.
const fs::path kCopies = DISC_CHECK_COPIES;

struct CheckRun {
    // Stays -1 when the pipe cannot be opened or the command does not exit normally, a value that
    // matches none of the codes the tests expect.
    int exitCode = -1;
    std::vector<std::string> lines;
};

// The executable and the target are quoted for the shell because paths may hold spaces, while
// options go in bare and are split by the shell. Standard error is merged into the pipe, so
// messages written there count as output lines too.
CheckRun RunChecker(const fs::path &dir, const char *options = "") {
    std::string command = std::string("\"") + DISC_CHECK_EXE + "\" " + options + " \"" + dir.string() + "\" 2>&1";
    CheckRun run;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string out;
    std::array<char, 4096> buffer;
    // Reads to the end of the output before pclose. Closing earlier could end the checker on a
    // broken pipe and change its exit code.
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (size_t start = 0; start < out.size();) {
        size_t end = out.find('\n', start);
        // A last line without a line end still counts: "a\nb" gives "a" and "b". Output that ends
        // in a line end adds no empty line after it.
        if (end == std::string::npos) end = out.size();
        run.lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return run;
}

// Binary mode keeps the \r\n line ends, which the searches and the column edits below rely on. A
// file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The copy shares the fixture's files by hard links: a planted file is always
// removed before it is written, so the fixture stays whole.
void WriteText(const fs::path &p, const std::string &text) {
    fs::remove(p);
    std::ofstream(p, std::ios::binary) << text;
}

// Line (from 1) of the first occurrence of needle.
long LineOf(const std::string &text, const std::string &needle) {
    // Counts the line ends before the match: in "a\nb" the needle "b" is at offset 2 with one line
    // end before it, so the result is 2. A needle that is not there gives -1.
    size_t at = text.find(needle);
    if (at == std::string::npos) return -1;
    return 1 + long(std::count(text.begin(), text.begin() + long(at), '\n'));
}

// Replaces the first occurrence of from; returns the line it stood on.
long Replace(const fs::path &file, const std::string &from, const std::string &to) {
    std::string text = ReadText(file);
    size_t at = text.find(from);
    // With nothing to replace the file is left alone and -1 is returned. The number then lands in
    // the expected message, so a fixture text that no longer matches shows up as a failed
    // comparison.
    if (at == std::string::npos) return -1;
    long line = LineOf(text, from);
    text.replace(at, from.size(), to);
    WriteText(file, text);
    return line;
}

// Cuts at \n only, so a line of a \r\n file keeps its \r. Edits that rewrite the end of a line
// must therefore put the \r back, and JoinLines then restores the full line end. Element i is line
// i + 1 of the file.
std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string> &lines) {
    std::string text;
    // Ends the last line as well, even if the text that was split had no line end there.
    for (const std::string &l : lines) text += l + "\n";
    return text;
}

fs::path FreshCopy(const std::string &name) {
    fs::path copy = kCopies / name;
    // Clears what an interrupted run may have left, so that no earlier damage is mixed into this
    // one.
    fs::remove_all(copy);
    fs::create_directories(copy);
    // Folders are created anew and only the files are linked. Removing or renaming an entry in the
    // copy thus leaves the fixture alone, but writing into a linked file in place would change
    // both.
    fs::copy(kDisc, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    return copy;
}

// The scenario's path as the checker prints it, from the root of the disc and with backslashes.
// The plants reach the same file with forward slashes.
const std::string kCottedges = "Traditions_Window\\Cottedges.Slide.Show.Txt";

// A file of 4 GiB of zeros that takes no room on the disc.
void Sparse(const fs::path &p) {
    // Removed first because resizing a hard-linked file would stretch the fixture's own file.
    fs::remove(p);
    std::ofstream(p, std::ios::binary).flush();
    // The file must exist before it can be resized, hence the empty one made above. The cast comes
    // before the shift because 4 << 30 does not fit in a 32-bit int.
    fs::resize_file(p, uintmax_t(4) << 30);
}

struct Fault {
    // Also the name of the copy's folder and the last part of the test's name, so it must be
    // unique and made of letters, digits and underscores.
    const char *name;
    // Plants the fault in the copy and gives the lines the checker must print.
    std::function<std::vector<std::string>(const fs::path &)> plant;
};

// The lines are compared whole and in order, so a row must list everything its damage leads to, in
// the order the checker prints it.
const Fault kFaults[] = {
    {"missing_fixed_name",
     [](const fs::path &d) {
         fs::remove(d / "Main_Window/Bottom_Bar.bmp");
         return std::vector<std::string>{"Main_Window\\Bottom_Bar.bmp: missing"};
     }},
    {"other_letter_case",
     [](const fs::path &d) {
         // The two names are different files only on a file system that tells letter case apart.
         fs::rename(d / "Main_Window/MainScreen.jpg", d / "Main_Window/MAINSCREEN.JPG");
         return std::vector<std::string>{
             "Main_Window\\MainScreen.jpg: warning: found only as Main_Window\\MAINSCREEN.JPG (other letter case)"};
     }},
    {"jpeg_not_a_picture",
     [](const fs::path &d) {
         WriteText(d / "Puzzle_Source/bg.jpg", "this is no picture");
         return std::vector<std::string>{"Puzzle_Source\\bg.jpg: not a JPEG picture"};
     }},
    {"jpeg_truncated",
     [](const fs::path &d) {
         std::string jpeg = ReadText(d / "Main_Window/About/About-2.jpg");
         // The first half keeps the start of the file, so it is still recognised as a JPEG and
         // fails later, in decoding. That is a different message from the one for the plain text
         // above.
         WriteText(d / "Main_Window/About/About-2.jpg", jpeg.substr(0, jpeg.size() / 2));
         return std::vector<std::string>{"Main_Window\\About\\About-2.jpg: JPEG picture does not decode"};
     }},
    {"bmp_truncated",
     [](const fs::path &d) {
         // The argument is read in full before WriteText is entered, so the removal there does not
         // lose the bytes being cut.
         WriteText(d / "Glossary_Source/Ok.bmp", ReadText(d / "Glossary_Source/Ok.bmp").substr(0, 100));
         return std::vector<std::string>{"Glossary_Source\\Ok.bmp: BMP picture does not decode"};
     }},
    {"icon_broken",
     [](const fs::path &d) {
         // Six bytes are just the header of an icon file. All zero, it counts no images.
         WriteText(d / "Glossary_Source/Glossary.ico", std::string(6, '\0'));
         return std::vector<std::string>{"Glossary_Source\\Glossary.ico: icon does not decode"};
     }},
    {"movie_broken",
     [](const fs::path &d) {
         WriteText(d / "Main_Window/Intro.Avi", std::string(4096, '\0'));
         return std::vector<std::string>{"Main_Window\\Intro.Avi: movie container cannot be read"};
     }},
    {"midi_truncated",
     [](const fs::path &d) {
         // A MIDI header chunk takes 14 bytes, so the cut leaves the header whole and only 16
         // bytes after it.
         WriteText(d / "Music/Ralv27m1.mid", ReadText(d / "Music/Ralv27m1.mid").substr(0, 30));
         return std::vector<std::string>{"Music\\Ralv27m1.mid: MIDI file does not parse"};
     }},
    {"wave_without_sound",
     [](const fs::path &d) {
         std::string wav = ReadText(d / "Traditions_Window/Cottedges/Speech1.wav");
         // Keeps everything before the first "data", so the RIFF start survives and the sound
         // chunk is gone, its header included.
         WriteText(d / "Traditions_Window/Cottedges/Speech1.wav", wav.substr(0, wav.find("data")));
         return std::vector<std::string>{"Traditions_Window\\Cottedges\\Speech1.wav: WAV has no sound data"};
     }},
    {"missing_slide_picture",
     [](const fs::path &d) {
         fs::remove(d / "Traditions_Window/Cottedges/Slide2.jpg");
         // A missing slide picture is reported where the scenario asks for it, so the line comes
         // from the scenario and not from the removed file.
         long line = LineOf(ReadText(d / "Traditions_Window/Cottedges.Slide.Show.Txt"), "Slide2.jpg");
         return std::vector<std::string>{kCottedges + ":" + std::to_string(line) +
                                         ": missing Traditions_Window\\Cottedges\\Slide2.jpg"};
     }},
    {"missing_speech",
     [](const fs::path &d) {
         fs::remove(d / "Traditions_Window/Cottedges/Speech3.wav");
         long line = LineOf(ReadText(d / "Traditions_Window/Cottedges.Slide.Show.Txt"), "Speech3.wav");
         return std::vector<std::string>{kCottedges + ":" + std::to_string(line) +
                                         ": missing Traditions_Window\\Cottedges\\Speech3.wav"};
     }},
    // Both errors are reported: the parse resumes at the next top-level block.
    {"two_scenario_errors",
     [](const fs::path &d) {
         fs::path s = d / "Traditions_Window/Cottedges.Slide.Show.Txt";
         long effect = Replace(s, "effect Falling_lines", "effect Falling_stars");
         // Takes away the brace that closes the slide and leaves its semicolon. The match starts
         // on the "Side_lines_in" line and the brace stood on the next one, hence slide + 1 below.
         // The effect edit before it adds no lines, so both numbers hold in the final file.
         long slide = Replace(s, "Side_lines_in;\r\n    };\r\n", "Side_lines_in;\r\n    ;\r\n");
         return std::vector<std::string>{kCottedges + ":" + std::to_string(effect) + ": Unknown effect",
                                         kCottedges + ":" + std::to_string(slide + 1) + ": Syntax error"};
     }},
    {"title_too_long",
     [](const fs::path &d) {
         fs::path s = d / "Traditions_Window/Cottedges.Slide.Show.Txt";
         std::string text = ReadText(s);
         // Skips the 7 characters of title, the space and the opening quote. The text up to the
         // closing quote is then swapped for 300 letters, which is over the limit of 254.
         size_t from = text.find("title \"") + 7;
         long line = LineOf(text, "title \"");
         text.replace(from, text.find('"', from) - from, std::string(300, 'a'));
         WriteText(s, text);
         return std::vector<std::string>{kCottedges + ":" + std::to_string(line) +
                                         ": title is 300 bytes, longer than its width of 254"};
     }},
    {"page_without_anchor",
     [](const fs::path &d) {
         long line = Replace(d / "Traditions_Window/Cottedges.Slide.Show.Txt", "\"Cottedges-2\"", "\"Cottedges-9\"");
         return std::vector<std::string>{kCottedges + ":" + std::to_string(line) +
                                         ": page \"Cottedges-9\" is not an anchor of Traditions_Window\\Cottedges.Txt"};
     }},
    {"vocabulary_link_to_no_term",
     [](const fs::path &d) {
         fs::path text = d / "Traditions_Window/Cottedges.Txt";
         std::string body = ReadText(text);
         // 16 is the length of "href=vocabulary:", so at is the first character of the linked
         // term, and the term runs up to the closing angle bracket.
         size_t at = body.find("href=vocabulary:") + 16;
         long line = LineOf(body, "href=vocabulary:");
         body.replace(at, body.find('>', at) - at, "Nothing");
         WriteText(text, body);
         return std::vector<std::string>{"Traditions_Window\\Cottedges.Txt:" + std::to_string(line) +
                                         ": vocabulary link \"Nothing\" is not a term of glossary.txt"};
     }},
    {"base_link_to_no_firm",
     [](const fs::path &d) {
         fs::path text = d / "Equipment_Window/Heat.Txt";
         std::string body = ReadText(text);
         // The same edit as for the vocabulary link, with the 10 characters of "href=base:".
         size_t at = body.find("href=base:") + 10;
         long line = LineOf(body, "href=base:");
         body.replace(at, body.find('>', at) - at, "Nobody");
         WriteText(text, body);
         return std::vector<std::string>{"Equipment_Window\\Heat.Txt:" + std::to_string(line) +
                                         ": base link \"Nobody\" is not a firm of firma.txt"};
     }},
    {"catalogue_extra_column",
     [](const fs::path &d) {
         std::vector<std::string> lines = SplitLines(ReadText(d / "product.txt"));
         lines[3].insert(lines[3].find('\t'), "\t7");
         WriteText(d / "product.txt", JoinLines(lines));
         return std::vector<std::string>{"product.txt:4: 3 columns where 2 are expected"};
     }},
    {"catalogue_number_column",
     [](const fs::path &d) {
         std::vector<std::string> lines = SplitLines(ReadText(d / "firmprod.txt"));
         // Replaces everything after the last tab, the \r included, so the \r is written back to
         // leave the column as the only damage.
         lines[1].replace(lines[1].rfind('\t') + 1, std::string::npos, "x\r");
         WriteText(d / "firmprod.txt", JoinLines(lines));
         return std::vector<std::string>{"firmprod.txt:2: firm is not a number"};
     }},
    // The last entry keeps its term when its definition column is lost.
    {"glossary_missing_column",
     [](const fs::path &d) {
         std::vector<std::string> lines = SplitLines(ReadText(d / "glossary.txt"));
         // Cuts at the last tab, which turns four columns into three, and restores the \r that
         // went with the lost column. SplitLines gives no empty element after the final line end,
         // so back() is the last real entry.
         lines.back() = lines.back().substr(0, lines.back().rfind('\t')) + "\r";
         WriteText(d / "glossary.txt", JoinLines(lines));
         return std::vector<std::string>{"glossary.txt:" + std::to_string(lines.size()) +
                                         ": 3 columns where 4 are expected"};
     }},
    {"text_field_too_long",
     [](const fs::path &d) {
         std::vector<std::string> lines = SplitLines(ReadText(d / "service.txt"));
         lines[1] = "2\t" + std::string(120, 'a') + "\r";
         WriteText(d / "service.txt", JoinLines(lines));
         return std::vector<std::string>{"service.txt:2: name is 120 bytes, longer than its width of 99"};
     }},
    {"table_last_line_unended",
     [](const fs::path &d) {
         std::string text = ReadText(d / "service.txt");
         WriteText(d / "service.txt", text + "99\tlast");
         return std::vector<std::string>{"service.txt:" + std::to_string(SplitLines(text).size() + 1) +
                                         ": last line has no line end and is not read"};
     }},
    // Hostile files: each one line at its path, never a crash or a hang.
    {"folder_in_place_of_a_table",
     [](const fs::path &d) {
         fs::remove(d / "service.txt");
         fs::create_directory(d / "service.txt");
         return std::vector<std::string>{"service.txt: a folder, not a file; the program reads it as damaged"};
     }},
    {"folder_in_place_of_a_picture",
     [](const fs::path &d) {
         fs::remove(d / "Puzzle_Source/rand.bmp");
         fs::create_directory(d / "Puzzle_Source/rand.bmp");
         return std::vector<std::string>{
             "Puzzle_Source\\rand.bmp: a folder, not a file; the program reads it as damaged"};
     }},
    {"table_linked_to_dev_zero",
     [](const fs::path &d) {
         fs::remove(d / "product.txt");
         // Reading this target would never reach an end, so the link has to be judged by where it
         // leads and not by its content.
         fs::create_symlink("/dev/zero", d / "product.txt");
         return std::vector<std::string>{"product.txt: missing (its link leads out of the disc)"};
     }},
    {"music_linked_out_of_the_disc",
     [](const fs::path &d) {
         // A good file, but outside: the program does not read it.
         fs::copy_file(d / "Music/Ralv27m1.mid", d.parent_path() / "outside.mid", fs::copy_options::overwrite_existing);
         fs::remove(d / "Music/Ralv27m1.mid");
         // The target is made absolute because a relative one would be resolved from the Music
         // folder that holds the link.
         fs::create_symlink(fs::absolute(d.parent_path() / "outside.mid"), d / "Music/Ralv27m1.mid");
         return std::vector<std::string>{"Music\\Ralv27m1.mid: missing (its link leads out of the disc)"};
     }},
    {"table_is_a_fifo",
     [](const fs::path &d) {
         fs::remove(d / "firmserv.txt");
         // Opening a FIFO to read waits for a writer, and none comes here, so a checker that
         // opened it first would hang the test.
         mkfifo((d / "firmserv.txt").c_str(), 0644);
         return std::vector<std::string>{"firmserv.txt: not a regular file; the program reads it as damaged"};
     }},
    {"sound_is_a_fifo",
     [](const fs::path &d) {
         fs::remove(d / "Puzzle_Source/Switch.wav");
         mkfifo((d / "Puzzle_Source/Switch.wav").c_str(), 0644);
         return std::vector<std::string>{
             "Puzzle_Source\\Switch.wav: not a regular file; the program reads it as damaged"};
     }},
    // Sparse files of 4 GiB: nothing of them is read beyond a header.
    {"table_of_4_gib",
     [](const fs::path &d) {
         Sparse(d / "firmprod.txt");
         return std::vector<std::string>{"firmprod.txt: larger than 16 MiB; the program reads it as damaged"};
     }},
    {"scenario_of_4_gib",
     [](const fs::path &d) {
         Sparse(d / "Traditions_Window/Cottedges.Slide.Show.Txt");
         // The message has no line number, as it concerns the whole file, and it is the only one
         // expected: nothing the scenario refers to is reported.
         return std::vector<std::string>{kCottedges + ": larger than 1 MiB; the program reads it as damaged"};
     }},
    {"picture_of_4_gib",
     [](const fs::path &d) {
         Sparse(d / "Puzzle_Source/bg.jpg");
         return std::vector<std::string>{"Puzzle_Source\\bg.jpg: larger than 64 MiB; the program reads it as damaged"};
     }},
    {"sound_and_movie_of_4_gib",
     [](const fs::path &d) {
         Sparse(d / "Puzzle_Source/Hockey.wav");
         Sparse(d / "Main_Window/Torvi/Torvi.Avi");
         // Sorted by path and not in the order of planting. All zeros means no signature, so the
         // messages are about the format and not about the size.
         return std::vector<std::string>{"Main_Window\\Torvi\\Torvi.Avi: movie container cannot be read",
                                         "Puzzle_Source\\Hockey.wav: not a RIFF WAVE file"};
     }},
};

// GoogleTest finds this by the argument's type and prints the name of a failing case instead of
// the raw bytes of the struct.
void PrintTo(const Fault &fault, std::ostream *out) { *out << fault.name; }

// The problem lines: everything before the summary.
std::vector<std::string> Problems(const CheckRun &run) {
    // Without output there is no summary to leave out, and end() - 1 would be invalid on an empty
    // list.
    if (run.lines.empty()) return {};
    return {run.lines.begin(), run.lines.end() - 1};
}

TEST(DiscCheck, SampleDiscHasNoProblem) {
    CheckRun run = RunChecker(kDisc);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1u) << run.lines.front();
    // The space before the 0 keeps a count such as "10 errors" from matching.
    EXPECT_NE(run.lines.back().find(" 0 errors, 0 warnings"), std::string::npos) << run.lines.back();
}

// One table: each case is its own test, so that the runs can go side by side.
class PlantedFault : public ::testing::TestWithParam<Fault> {};

TEST_P(PlantedFault, GivesExactlyItsLines) {
    const Fault &fault = GetParam();
    fs::path copy = FreshCopy(fault.name);
    std::vector<std::string> expected = fault.plant(copy);
    CheckRun run = RunChecker(copy);
    // Holds for every row, including the one whose only line is a warning.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Problems(run), expected);
    // The checks above are EXPECT and not ASSERT, so the copy is removed even when they fail.
    fs::remove_all(copy);
}

INSTANTIATE_TEST_SUITE_P(DiscCheck, PlantedFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault> &info) { return std::string(info.param.name); });

TEST(DiscCheck, JsonNamesPathLineAndSeverity) {
    fs::path copy = FreshCopy("json");
    long line = Replace(copy / "Traditions_Window/Cottedges.Slide.Show.Txt", "effect Falling_lines", "effect Fading");
    fs::rename(copy / "Main_Window/MainScreen.jpg", copy / "Main_Window/mainscreen.jpg");
    CheckRun run = RunChecker(copy, "--json");
    EXPECT_EQ(run.exitCode, 1);
    std::string out;
    // Joined back into one text so that the searches do not depend on how the JSON is broken into
    // lines.
    for (const std::string &l : run.lines) out += l + "\n";
    // The four backslashes in the source are two in the output, which is how JSON writes a single
    // one.
    EXPECT_NE(out.find("{\"path\": \"Traditions_Window\\\\Cottedges.Slide.Show.Txt\", \"line\": " +
                       std::to_string(line) + ", \"severity\": \"error\", \"message\": \"Unknown effect\"}"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"path\": \"Main_Window\\\\MainScreen.jpg\", \"line\": 0, \"severity\": \"warning\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"errors\": 1, \"warnings\": 1}"), std::string::npos) << out;
    fs::remove_all(copy);
}

// Images of the sample disc: with long names it checks clean (plain upper-case
// names are no warning on an image); with names cut to 8.3 the files are
// missing; an image with no volume is no disc.
TEST(DiscCheck, ChecksDiscImages) {
    const fs::path dir = kCopies / "images";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string in = "\"" + kDisc.string() + "\"";
    // With Rock Ridge off, the long names are carried by the Joliet tree alone. A tool that is not
    // installed gives a nonzero status and stops the test here.
    ASSERT_EQ(std::system(("xorriso -rockridge off -joliet on -outdev \"" + (dir / "joliet.iso").string() + "\" -map " +
                           in + " / >/dev/null 2>&1")
                              .c_str()),
              0);
    // No extension at all: the options loosen the plain ISO 9660 names, and names such as
    // Cottedges.Slide.Show.Txt need the one that allows several dots.
    ASSERT_EQ(std::system(("genisoimage -quiet -l -relaxed-filenames -allow-multidot -o \"" +
                           (dir / "plain.iso").string() + "\" " + in + " >/dev/null 2>&1")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("xorriso -rockridge off -joliet off -outdev \"" + (dir / "short.iso").string() + "\" -map " +
                           in + " / >/dev/null 2>&1")
                              .c_str()),
              0);
    for (const char *clean : {"joliet.iso", "plain.iso"}) {
        const CheckRun run = RunChecker(dir / clean);
        EXPECT_EQ(run.exitCode, 0) << clean;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_NE(run.lines.back().find("0 errors, 0 warnings"), std::string::npos)
            << clean << ": " << run.lines.back();
    }
    const CheckRun cut = RunChecker(dir / "short.iso");
    EXPECT_EQ(cut.exitCode, 1);
    bool missing = false;
    // One line that mentions the folder is enough, since the exact list depends on how the names
    // were shortened.
    for (const std::string &line : cut.lines) missing |= line.find("Main_Window") != std::string::npos;
    EXPECT_TRUE(missing) << "the 8.3 image's missing files are not listed";
    // ISO 9660 volume descriptors start at byte 32768, so 50000 bytes reach past the first one and
    // the checker finds wrong content there rather than the end of the file. The temporary stream
    // closes at the end of the statement, before the checker runs.
    std::ofstream(dir / "broken.iso") << std::string(50000, 'x');
    const CheckRun broken = RunChecker(dir / "broken.iso");
    EXPECT_EQ(broken.exitCode, 2);
    ASSERT_FALSE(broken.lines.empty());
    EXPECT_NE(broken.lines[0].find("no ISO 9660 volume found"), std::string::npos) << broken.lines[0];
    fs::remove_all(dir);
}

TEST(DiscCheck, NotADiscExitsWithTwo) {
    fs::path empty = kCopies / "empty";
    fs::remove_all(empty);
    // A folder that exists and even has one of the disc's own subfolders, but none of its files,
    // is refused as a whole instead of being listed file by file.
    fs::create_directories(empty / "Music");
    EXPECT_EQ(RunChecker(empty).exitCode, 2);
    EXPECT_EQ(RunChecker(kCopies / "no such folder").exitCode, 2);
    // The disc itself is good here, so the code can only come from the option.
    EXPECT_EQ(RunChecker(kDisc, "--unknown").exitCode, 2);
}

}  // namespace
