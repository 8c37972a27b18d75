// show: the format and the codes of each file, read without opening it for writing.

#include "Commands.h"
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

// AVI shows both fields, the used one even when absent; OGM and Matroska have only the used code.
std::string TextLine(const std::string& path, const HeaderCodes& codes)
{
    std::string line = ShowName(path) + ": " + FormatName(codes.Format) + ", " + CodeWords("used", codes.Used, false);
    if (codes.Format == HeaderFormat::Avi)
        line += ", " + CodeWords("descr", codes.Descr, true);
    return line;
}

std::string JsonLine(const std::string& path, const HeaderCodes& codes)
{
    return JsonObject()
        .Text("path", path)
        .Text("format", FormatName(codes.Format))
        .Raw("used", JsonCode(codes.Used, false))
        .Raw("descr", JsonCode(codes.Descr, true))
        .Done();
}

} // namespace

void ShowFile(const std::string& path, Context& context)
{
    const auto codes = Inspect(path);
    if (!codes) {
        RefuseFile(path, codes.Error(), context);
        return;
    }
    context.Out.Good(TextLine(path, *codes), JsonLine(path, *codes));
    context.Counts.Add("shown");
}

void RefuseFile(const std::string& path, const Failure& failure, Context& context)
{
    context.Out.Failed(path, failure, context.Opts.Cmd != Command::Show && !context.Opts.DryRun);
    context.Counts.Add(failure.Changed ? "failed" : "refused");
}

Summary SummaryFor(const Options& options)
{
    switch (options.Cmd) {
    case Command::Show:
        return {"shown", "refused"};
    case Command::Set:
        return options.DryRun ? Summary{"would change", "unchanged", "skipped", "refused"}
                              : Summary{"changed", "unchanged", "skipped", "refused", "failed"};
    case Command::Repair:
        return options.DryRun ? Summary{"would repair", "nothing to repair", "refused"}
                              : Summary{"repaired", "nothing to repair", "refused", "failed"};
    case Command::Undo:
        return options.DryRun ? Summary{"would undo", "unchanged", "refused", "unreadable lines"}
                              : Summary{"undone", "unchanged", "refused", "failed", "unreadable lines"};
    case Command::Codes:
        break;
    }
    return {"done"};
}

} // namespace velmora::cli
