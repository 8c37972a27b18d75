/*
 * Sends the parsed arguments to one of three ends: a printed answer, the many-files window or the
 * single-file form.
 */
#include "Start.h"

#include "CommandLine.h"
#include "ManyFiles.h"
#include "Unit1.h"

int RunWindowProgram(int argc, char** argv)
{
    // Answered before any display is needed.
    const TCommandLine line = ParseCommandLine(argc, argv);
    if (line.Action != TCommandLine::TAction::Run)
        return AnswerCommandLine(line);
    TApplication application(argc, argv);
    if (line.ForManyFiles()) {
        OpenManyFilesWindow(line.Files, line.Player);
        return application.Run();
    }
    application.CreateForm(Form1);
    // Only the first file is taken, and it loads after the form shows.
    if (!line.Files.empty())
        Form1->OpenFileWhenShown(line.Files.front());
    return application.Run();
}
