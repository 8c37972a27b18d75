// The failure words: the English of every template as the front ends print
// it, parameters put in once and never searched again, and the whole text of
// a message box.

#include "Sentences.h"
#include "Result.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <system_error>

using namespace velmora;

namespace {

TEST(Sentences, TheSystemsErrorsReadAsTheCLibraryWordsThem)
{
    // velmora-cli printed strerror's words before the errors had templates.
    for (int err = 1; err < 134; ++err)
        EXPECT_EQ(Render(ErrnoSentence(err)), std::generic_category().message(err)) << err;
}

TEST(Sentences, EachTemplateIsOneSourceTextWithItsParametersNumberedFromOne)
{
    std::set<std::string> seen;
    for (const SentenceTemplate& row : SentenceTemplates()) {
        const std::string text = row.English;
        EXPECT_TRUE(seen.insert(text).second) << text; // a translation is found by its text
        int highest = 0;
        for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
            highest = std::max(highest, text[at + 1] - '0');
        for (int n = 1; n <= highest; ++n)
            EXPECT_NE(text.find("%" + std::to_string(n)), std::string::npos) << text;
    }
}

// Names in brackets, templates as their ids: what a front end with its own
// words would show.
class Marked final : public SentenceLanguage {
public:
    std::string Template(SentenceId id) const override
    {
        return id == SentenceId::ReasonIs ? "<%1>" : SentenceLanguage::Template(id);
    }
    std::string Name(const std::string& path) const override { return "[" + path + "]"; }
};

TEST(Sentences, ParametersGoInOnceAndThroughTheFrontEndsWords)
{
    const Sentence code = Say(SentenceId::NotLatin1, {Literal("%1%2")});
    EXPECT_EQ(Render(code), "The code \"%1%2\" has a character that a code cannot hold: only ISO-8859-1 (Latin-1) "
                            "characters can be stored.");
    const Sentence nested =
        Say(SentenceId::ItIsOther, {Say(SentenceId::IsPng), Say(SentenceId::AndList, {Literal("A, B"), Literal("C")})});
    EXPECT_EQ(Render(nested), "It is a PNG image; Velmora changes the codes of A, B and C files only.");
    EXPECT_EQ(Render(Say(SentenceId::HeadOpen, {FileName("/a/%1.avi")}), Marked{}), "Could not open \"[/a/%1.avi]\".");
    EXPECT_EQ(Render(Say(SentenceId::ReasonIs, {Say(SentenceId::ErrAccess)}), Marked{}), "<Permission denied>");
    // A parameter the failure did not give stays as the template has it.
    EXPECT_EQ(Render(Say(SentenceId::AndList, {Literal("A")})), "A and %2");
    // A long name keeps its start and its end, and no character is cut in two.
    const std::string deep = "/start" + std::string(143, 'a') + "\xC3\xA9" + std::string(2000, 'b') + "\xC3\xA9" +
                             std::string(131, 'c') + "/end.avi";
    const std::string shown = Render(Say(SentenceId::HeadOpen, {FileName(deep)}));
    EXPECT_LT(shown.size(), 340u);
    EXPECT_NE(shown.find("\"/start" + std::string(143, 'a') + "\u2026" + std::string(131, 'c') + "/end.avi\""),
              std::string::npos)
        << shown;
}

TEST(Sentences, AMessageBoxHasItsHeadlineItsReasonAndWhetherTheFileChanged)
{
    const struct {
        Failure failure;
        const char* text;
    } cases[] = {
        {During(SystemFail(FailureKind::NoAccess, ErrnoSentence(EACCES)), FailureStep::Open, "/a/b.avi"),
         "Could not open \"/a/b.avi\".\n\nThe reason: Permission denied.\n\nThe file has not been modified."},
        {During(Fail(FailureKind::Changed, Say(SentenceId::WrittenByOther)), FailureStep::Check, "b.avi"),
         "\"b.avi\" changed since it was opened, so the codes were not applied.\n\nAnother program wrote to it. "
         "Open it again to see its codes.\n\nThe file has not been modified."},
        {During(
             Fail(FailureKind::IoError,
                  Say(SentenceId::NotConfirmed, {ReasonSentence(SystemFail(FailureKind::IoError, ErrnoSentence(EIO)))}),
                  true),
             FailureStep::Write, "b.avi"),
         "Could not write \"b.avi\".\n\nThe system could not confirm that the new header reached the disk. The "
         "reason: Input/output error.\n\nThe file may be damaged: it may hold only part of the new header."},
        {Fail(FailureKind::NotLoaded, Say(SentenceId::NoFileOpen)),
         "No file is open.\n\nThe file has not been modified."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureMessage(c.failure), c.text);
    EXPECT_EQ(ReasonOf(cases[0].failure), "Permission denied");
}

} // namespace
