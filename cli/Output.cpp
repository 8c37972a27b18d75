#include "Output.h"

#include "Console.h"
#include "Json.h"
#include "Sentences.h"
#include "Text.h"

#include <cstdio>

namespace velmora::cli {

void Output::Good(const std::string& text, const std::string& json)
{
    if (!quiet_)
        ToOut(json_ ? json : text);
}

void Output::Failed(const std::string& path, const Failure& failure, bool writing)
{
    Failed(path, failure, writing, {}, {});
}

void Output::Failed(const std::string& path, const Failure& failure, bool writing, const std::string& forText,
                    const std::string& forJson)
{
    if (json_) {
        JsonObject error;
        error.Text("kind", KindName(failure.Kind)).Text("reason", ReasonText(failure)).Bool("changed", failure.Changed);
        JsonObject line;
        line.Text("path", path).Text("action", failure.Changed ? "failed" : "refused").Raw("error", error.Done());
        if (!forJson.empty())
            line.Raw("for", forJson);
        ToOut(line.Done());
        return;
    }
    std::string line = ShowName(path) + (failure.Changed ? ": FAILED: " : ": refused: ") + ShownReason(failure) + ".";
    if (failure.Changed || writing)
        line += " " + Render(failure.Changed ? ChangeSentence(failure) : Say(SentenceId::NotModified));
    ToErr(forText.empty() ? line : line + " (" + forText + ")");
}

void Output::Note(const std::string& text) { ToErr(text); }

void Output::Count(const std::string& line) { json_ ? ToErr(line) : ToOut(line); }

void Output::Result(const std::string& line) { ToOut(line); }

void Output::Replay(const Lines& lines)
{
    for (const Line& line : lines)
        line.ToErr ? ToErr(line.Text) : ToOut(line.Text);
}

void Output::ToOut(const std::string& line)
{
    if (kept_) {
        kept_->push_back({false, line});
        return;
    }
    progress_->Clear();
    if (!PutText(stdout, line + '\n') || std::fflush(stdout) != 0)
        intact_ = false;
}

void Output::ToErr(const std::string& line)
{
    if (kept_) {
        kept_->push_back({true, line});
        return;
    }
    progress_->Clear();
    PutText(stderr, line + '\n');
    std::fflush(stderr);
}

Summary::Summary(std::initializer_list<const char*> labels)
{
    for (const char* label : labels)
        counts_.emplace_back(label, 0);
    shown_ = counts_.size();
}

Summary& Summary::Track(std::initializer_list<const char*> labels)
{
    for (const char* label : labels)
        counts_.emplace_back(label, 0);
    return *this;
}

void Summary::Add(std::string_view label, std::size_t n)
{
    for (auto& [name, count] : counts_)
        if (name == label)
            count += n;
}

void Summary::Add(const Summary& other)
{
    for (const auto& [name, count] : other.counts_)
        Add(name, count);
}

std::size_t Summary::Count(std::string_view label) const
{
    for (const auto& [name, count] : counts_)
        if (name == label)
            return count;
    return 0;
}

namespace {

// "1 unreadable line": a label that ends in a plural noun, for a count of one.
std::string Singular(const std::string& label, std::size_t n)
{
    constexpr std::string_view kLines = " lines";
    return n == 1 && label.ends_with(kLines) ? label.substr(0, label.size() - 1) : label;
}

} // namespace

std::string Summary::Line() const
{
    std::string line;
    for (std::size_t i = 0; i < shown_; ++i)
        if (i == 0 || counts_[i].second > 0)
            line += (line.empty() ? "" : ", ") + std::to_string(counts_[i].second) + " " +
                    Singular(counts_[i].first, counts_[i].second);
    return line;
}

} // namespace velmora::cli
