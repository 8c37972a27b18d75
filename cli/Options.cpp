#include "Options.h"

#include "Text.h"

#include <cstring>

namespace velmora::cli {

const char* const HelpText = R"(Usage: velmora-cli show [-r] [--json] [--quiet] FILE...
       velmora-cli set [--used CODE] [--descr CODE] [--if-used CODE] [--if-descr CODE]
                       [--dry-run] [-r] [--json] [--quiet] FILE...
       velmora-cli repair [--dry-run] [-r] [--json] [--quiet] FILE...

Shows or changes, in place, the four-character codes that name the video
compression of AVI, OGM and Matroska files.

  show            one line per file: its format, the used code and, for AVI,
                  the description code
  set             changes only the codes named; every other byte stays
  repair          recomputes the checksum of an OGM video header page whose
                  structure is sound but whose checksum fails

  --used CODE     the code the decoder is picked by (AVI: the bitmap's
                  compression; OGM: the stream's subtype); '' is four zero bytes
  --descr CODE    the AVI stream header's handler code
  --if-used CODE  change only files whose used code is CODE
  --if-descr CODE change only files whose description code is CODE
  --dry-run       say what would change; open nothing for writing
  -r, --recursive walk folders for files ending in .avi, .ogm or .mkv
  --json          one JSON object per line per file
  -q, --quiet     no progress, and lines for failures only
  --help, --version

A CODE is 1 to 4 ISO-8859-1 characters, padded with zero bytes.
Exit status: 0 all done, 1 a file was refused or failed, 2 usage error,
130 interrupted.
)";

namespace {

// Each flag with the field it sets: a CODE into Code, or true into Switch.
struct Flag {
    const char* Long;
    char Short;
    std::optional<FourCC> Options::*Code;
    bool Options::*Switch;
    bool InShow, InSet, InRepair;
};

constexpr Flag kFlags[] = {
    {"used", 0, &Options::Used, nullptr, false, true, false},
    {"descr", 0, &Options::Descr, nullptr, false, true, false},
    {"if-used", 0, &Options::IfUsed, nullptr, false, true, false},
    {"if-descr", 0, &Options::IfDescr, nullptr, false, true, false},
    {"dry-run", 0, nullptr, &Options::DryRun, false, true, true},
    {"recursive", 'r', nullptr, &Options::Recursive, true, true, true},
    {"json", 0, nullptr, &Options::Json, true, true, true},
    {"quiet", 'q', nullptr, &Options::Quiet, true, true, true},
};

bool Allowed(const Flag& flag, Command cmd)
{
    switch (cmd) {
    case Command::Show:
        return flag.InShow;
    case Command::Set:
        return flag.InSet;
    case Command::Repair:
        return flag.InRepair;
    }
    return false;
}

const char* CommandName(Command cmd)
{
    switch (cmd) {
    case Command::Show:
        return "show";
    case Command::Set:
        return "set";
    case Command::Repair:
        return "repair";
    }
    return "?";
}

std::optional<Command> CommandNamed(std::string_view word)
{
    for (Command cmd : {Command::Show, Command::Set, Command::Repair})
        if (word == CommandName(cmd))
            return cmd;
    return std::nullopt;
}

const Flag* FindFlag(std::string_view name, char letter)
{
    for (const Flag& flag : kFlags)
        if ((letter && flag.Short == letter) || (!letter && name == flag.Long))
            return &flag;
    return nullptr;
}

// Stores one option's value; an error text when it cannot be taken.
std::optional<std::string> Store(Options& options, const Flag& flag, std::string_view value)
{
    if (!flag.Code) {
        options.*flag.Switch = true;
        return std::nullopt;
    }
    auto code = ParseCode(value);
    if (auto* why = std::get_if<std::string>(&code))
        return "--" + std::string(flag.Long) + " " + QuotedArgument(value) + ": " + *why;
    options.*flag.Code = std::get<FourCC>(code);
    return std::nullopt;
}

// Options and names in any order, as GNU tools take them; "--" ends options.
class Reader {
public:
    Reader(int argc, const char* const argv[]) : argc_(argc), argv_(argv) {}

    Parsed Read()
    {
        for (int i = 1; i < argc_; ++i)
            if (!std::strcmp(argv_[i], "--"))
                break;
            else if (!std::strcmp(argv_[i], "--help") || !std::strcmp(argv_[i], "-h"))
                return ShowHelp{};
            else if (!std::strcmp(argv_[i], "--version"))
                return ShowVersion{};
        if (argc_ < 2)
            return UsageError{"no command given"};
        const auto cmd = CommandNamed(argv_[1]);
        if (!cmd)
            return UsageError{"unknown command " + QuotedArgument(argv_[1])};
        options_.Cmd = *cmd;
        for (i_ = 2; i_ < argc_; ++i_)
            if (auto error = Next(); error)
                return UsageError{*error};
        return Finish();
    }

private:
    std::optional<std::string> Next()
    {
        const std::string_view arg = argv_[i_];
        if (endOfOptions_ || arg.size() < 2 || arg[0] != '-') {
            options_.Paths.emplace_back(arg);
            return std::nullopt;
        }
        if (arg == "--") {
            endOfOptions_ = true;
            return std::nullopt;
        }
        if (arg[1] == '-')
            return LongOption(arg.substr(2));
        for (char letter : arg.substr(1)) {
            const Flag* flag = FindFlag({}, letter);
            if (!flag || flag->Code)
                return "unknown option -" + std::string(1, letter);
            if (auto error = Take(*flag, {}); error)
                return error;
        }
        return std::nullopt;
    }

    std::optional<std::string> LongOption(std::string_view body)
    {
        const auto eq = body.find('=');
        const Flag* flag = FindFlag(body.substr(0, eq), 0);
        if (!flag)
            return "unknown option --" + std::string(body.substr(0, eq));
        if (!flag->Code) {
            if (eq != std::string_view::npos)
                return "--" + std::string(flag->Long) + " takes no value";
            return Take(*flag, {});
        }
        if (eq != std::string_view::npos)
            return Take(*flag, body.substr(eq + 1));
        if (i_ + 1 >= argc_)
            return "--" + std::string(flag->Long) + " needs a CODE";
        return Take(*flag, argv_[++i_]);
    }

    std::optional<std::string> Take(const Flag& flag, std::string_view value)
    {
        if (!Allowed(flag, options_.Cmd))
            return "--" + std::string(flag.Long) + " is not an option of " + CommandName(options_.Cmd);
        return Store(options_, flag, value);
    }

    Parsed Finish()
    {
        if (options_.Cmd == Command::Set && !options_.Used && !options_.Descr)
            return UsageError{"set needs --used CODE, --descr CODE or both"};
        if (options_.Paths.empty())
            return UsageError{std::string(CommandName(options_.Cmd)) + " needs at least one FILE"};
        return options_;
    }

    int argc_;
    const char* const* argv_;
    int i_ = 2;
    bool endOfOptions_ = false;
    Options options_;
};

} // namespace

std::variant<FourCC, std::string> ParseCode(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto lead = std::uint8_t(text[i]);
        const std::size_t len = Utf8SequenceLength(text, i);
        if (len == 0)
            return std::string("is not valid UTF-8 text");
        if (len > 2 || (len == 2 && lead > 0xC3))
            return std::string("holds a character outside ISO-8859-1 (Latin-1), which a code byte cannot hold");
        i += len;
    }
    if (characters > 4)
        return std::string("has " + std::to_string(characters) + " characters; a code has at most 4");
    return *TextToCode(text);
}

Parsed ParseArguments(int argc, const char* const argv[]) { return Reader(argc, argv).Read(); }

} // namespace velmora::cli
