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
        return Translated(velmora::SentenceContext, velmora::EnglishTemplate(id));
    }
    std::string Name(const std::string& path) const override { return ShownPath(path); }
};

} // namespace

std::string SentenceText::Of(const velmora::Failure& failure)
{
    return velmora::FailureMessage(failure, WindowLanguage{});
}

std::string SentenceText::Of(const velmora::Sentence& words) { return velmora::Render(words, WindowLanguage{}); }
