#include "CommandLine.h"
#include "ManyFilesWindow.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    // Answered before any display is needed.
    const TCommandLine line = ParseCommandLine(argc, argv);
    if (line.Action != TCommandLine::TAction::Run)
        return AnswerCommandLine(line);
    TApplication application(argc, argv);
    if (line.ForManyFiles()) {
        ManyFilesWindow window(line.Files, line.Player);
        window.show();
        return application.Run();
    }
    application.CreateForm(Form1);
    if (!line.Files.empty())
        Form1->OpenFileWhenShown(line.Files.front());
    return application.Run();
}
