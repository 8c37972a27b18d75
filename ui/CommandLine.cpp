#include "CommandLine.h"

#include "Forms.h"
#include "Translations.h"

#include "packages/Playlist.h"
#include "players/Players.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kContext = "CommandLine";

std::string Text(const char* source) { return Translated(kContext, source); }

// "apple or divx", from the players table.
std::string PlayerNames()
{
    std::vector<std::string> names;
    for (const velmora::Player& player : velmora::Players())
        names.emplace_back(player.Name);
    const std::string last = names.back();
    names.pop_back();
    return names.empty() ? last : Joined(names, ", ") + " " + Text(QT_TRANSLATE_NOOP("CommandLine", "or")) + " " + last;
}

void Print(std::FILE* stream, const std::string& text) { std::fprintf(stream, "%s\n", text.c_str()); }

} // namespace

TCommandLine ParseCommandLine(int argc, char** argv)
{
    TCommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            return {TCommandLine::TAction::Help, {}, {}, {}};
        } else if (options && arg == "--version") {
            return {TCommandLine::TAction::Version, {}, {}, {}};
        } else if (options && (arg == "--for" || arg.starts_with("--for="))) {
            const bool joined = arg.starts_with("--for=");
            if (!joined && i + 1 >= argc)
                return {TCommandLine::TAction::NeedsValue, {}, {}, "--for"};
            const std::string name(joined ? arg.substr(6) : std::string_view(argv[++i]));
            if (!velmora::PlayerNamed(name))
                return {TCommandLine::TAction::UnknownPlayer, {}, {}, name};
            line.Player = name;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return {TCommandLine::TAction::Unknown, {}, {}, std::string(arg)};
        } else {
            line.Files.emplace_back(arg);
        }
    }
    return line;
}

bool TCommandLine::ForManyFiles() const
{
    // A playlist is a package: its files are changed together, in the window for many files.
    if (Player || Files.size() > 1 || (Files.size() == 1 && velmora::IsPlaylistName(Files.front())))
        return true;
    std::error_code error;
    const std::u8string name(Files.empty() ? std::u8string()
                                           : std::u8string(Files.front().begin(), Files.front().end()));
    return Files.size() == 1 && std::filesystem::is_directory(std::filesystem::path(name), error);
}

int AnswerCommandLine(const TCommandLine& line)
{
    const std::string usage = Text(QT_TRANSLATE_NOOP("CommandLine", "Usage: velmora [--for PLAYER] [FILE|FOLDER]..."));
    switch (line.Action) {
    case TCommandLine::TAction::Help:
        Print(stdout,
              usage + "\n\n" +
                  Fill(Text(QT_TRANSLATE_NOOP(
                           "CommandLine",
                           "Opens the window that changes the video codes (FourCC) in the "
                           "header of an AVI, OGM, Matroska or MP4 file,\nwith FILE loaded when it is given. "
                           "Several files, or a folder, open the window for\nmany files, which lists each with what "
                           "it becomes for the player chosen.\n\n"
                           "  --for PLAYER  the many-files window's choice: %1\n"
                           "  --help        show this text\n  --version     show the version\n\n"
                           "velmora-cli changes the codes of many files from a terminal.")),
                       {PlayerNames()}));
        return 0;
    case TCommandLine::TAction::Version:
        Print(stdout, std::string("velmora ") + VELMORA_VERSION);
        return 0;
    case TCommandLine::TAction::UnknownPlayer:
        Print(stderr, Fill(Text(QT_TRANSLATE_NOOP("CommandLine", "velmora: --for takes %1, not \"%2\".")),
                           {PlayerNames(), line.Option}) +
                          "\n" + usage);
        return 2;
    case TCommandLine::TAction::NeedsValue:
        Print(stderr,
              Fill(Text(QT_TRANSLATE_NOOP("CommandLine", "velmora: --for needs a player: %1.")), {PlayerNames()}) +
                  "\n" + usage);
        return 2;
    case TCommandLine::TAction::Unknown:
        Print(stderr, Fill(Text(QT_TRANSLATE_NOOP("CommandLine", "velmora: unknown option \"%1\".")), {line.Option}) +
                          "\n" + usage);
        return 2;
    case TCommandLine::TAction::Run:
        break;
    }
    return 0;
}
