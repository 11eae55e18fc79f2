// The disc checker: every problem found while reading a content tree the way
// the program reads it, collected in one report.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace check {

enum class Severity { Error, Warning };

struct Problem {
    std::string path;  // as the program names it (backslashes, code page bytes)
    long line = 0;     // 0: the problem has no line
    Severity severity = Severity::Error;
    std::string message;  // code page bytes where it quotes the disc
};

// What a named file is read as: it decides the decoder that must open it and
// the largest size the program reads of it.
enum class FileKind { Any, Picture, Icon, Movie, Midi, Wave, Text, Scenario };

// The program's limit for files of that kind; larger ones it reads as damaged.
uint64_t SizeLimit(FileKind kind);

class Report {
  public:
    void Add(std::string path, long line, std::string message, Severity severity = Severity::Error);
    const std::vector<Problem> &Problems() const { return problems_; }
    int Errors() const;
    int Warnings() const;
    // Files looked at, for the summary.
    int filesChecked = 0;

  private:
    std::vector<Problem> problems_;
    std::set<std::string> seen_;  // one line per distinct problem
};

// Opens named files once each: missing, found only with other letter case,
// or not readable by the decoder of its kind.
class FileChecker {
  public:
    explicit FileChecker(Report &report) : report_(report) {}
    // True when the file exists (in any letter case) and the program can
    // open it. A missing file is reported against the place that names it:
    // from (a file and line), or the name itself when from is empty; a file
    // that cannot be opened (a folder, a FIFO or device, over the size limit
    // of its kind) at the name itself.
    bool Check(const std::string &name, FileKind kind, const std::string &from = {}, long line = 0);
    // Runs the decoders over every file found, several at a time, and reports
    // what they cannot open, in the order the files were named.
    void DecodeAll();

  private:
    struct Pending {
        std::string name, hostPath;
        FileKind kind;
        std::string problem;
    };
    Report &report_;
    std::vector<Pending> pending_;
    enum class Known { Usable, Missing, Outside, Damaged };
    std::map<std::string, Known> done_;  // decode, case and damage problems are reported once
};

// Each check walks one part of the disc and adds what it finds.
void CheckFixedNames(FileChecker &files);
// The glossary's terms and the catalogue's firm names, as the program loads them.
struct LinkTargets {
    std::set<std::string> terms;
    std::set<std::string> firms;
};
LinkTargets CheckTables(Report &report, FileChecker &files);
void CheckScenarios(Report &report, FileChecker &files, const LinkTargets &targets);

// Decoders of each kind; an empty result means the file opened.
std::string DecodeProblem(const std::string &hostPath, FileKind kind);

// Output.
std::string PlainLine(const Problem &problem);
std::string JsonReport(const Report &report);
std::string Summary(const Report &report);

}  // namespace check
