#include "Completion.h"

#include "Options.h"
#include "formats/Containers.h"
#include "packages/Playlist.h"
#include "players/Players.h"
#include "stream/KnownCodes.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace velmora::cli {

namespace {

using Words = std::vector<std::string>;

std::string Joined(const Words& words, std::string_view between)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : std::string(between)) + word;
    return text;
}

std::string InCase(std::string text, int (*change)(int))
{
    for (char& c : text)
        c = char(change(static_cast<unsigned char>(c)));
    return text;
}

// The codes a shell can offer as they are: four letters or digits, as the
// table keeps them and in small letters, which MP4 files use.
Words Codes()
{
    Words codes;
    for (const CodeRow& row : CodeTable()) {
        const std::string text = CodeToText(row.Code);
        if (text.size() != 4 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); }))
            continue;
        for (const std::string& spelling : {text, InCase(text, std::tolower)})
            if (std::find(codes.begin(), codes.end(), spelling) == codes.end())
                codes.push_back(spelling);
    }
    return codes;
}

Words PlayerNames()
{
    Words names;
    for (const Player& player : Players())
        names.emplace_back(player.Name);
    return names;
}

// The containers' and the playlists', in small letters, and for the shells
// that match case, in capitals too.
Words Extensions(bool capitals)
{
    Words extensions;
    const auto add = [&](std::string_view ext) {
        extensions.emplace_back(ext);
        if (capitals)
            extensions.push_back(InCase(std::string(ext), std::toupper));
    };
    for (const Container& row : Containers())
        for (std::string_view ext : row.Extensions)
            add(ext);
    for (std::string_view ext : PlaylistExtensions)
        add(ext);
    return extensions;
}

// What a command's other arguments are: media files, a journal, nothing, or folders.
enum class Arguments { Media, AnyFile, None, Folder };

Arguments ArgumentsOf(const CommandWords& row)
{
    if (row.Usage.find("DIR") != std::string_view::npos)
        return Arguments::Folder;
    if (row.Usage.find("FILE") != std::string_view::npos)
        return Arguments::Media;
    return row.Usage.find("JOURNAL") != std::string_view::npos ? Arguments::AnyFile : Arguments::None;
}

Words CommandNames()
{
    Words names;
    for (const CommandWords& row : CommandTable())
        names.emplace_back(row.Name);
    return names;
}

// What an option's value is completed from.
enum class ValueKind { None, Code, Player, File, Other };

ValueKind KindOf(const FlagWords& flag)
{
    if (flag.Value.empty())
        return ValueKind::None;
    if (flag.Value == "CODE")
        return ValueKind::Code;
    if (!OptionValues(flag.Long).empty())
        return ValueKind::Player;
    if (flag.Value == "FILE" || flag.Value == "JOURNAL")
        return ValueKind::File;
    return ValueKind::Other;
}

// "--used --descr", or with the short names too: "-r --recursive".
Words Spellings(const FlagWords& flag)
{
    Words names;
    if (flag.Short)
        names.push_back(std::string("-") + flag.Short);
    names.push_back("--" + std::string(flag.Long));
    return names;
}

Words SpellingsOf(ValueKind kind)
{
    Words names;
    for (const FlagWords& flag : FlagTable())
        if (KindOf(flag) == kind)
            for (std::string& name : Spellings(flag))
                names.push_back(std::move(name));
    return names;
}

Words OptionsOf(std::string_view command)
{
    Words names = {"--help"};
    for (const FlagWords& flag : FlagTable())
        if (std::find(flag.Commands.begin(), flag.Commands.end(), command) != flag.Commands.end())
            for (std::string& name : Spellings(flag))
                names.push_back(std::move(name));
    return names;
}

// A help text on one line and quoted for single quotes, for the shells that
// show one beside each word.
std::string OneLine(std::string_view help)
{
    std::string quoted;
    for (char c : help)
        quoted += c == '\n' ? std::string(" ") : c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted;
}

std::string Bash()
{
    std::string text = "# bash completion for velmora-cli, made from its table of options\n"
                       "_velmora_cli()\n{\n"
                       "    local cur prev words cword\n"
                       "    if declare -F _init_completion >/dev/null; then\n"
                       "        _init_completion || return\n"
                       "    else\n"
                       "        words=(\"${COMP_WORDS[@]}\") cword=$COMP_CWORD\n"
                       "        cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                       "    fi\n"
                       "    if ((cword == 1)); then\n"
                       "        COMPREPLY=($(compgen -W '" +
                       Joined(CommandNames(), " ") +
                       " --help --version' -- \"$cur\"))\n"
                       "        return\n"
                       "    fi\n"
                       "    case $prev in\n";
    const struct {
        ValueKind Kind;
        std::string Reply;
    } values[] = {
        {ValueKind::Code, "COMPREPLY=($(compgen -W '" + Joined(Codes(), " ") + "' -- \"$cur\"))"},
        {ValueKind::Player, "COMPREPLY=($(compgen -W '" + Joined(PlayerNames(), " ") + "' -- \"$cur\"))"},
        {ValueKind::File, "COMPREPLY=($(compgen -f -- \"$cur\"))"},
        {ValueKind::Other, "COMPREPLY=()"},
    };
    for (const auto& value : values)
        if (const Words names = SpellingsOf(value.Kind); !names.empty())
            text += "        " + Joined(names, "|") + ")\n            " + value.Reply +
                    "\n            return\n"
                    "            ;;\n";
    const std::string media =
        "$(compgen -d -- \"$cur\") $(compgen -f -X '!*.@(" + Joined(Extensions(true), "|") + ")' -- \"$cur\")";
    const std::string reply[] = {media, "$(compgen -f -- \"$cur\")", ""};
    text += "    esac\n    local opts files\n    case ${words[1]} in\n";
    for (const CommandWords& row : CommandTable())
        text += "        " + std::string(row.Name) + ") opts='" + Joined(OptionsOf(row.Name), " ") +
                "' files=" + std::to_string(int(ArgumentsOf(row))) + " ;;\n";
    text += "    esac\n"
            "    if [[ $cur == -* ]]; then\n"
            "        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
            "        return\n"
            "    fi\n"
            "    local IFS=$'\\n'\n"
            "    case $files in\n"
            "        0) COMPREPLY=(" +
            reply[0] +
            ") ;;\n"
            "        1) COMPREPLY=(" +
            reply[1] +
            ") ;;\n"
            "        3) COMPREPLY=($(compgen -d -- \"$cur\")) ;;\n"
            "        *) COMPREPLY=() ;;\n"
            "    esac\n"
            "}\n"
            "shopt -s extglob\n"
            "complete -o filenames -F _velmora_cli velmora-cli\n";
    return text;
}

std::string Zsh()
{
    std::string text = "#compdef velmora-cli\n# zsh completion for velmora-cli, made from its table of options\n\n"
                       "_velmora_cli() {\n"
                       "  if (( CURRENT == 2 )); then\n"
                       "    local -a commands\n"
                       "    commands=(\n";
    for (const CommandWords& row : CommandTable())
        text += "      '" + std::string(row.Name) + ":" + OneLine(row.Help) + "'\n";
    text += "    )\n    _describe command commands\n    return\n  fi\n  case $words[CURRENT-1] in\n";
    const struct {
        ValueKind Kind;
        std::string Reply;
    } values[] = {
        {ValueKind::Code, "compadd -- " + Joined(Codes(), " ")},
        {ValueKind::Player, "compadd -- " + Joined(PlayerNames(), " ")},
        {ValueKind::File, "_files"},
        {ValueKind::Other, ":"},
    };
    for (const auto& value : values)
        if (const Words names = SpellingsOf(value.Kind); !names.empty())
            text += "    " + Joined(names, "|") + ") " + value.Reply + "; return ;;\n";
    const std::string files[] = {"_files -g '(#i)*.(" + Joined(Extensions(false), "|") + ")'", "_files", ":",
                                 "_files -/"};
    text += "  esac\n  local -a opts\n  local files\n  case $words[2] in\n";
    for (const CommandWords& row : CommandTable())
        text += "    " + std::string(row.Name) + ") opts=(" + Joined(OptionsOf(row.Name), " ") + ") files=\"" +
                files[int(ArgumentsOf(row))] + "\" ;;\n";
    text += "  esac\n"
            "  if [[ $PREFIX == -* ]]; then\n"
            "    compadd -- $opts\n"
            "    return\n"
            "  fi\n"
            "  eval $files\n"
            "}\n\n"
            "_velmora_cli \"$@\"\n";
    return text;
}

std::string Fish()
{
    std::string text = "# fish completion for velmora-cli, made from its table of options\n"
                       "complete -c velmora-cli -f\n";
    for (const CommandWords& row : CommandTable())
        text += "complete -c velmora-cli -n __fish_use_subcommand -a " + std::string(row.Name) + " -d '" +
                OneLine(row.Help) + "'\n";
    for (const FlagWords& flag : FlagTable()) {
        Words commands;
        for (std::string_view command : flag.Commands)
            commands.emplace_back(command);
        text += "complete -c velmora-cli -n '__fish_seen_subcommand_from " + Joined(commands, " ") + "' -l " +
                std::string(flag.Long);
        if (flag.Short)
            text += std::string(" -s ") + flag.Short;
        switch (KindOf(flag)) {
        case ValueKind::Code:
            text += " -x -a '" + Joined(Codes(), " ") + "'";
            break;
        case ValueKind::Player:
            text += " -x -a '" + Joined(PlayerNames(), " ") + "'";
            break;
        case ValueKind::File:
            text += " -r -F";
            break;
        case ValueKind::Other:
            text += " -x";
            break;
        case ValueKind::None:
            break;
        }
        text += " -d '" + OneLine(flag.Help) + "'\n";
    }
    Words suffixes, media, journal, folders;
    for (const std::string& ext : Extensions(false))
        suffixes.push_back("." + ext);
    for (const CommandWords& row : CommandTable())
        if (ArgumentsOf(row) == Arguments::Media)
            media.emplace_back(row.Name);
        else if (ArgumentsOf(row) == Arguments::AnyFile)
            journal.emplace_back(row.Name);
        else if (ArgumentsOf(row) == Arguments::Folder)
            folders.emplace_back(row.Name);
    text += "complete -c velmora-cli -n '__fish_seen_subcommand_from " + Joined(media, " ") +
            "' -a '(__fish_complete_suffix " + Joined(suffixes, " ") + ")'\n";
    if (!journal.empty())
        text += "complete -c velmora-cli -n '__fish_seen_subcommand_from " + Joined(journal, " ") + "' -F\n";
    if (!folders.empty())
        text += "complete -c velmora-cli -n '__fish_seen_subcommand_from " + Joined(folders, " ") +
                "' -a '(__fish_complete_directories)'\n";
    return text;
}

} // namespace

std::optional<std::string> CompletionScript(std::string_view shell)
{
    if (shell == "bash")
        return Bash();
    if (shell == "zsh")
        return Zsh();
    if (shell == "fish")
        return Fish();
    return std::nullopt;
}

} // namespace velmora::cli
