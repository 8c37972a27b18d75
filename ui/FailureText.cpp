#include "FailureText.h"

#include "FileNames.h"
#include "Translations.h"

namespace {

// Each template translated under the core's context, the English text as
// the source; a parameter is translated only where it is a template itself.
class WindowWording final : public velmora::Wording {
public:
    std::string Template(velmora::WordsId id) const override
    {
        return Translated(velmora::WordsContext, velmora::EnglishTemplate(id)).toStdString();
    }
    std::string Name(const std::string& path) const override { return ShownPath(path).toStdString(); }
};

} // namespace

QString FailureText::Of(const velmora::Failure& failure)
{
    return QString::fromStdString(velmora::FailureMessage(failure, WindowWording{}));
}

QString FailureText::Of(const velmora::Words& words)
{
    return QString::fromStdString(velmora::Render(words, WindowWording{}));
}
