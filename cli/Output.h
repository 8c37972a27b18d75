#pragma once
// Where the lines go. Results go to standard output, one line per file;
// failures to standard error, or, with --json, as objects on standard output
// like every other file's. Each line is flushed at once: the old codes in it
// are the record that a user needs to change a file back.

#include "Progress.h"
#include "Result.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// The lines of one file, kept until it is that file's turn to be printed.
struct Line {
    bool ToErr = false;
    std::string Text;
};
using Lines = std::vector<Line>;

class Output {
public:
    Output(bool json, bool quiet, Progress& progress) : json_(json), quiet_(quiet), progress_(&progress) {}
    // Keeps the lines in `into` instead of printing them: for a file worked
    // on beside others, whose lines are printed in the order of the files.
    Output(bool json, bool quiet, Lines& into) : json_(json), quiet_(quiet), kept_(&into) {}

    bool Json() const { return json_; }

    // A file that went as asked; not printed with --quiet.
    void Good(const std::string& text, const std::string& json);
    // A file refused or failed; always printed. `writing`: the command writes,
    // so the line says whether the file was modified.
    void Failed(const std::string& path, const Failure& failure, bool writing);
    // The same, with what a player's plan made of the file: a text at the
    // line's end, a field "for" in its JSON.
    void Failed(const std::string& path, const Failure& failure, bool writing, const std::string& forText,
                const std::string& forJson);
    // A word to the user on standard error, never part of the results.
    void Note(const std::string& text);
    // The closing count: a result line in text, a note with --json so that
    // standard output holds only objects. Printed even with --quiet: the
    // caller decides when it is wanted.
    void Count(const std::string& line);
    // A result line the user asked for (the census of --summary): printed
    // on standard output even with --quiet.
    void Result(const std::string& line);

    // Prints the lines another Output kept.
    void Replay(const Lines& lines);

    // False once standard output could not take a line.
    bool Intact() const { return intact_; }

private:
    void ToOut(const std::string& line);
    void ToErr(const std::string& line);

    bool json_, quiet_;
    Progress* progress_ = nullptr;
    Lines* kept_ = nullptr;
    bool intact_ = true;
};

// The closing count of a batch: "3 changed, 1 unchanged, 1 refused". The first
// label is always shown, the others when some file had them.
class Summary {
public:
    Summary(std::initializer_list<const char*> labels);
    // Labels counted but never in Line(): those of --summary.
    Summary& Track(std::initializer_list<const char*> labels);
    void Add(std::string_view label, std::size_t n = 1);
    void Add(const Summary& other);
    std::size_t Count(std::string_view label) const;
    std::string Line() const;

private:
    std::vector<std::pair<std::string, std::size_t>> counts_;
    std::size_t shown_ = 0; // the first labels, which Line() shows
};

} // namespace velmora::cli
