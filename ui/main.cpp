#include "CommandLine.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    // Answered before any display is needed.
    const TCommandLine line = ParseCommandLine(argc, argv);
    if (line.Action != TCommandLine::TAction::Run)
        return AnswerCommandLine(line);
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    if (line.File)
        Form1->OpenFileWhenShown(*line.File);
    return application.Run();
}
