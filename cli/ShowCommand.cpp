// show: the format and the codes of each file, read without opening it for writing.

#include "Commands.h"
#include "Containers.h"
#include "Json.h"
#include "Patch.h"
#include "Text.h"

namespace velmora::cli {

namespace {

std::string CodeWords(const char* field, const std::optional<FourCC>& code, bool isHandler)
{
    if (!code)
        return std::string(field) + " not present";
    std::string words = std::string(field) + " " + ShowCode(*code);
    if (const auto meaning = FieldMeaning(*code, isHandler))
        words += " (" + std::string(*meaning) + ")";
    return words;
}

// A container with both fields shows both, the used one even when absent; the others only the used code.
std::string TextLine(const std::string& path, const HeaderCodes& codes)
{
    std::string line = ShowName(path) + ": " + FormatName(codes) + ", " + CodeWords("used", codes.Used, false);
    if (ContainerOf(codes.Format).HasDescr)
        line += ", " + CodeWords("descr", codes.Descr, true);
    return line;
}

std::string JsonLine(const std::string& path, const HeaderCodes& codes)
{
    return JsonObject()
        .Text("path", path)
        .Text("format", FormatName(codes))
        .Raw("used", JsonCode(codes.Used, false))
        .Raw("descr", JsonCode(codes.Descr, true))
        .Done();
}

} // namespace

void ShowFile(const FilePlace& place, Context& context)
{
    const std::string& path = place.Shown;
    const auto codes = Inspect(place);
    if (!codes) {
        RefuseFile(path, codes.Error(), context);
        return;
    }
    context.Out.Good(TextLine(path, *codes), JsonLine(path, *codes));
    context.Counts.Add("shown");
}

} // namespace velmora::cli
