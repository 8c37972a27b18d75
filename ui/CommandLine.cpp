#include "CommandLine.h"

#include "Translations.h"

#include <QString>

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kContext = "CommandLine";

QString Text(const char* source) { return Translated(kContext, source); }

void Print(std::FILE* stream, const QString& text) { std::fprintf(stream, "%s\n", text.toLocal8Bit().constData()); }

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
            return {TCommandLine::TAction::Help, {}, {}};
        } else if (options && arg == "--version") {
            return {TCommandLine::TAction::Version, {}, {}};
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return {TCommandLine::TAction::Unknown, {}, std::string(arg)};
        } else if (line.File) {
            line.Action = TCommandLine::TAction::Several;
        } else {
            line.File = std::string(arg);
        }
    }
    return line;
}

int AnswerCommandLine(const TCommandLine& line)
{
    const QString usage = Text(QT_TRANSLATE_NOOP("CommandLine", "Usage: velmora [FILE]"));
    switch (line.Action) {
    case TCommandLine::TAction::Help:
        Print(stdout,
              usage + "\n\n" +
                  Text(QT_TRANSLATE_NOOP(
                      "CommandLine", "Opens the window that changes the video codes (FourCC) in the "
                                     "header of an AVI, OGM, Matroska or MP4 file,\nwith FILE loaded when it is given."
                                     "\n\n  --help     show this text\n  --version  show the version\n\n"
                                     "velmora-cli changes the codes of many files at once.")));
        return 0;
    case TCommandLine::TAction::Version:
        Print(stdout, QString("velmora %1").arg(VELMORA_VERSION));
        return 0;
    case TCommandLine::TAction::Several:
        Print(stderr, Text(QT_TRANSLATE_NOOP("CommandLine", "velmora: the window works on one file; velmora-cli "
                                                            "changes the codes of many.")) +
                          "\n" + usage);
        return 2;
    case TCommandLine::TAction::Unknown:
        Print(stderr, Text(QT_TRANSLATE_NOOP("CommandLine", "velmora: unknown option \"%1\"."))
                              .arg(QString::fromLocal8Bit(line.Option.c_str())) +
                          "\n" + usage);
        return 2;
    case TCommandLine::TAction::Run:
        break;
    }
    return 0;
}
