#include "SentenceText.h"

#include "FileNames.h"
#include "Translations.h"

namespace {

// Each template translated under the core's context, the English text as
// the source; a parameter is translated only where it is a template itself.
class WindowLanguage final : public velmora::SentenceLanguage {
public:
    std::string Template(velmora::SentenceId id) const override
    {
        return Translated(velmora::SentenceContext, velmora::EnglishTemplate(id)).toStdString();
    }
    std::string Name(const std::string& path) const override { return ShownPath(path).toStdString(); }
};

} // namespace

QString SentenceText::Of(const velmora::Failure& failure)
{
    return QString::fromStdString(velmora::FailureMessage(failure, WindowLanguage{}));
}

QString SentenceText::Of(const velmora::Sentence& words)
{
    return QString::fromStdString(velmora::Render(words, WindowLanguage{}));
}
