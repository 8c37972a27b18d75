#include "Options.h"

#include "formats/Containers.h"

#include "Text.h"

#include <charconv>
#include <cstring>

namespace velmora::cli {

namespace {

constexpr unsigned kShow = 1, kSet = 2, kRepair = 4, kUndo = 8, kCodes = 16, kJournals = 32, kWatch = 64;
constexpr unsigned kBatch = kShow | kSet | kRepair;

// Where the journals go when --journal names none.
#ifdef _WIN32
#define VELMORA_JOURNAL_PLACE "%LOCALAPPDATA%\\Velmora\\"
#else
#define VELMORA_JOURNAL_PLACE "$XDG_STATE_HOME/velmora/, else ~/.local/state/velmora/"
#endif

struct CommandRow {
    Command Cmd;
    const char* Name;
    unsigned Bit;
    const char* Usage; // after the name
    const char* Help;
};

constexpr CommandRow kCommands[] = {
    {Command::Show, "show", kShow, "[OPTION]... FILE...",
     "one line per file: its format, the used code and, for AVI, the\ndescription code, then what the stream is"},
    {Command::Set, "set", kSet, "--used CODE|--descr CODE|--for PLAYER [OPTION]... FILE...",
     "changes only the codes named; every other byte stays; keeps an undo\njournal"},
    {Command::Repair, "repair", kRepair, "[OPTION]... FILE...",
     "completes a change of the code that was cut short in an OGM page or\nunder Matroska CRC-32s, as its journal "
     "record says; refuses damage\nno record explains"},
    {Command::Undo, "undo", kUndo, "[--dry-run] [--json] [-q] [-j N] [--force] (JOURNAL | --last)",
     "puts back the bytes a set changed, from its journal; --last takes the\nnewest journal not yet undone"},
    {Command::Codes, "codes", kCodes, "[--json]", "lists the codes Velmora knows, what each names and its family"},
    {Command::Journals, "journals", kJournals, "[--json] [--remove-older-than DAYS]",
     "lists the undo journals: when, the command, how many files, whether\nundone, the path"},
    {Command::Watch, "watch", kWatch, "--for PLAYER [OPTION]... DIR...",
     "Linux: changes each file written or moved into the folders, or into\n"
     "folders made in them later, as set --for PLAYER does, once it has\n"
     "stayed unchanged for the settle time; first goes over what is there\n"
     "as set -r; journals a batch an hour or a thousand changes; ends on\nSIGTERM or SIGINT with status 0"},
};

using Store = std::optional<std::string> (*)(Options&, std::string_view value);

// Each option: its names, what value it takes ("" for none), the commands
// that take it, its help, and where its value goes.
struct Flag {
    const char* Long;
    char Short;
    const char* Value;
    unsigned Commands;
    const char* Help;
    Store Put;
};

std::optional<std::string> PutCode(std::optional<FourCC>& into, std::string_view value)
{
    auto code = ParseCode(value);
    if (auto* why = std::get_if<std::string>(&code))
        return QuotedArgument(value) + ": " + *why;
    into = std::get<FourCC>(code);
    return std::nullopt;
}

std::optional<std::string> PutDays(Options& o, std::string_view value)
{
    unsigned n = 0;
    const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (err != std::errc() || end != value.data() + value.size() || n > 100000)
        return QuotedArgument(value) + ": give a number of days from 0 to 100000";
    o.RemoveOlderThan = n;
    return std::nullopt;
}

std::optional<std::string> PutJobs(Options& o, std::string_view value)
{
    unsigned n = 0;
    const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (err != std::errc() || end != value.data() + value.size() || n < 1 || n > kMostJobs)
        return QuotedArgument(value) + ": give a number of files at once from 1 to 256";
    o.Jobs = n;
    return std::nullopt;
}

// Seconds, as "10" or "0.3".
std::optional<std::string> PutSeconds(double& into, std::string_view value, double least)
{
    double n = 0;
    const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (err != std::errc() || end != value.data() + value.size() || !(n >= least) || n > 86400)
        return QuotedArgument(value) + ": give a number of seconds up to 86400, as 10 or 0.5" +
               (least > 0 ? ", above 0" : "");
    into = n;
    return std::nullopt;
}

std::string PlayerNames(std::string_view between)
{
    std::string names;
    for (const Player& player : Players())
        names += (names.empty() ? "" : std::string(between)) + std::string(player.Name);
    return names;
}

std::optional<std::string> PutPlayer(Options& o, std::string_view value)
{
    o.For = PlayerNamed(value);
    if (!o.For)
        return QuotedArgument(value) + ": the players are " + PlayerNames(", ");
    return std::nullopt;
}

const Flag kFlags[] = {
    {"used", 0, "CODE", kSet,
     "the code the decoder is picked by (AVI: the bitmap's compression;\n"
     "OGM: the stream's subtype; Matroska: the VfW track's bitmap;\n"
     "MP4 and QuickTime: the video sample entries' type)",
     [](Options& o, std::string_view v) { return PutCode(o.Used, v); }},
    {"descr", 0, "CODE", kSet, "the AVI stream header's handler code",
     [](Options& o, std::string_view v) { return PutCode(o.Descr, v); }},
    {"if-used", 0, "CODE", kSet, "change only files whose used code is CODE",
     [](Options& o, std::string_view v) { return PutCode(o.IfUsed, v); }},
    {"if-descr", 0, "CODE", kSet, "change only files whose description code is CODE",
     [](Options& o, std::string_view v) { return PutCode(o.IfDescr, v); }},
    {"for", 0, "PLAYER", kShow | kSet | kWatch,
     "the codes the player wants, file by file: change, right (already\n"
     "so), skip (it cannot play the file whatever its code) or refuse;\nPLAYER is",
     PutPlayer},
    {"summary", 0, "", kShow | kSet,
     "a closing count of the outcomes and of the bytes written and\nthose a remux would write",
     [](Options& o, std::string_view) { return o.Summary = true, std::optional<std::string>(); }},
    {"force", 0, "", kSet | kUndo,
     "set: write a code even where it names another bitstream than the\none the file's first frame shows; undo: "
     "take a journal of another\nuser's",
     [](Options& o, std::string_view) { return o.Force = true, std::optional<std::string>(); }},
    {"thorough", 0, "", kSet,
     "read every sync sample of an MP4 file for parameter sets that\ndiffer, not a spread of 16",
     [](Options& o, std::string_view) { return o.Thorough = true, std::optional<std::string>(); }},
    {"dry-run", 0, "", kSet | kRepair | kUndo, "say what would change; open nothing for writing",
     [](Options& o, std::string_view) { return o.DryRun = true, std::optional<std::string>(); }},
    {"recursive", 'r', "", kBatch,
     "walk folders for files ending in .avi, .ogm, .mkv, .mp4, .m4v,\n.mov, .3gp or .3g2, and HLS or DASH playlists "
     "(.m3u8, .m3u,\n.mpd), each changed with its package",
     [](Options& o, std::string_view) { return o.Recursive = true, std::optional<std::string>(); }},
    {"files-from", 0, "FILE", kBatch, "the names of the files to work on, one a line ('-': standard\ninput)",
     [](Options& o, std::string_view v) { return o.FilesFrom = std::string(v), std::optional<std::string>(); }},
    {"null", '0', "", kBatch, "the names in --files-from end with a NUL byte, not a newline",
     [](Options& o, std::string_view) { return o.NulSeparated = true, std::optional<std::string>(); }},
    {"jobs", 'j', "N", kBatch | kUndo | kWatch, "work on N files at once (1: one after another)", PutJobs},
    {"links", 0, "", kSet | kWatch,
     "change a file found by -r or watch that has other names (hard\nlinks) too, which a change changes under every "
     "name; a file named\nis changed all the same",
     [](Options& o, std::string_view) { return o.Links = true, std::optional<std::string>(); }},
    {"keep-time", 'P', "", kSet, "each file keeps its modification time; undo puts it back too",
     [](Options& o, std::string_view) { return o.KeepTime = true, std::optional<std::string>(); }},
    {"journal", 0, "FILE", kSet | kRepair,
     "set: keep the undo journal in FILE, a new file or a journal (default:\n"
     "a new file in " VELMORA_JOURNAL_PLACE ");\nrepair: look for the file's record in FILE alone",
     [](Options& o, std::string_view v) { return o.Journal = std::string(v), std::optional<std::string>(); }},
    {"no-journal", 0, "", kSet, "keep no undo journal",
     [](Options& o, std::string_view) { return o.NoJournal = true, std::optional<std::string>(); }},
    {"last", 0, "", kUndo, "undo the newest journal in the default place not yet undone",
     [](Options& o, std::string_view) { return o.Last = true, std::optional<std::string>(); }},
    {"code", 0, "CODE", kRepair,
     "write CODE where no journal record explains the damage but CODE\nmakes the checksum fit",
     [](Options& o, std::string_view v) { return PutCode(o.RepairCode, v); }},
    {"settle", 0, "SECONDS", kWatch, "how long a file stays unchanged (size and time) before its change;\ndefault 10",
     [](Options& o, std::string_view v) { return PutSeconds(o.Settle, v, 0); }},
    {"new-only", 0, "", kWatch, "no first pass over the files already there",
     [](Options& o, std::string_view) { return o.NewOnly = true, std::optional<std::string>(); }},
    {"poll", 0, "SECONDS", kWatch,
     "read the folders again at this interval instead of waiting for the\nsystem to tell of changes (network file "
     "systems)",
     [](Options& o, std::string_view v) {
         double seconds = 0;
         auto error = PutSeconds(seconds, v, 0.01);
         if (!error)
             o.Poll = seconds;
         return error;
     }},
    {"remove-older-than", 0, "DAYS", kJournals, "remove the journals begun at least DAYS days ago", PutDays},
    {"json", 0, "", kBatch | kUndo | kCodes | kJournals | kWatch, "one JSON object per line per file",
     [](Options& o, std::string_view) { return o.Json = true, std::optional<std::string>(); }},
    {"quiet", 'q', "", kBatch | kUndo | kWatch, "no progress, and lines for failures only",
     [](Options& o, std::string_view) { return o.Quiet = true, std::optional<std::string>(); }},
};

const CommandRow* CommandNamed(std::string_view word)
{
    for (const CommandRow& row : kCommands)
        if (word == row.Name)
            return &row;
    return nullptr;
}

const CommandRow& RowOf(Command cmd)
{
    for (const CommandRow& row : kCommands)
        if (row.Cmd == cmd)
            return row;
    return kCommands[0];
}

const Flag* FindFlag(std::string_view name, char letter)
{
    for (const Flag& flag : kFlags)
        if ((letter && flag.Short == letter) || (!letter && name == flag.Long))
            return &flag;
    return nullptr;
}

bool TakesValue(const Flag& flag) { return *flag.Value != 0; }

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
        const std::string_view first = argv_[1];
        const CommandRow* row = CommandNamed(first);
        if (!row && first.size() > 1 && first[0] == '-') {
            const auto name = first.substr(first[1] == '-' ? 2 : 1);
            const bool known = FindFlag(name.substr(0, name.find('=')), first[1] == '-' ? 0 : name[0]);
            return UsageError{known ? "a command (show, set, repair, undo, codes, journals, watch) comes before " +
                                          QuotedArgument(first)
                                    : "unknown option " + QuotedArgument(first)};
        }
        if (!row)
            return UsageError{"unknown command " + QuotedArgument(first)};
        options_.Cmd = row->Cmd;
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
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const Flag* flag = FindFlag({}, arg[k]);
            if (!flag)
                return "unknown option -" + std::string(1, arg[k]);
            if (!TakesValue(*flag)) {
                if (auto error = Take(*flag, {}); error)
                    return error;
                continue;
            }
            if (k + 1 < arg.size())
                return Take(*flag, arg.substr(k + 1)); // -j8
            return NextValue(*flag);
        }
        return std::nullopt;
    }

    std::optional<std::string> LongOption(std::string_view body)
    {
        const auto eq = body.find('=');
        const Flag* flag = FindFlag(body.substr(0, eq), 0);
        if (!flag)
            return "unknown option --" + std::string(body.substr(0, eq));
        if (!TakesValue(*flag)) {
            if (eq != std::string_view::npos)
                return "--" + std::string(flag->Long) + " takes no value";
            return Take(*flag, {});
        }
        if (eq != std::string_view::npos)
            return Take(*flag, body.substr(eq + 1));
        return NextValue(*flag);
    }

    std::optional<std::string> NextValue(const Flag& flag)
    {
        if (i_ + 1 >= argc_)
            return "--" + std::string(flag.Long) + " needs " +
                   (flag.Put == PutJobs || flag.Put == PutDays || std::string_view(flag.Value) == "SECONDS"
                        ? "a number"
                        : "a " + std::string(flag.Value));
        return Take(flag, argv_[++i_]);
    }

    std::optional<std::string> Take(const Flag& flag, std::string_view value)
    {
        const CommandRow& row = RowOf(options_.Cmd);
        if (!(flag.Commands & row.Bit))
            return "--" + std::string(flag.Long) + " is not an option of " + row.Name;
        if (auto error = flag.Put(options_, value); error)
            return "--" + std::string(flag.Long) + " " + *error;
        return std::nullopt;
    }

    std::optional<std::string> Problem() const
    {
        const Options& o = options_;
        const std::string name = RowOf(o.Cmd).Name;
        if (o.Cmd == Command::Watch && !o.For)
            return "watch needs --for PLAYER";
        if (o.Cmd == Command::Watch && o.Paths.empty())
            return "watch needs at least one DIR";
        if (o.Cmd == Command::Set && !o.Used && !o.Descr && !o.For)
            return "set needs --used CODE, --descr CODE, both, or --for PLAYER";
        if (o.For && (o.Used || o.Descr))
            return "--for chooses the codes itself; give it without --used and --descr";
        if (o.Journal && o.NoJournal)
            return "--journal and --no-journal contradict each other";
        if (o.NulSeparated && !o.FilesFrom)
            return "-0 reads the names of --files-from; give --files-from FILE";
        if (o.Cmd == Command::Codes || o.Cmd == Command::Journals)
            return o.Paths.empty() ? std::nullopt : std::optional<std::string>(name + " takes no FILE");
        if (o.Cmd == Command::Undo)
            return (o.Last ? o.Paths.empty() : o.Paths.size() == 1)
                       ? std::nullopt
                       : std::optional<std::string>("undo needs one JOURNAL or --last");
        if (o.Paths.empty() && !o.FilesFrom)
            return name + " needs at least one FILE";
        return std::nullopt;
    }

    Parsed Finish()
    {
        if (auto problem = Problem())
            return UsageError{*problem};
        return options_;
    }

    int argc_;
    const char* const* argv_;
    int i_ = 2;
    bool endOfOptions_ = false;
    Options options_;
};

constexpr std::size_t kHelpColumn = 22, kHelpWidth = 79;

// "  --used CODE   the code ...", the help wrapped at word ends into its column.
std::string Row(std::string left, std::string_view help)
{
    std::string text = "  " + left, line;
    text += text.size() + 1 < kHelpColumn ? std::string(kHelpColumn - text.size(), ' ')
                                          : "\n" + std::string(kHelpColumn, ' ');
    std::size_t column = kHelpColumn;
    for (std::size_t at = 0; at < help.size();) {
        const std::size_t end = std::min(help.find_first_of(" \n", at), help.size());
        const std::string_view word = help.substr(at, end - at);
        if (column > kHelpColumn && column + 1 + word.size() > kHelpWidth) {
            text += "\n" + std::string(kHelpColumn, ' ');
            column = kHelpColumn;
        } else if (column > kHelpColumn) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        at = end + 1;
    }
    return text + "\n";
}

std::string CommandsTaking(const Flag& flag)
{
    std::string names;
    for (const CommandRow& row : kCommands)
        if (flag.Commands & row.Bit)
            names += (names.empty() ? "" : ", ") + std::string(row.Name);
    return names;
}

} // namespace

std::string HelpText()
{
    std::string text;
    for (const CommandRow& row : kCommands)
        text += std::string(text.empty() ? "Usage: " : "       ") + "velmora-cli " + row.Name + " " + row.Usage + "\n";
    text += "\nShows or changes, in place, the four-character codes that name the video\n"
            "compression of " +
            ContainerNames() + " files.\n\n";
    for (const CommandRow& row : kCommands)
        text += Row(row.Name, row.Help);
    text += "\n";
    for (const Flag& flag : kFlags) {
        std::string left = flag.Short ? std::string("-") + flag.Short + ", --" : "--";
        left += flag.Long + std::string(TakesValue(flag) ? " " : "") + flag.Value;
        const std::string byDefault = flag.Put == PutJobs     ? "; default: as many as the storage's pace calls for"
                                      : flag.Put == PutPlayer ? " " + PlayerNames(" or ")
                                                              : "";
        text += Row(left, flag.Help + byDefault + " [" + CommandsTaking(flag) + "]");
    }
    text += Row("--help, --version", "this text; the version");
    text += "\nA CODE is 0 to 4 ISO-8859-1 characters, padded with zero bytes: '' is four\n"
            "zero bytes. A FILE whose name begins with a dash comes after \"--\", which\n"
            "ends the options: velmora-cli set --used XVID -- -clip.avi.\n"
            "Exit status: 0 all done, 1 a file was refused or failed, 2 usage error,\n"
            "130 interrupted by SIGINT (Ctrl+C), 143 by SIGTERM, 129 by SIGHUP.\n";
    return text;
}

std::variant<FourCC, std::string> ParseCode(std::string_view text)
{
    const auto parsed = ParseCodeText(text);
    const auto* error = std::get_if<CodeTextError>(&parsed);
    if (!error)
        return std::get<FourCC>(parsed);
    switch (error->Kind) {
    case CodeTextError::NotUtf8:
        return std::string("is not valid UTF-8 text");
    case CodeTextError::NotLatin1:
        return std::string("holds a character outside ISO-8859-1 (Latin-1), which a code byte cannot hold");
    case CodeTextError::TooLong:
        break;
    }
    return std::string("has " + std::to_string(error->Characters) + " characters; a code has at most 4");
}

Parsed ParseArguments(int argc, const char* const argv[]) { return Reader(argc, argv).Read(); }

std::vector<CommandWords> CommandTable()
{
    std::vector<CommandWords> rows;
    for (const CommandRow& row : kCommands)
        rows.push_back({row.Name, row.Usage, row.Help});
    return rows;
}

std::vector<FlagWords> FlagTable()
{
    std::vector<FlagWords> rows;
    for (const Flag& flag : kFlags) {
        FlagWords& row = rows.emplace_back(FlagWords{flag.Long, flag.Short, flag.Value, flag.Help, {}});
        for (const CommandRow& command : kCommands)
            if (flag.Commands & command.Bit)
                row.Commands.push_back(command.Name);
    }
    return rows;
}

std::vector<std::string> OptionValues(std::string_view longName)
{
    std::vector<std::string> values;
    if (const Flag* flag = FindFlag(longName, 0); flag && flag->Put == PutPlayer)
        for (const Player& player : Players())
            values.emplace_back(player.Name);
    return values;
}

} // namespace velmora::cli
