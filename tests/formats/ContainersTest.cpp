// The table of containers against what the project says elsewhere: the
// desktop entry, the metainfo, the man pages and the README list the same
// containers, media types and extensions as the rows do.

#include "formats/Containers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

using namespace velmora;

namespace {

// Gives the whole text of a file named relative to the source tree. A file that does not open is
// recorded as a failure and gives empty text, and the caller still goes on.
std::string Read(const std::string& name)
{
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(in.good() || in.eof()) << name;
    return text.str();
}

// A set, so that a type two rows share counts once and the order of the rows plays no part.
std::set<std::string> TableTypes()
{
    std::set<std::string> types;
    for (const Container& row : Containers())
        types.insert(row.MediaTypes.begin(), row.MediaTypes.end());
    return types;
}

// Collects group 1 of each match, so the pattern needs a capture group. The iterator keeps a
// pointer to the regex, not a copy, so the regex must outlive the loop; a temporary made in the
// call does.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

TEST(Containers, TheDesktopEntryAndMetainfoOfferEveryMediaTypeOfTheTable)
{
    const std::string entry = Read("data/org.velmora.Velmora.desktop");
    std::smatch line;
    ASSERT_TRUE(std::regex_search(entry, line, std::regex("MimeType=([^\n]*)")));
    // A type counts only with its closing semicolon: `a/b;c/d;` gives both, `a/b;c/d` only the
    // first. The sets are compared whole, so a type too many fails as well as one missing.
    EXPECT_EQ(Matches(line[1].str(), std::regex("([^;]+);")), TableTypes());
    EXPECT_EQ(Matches(Read("data/org.velmora.Velmora.metainfo.xml"), std::regex("<mediatype>([^<]+)</mediatype>")),
              TableTypes());
}

TEST(Containers, TheManPagesAndTheReadmeNameEveryContainerAndExtension)
{
    const struct {
        const char* name;
        bool extensions; // the window's page names no extensions
    } docs[] = {{"data/velmora.1", false}, {"data/velmora-cli.1", true}, {"README.md", true}};
    for (const auto& doc : docs) {
        const std::string text = Read(doc.name);
        for (const Container& row : Containers()) {
            EXPECT_NE(text.find(std::string(row.Name)), std::string::npos) << doc.name << " lacks " << row.Name;
            // An empty span for a page that names no extensions, so the check below does not run
            // for it.
            for (std::string_view ext : doc.extensions ? row.Extensions : std::span<const std::string_view>())
                EXPECT_NE(text.find("." + std::string(ext)), std::string::npos) << doc.name << " lacks ." << ext;
        }
    }
}

TEST(Containers, EveryFileGoesToExactlyOneRowAndAviTakesTheRest)
{
    EXPECT_EQ(ContainerFor(std::vector<std::uint8_t>(27, 0)).Format, HeaderFormat::Avi);
    const std::vector<std::uint8_t> ogg{'O', 'g', 'g', 'S', 0, 2};
    EXPECT_EQ(ContainerFor(ogg).Format, HeaderFormat::Ogm);
    EXPECT_EQ(ContainerNames(), "AVI, OGM, Matroska and MP4");
    EXPECT_TRUE(HasContainerExtension("a.MKV"));
    // A name without a dot has no extension, and only the last extension counts: `a.mkv.part` ends
    // in `part`.
    EXPECT_FALSE(HasContainerExtension("mkv"));
    EXPECT_FALSE(HasContainerExtension("a.mkv.part"));
}

} // namespace
