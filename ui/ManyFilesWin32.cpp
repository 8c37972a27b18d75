// The window for many files is not yet drawn by the Win32 face: given
// several files or a folder, the window says what does that instead, and a
// program started for them alone ends.

#include "ManyFiles.h"

#include "Forms.h"
#include "SentenceText.h"
#include "Unit1.h"

#include <windows.h>

void OpenManyFilesWindow(const std::vector<std::string>&, const std::optional<std::string>&)
{
    ShowErrorMessage(SentenceText::Of(velmora::Say(velmora::SentenceId::ManyFilesNotOnWindows)));
    if (!Form1)
        PostQuitMessage(1);
}
