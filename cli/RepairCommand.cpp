// repair: says what it will write, then writes the code or the checksums
// around it (an OGM video header page's, a Matroska track's CRC-32 elements)
// through the core's repair, as the newest journal record of the file says.

#include "Commands.h"
#include "Json.h"
#include "Text.h"
#include "flows/Repair.h"

#include <cstdio>

namespace velmora::cli {

namespace {

std::string Hex32(std::uint32_t value)
{
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

FourCC CodeIn(const std::vector<std::uint8_t>& header, const RepairPlan& plan)
{
    return CodeAt(header, plan.Layout.Used->Offset);
}

bool PutsCodeBack(const RepairPlan& plan) { return plan.Mend == MendKind::CodePutBack; }
bool Completes(const RepairPlan& plan) { return plan.Mend == MendKind::ChangeCompleted; }

// The runs of the newest record of the file in the journals, as the torn-write rule takes them.
std::vector<RunChange> NewestRecord(const std::vector<JournalEntry>* records, const FileIdentity& identity)
{
    if (!records)
        return {};
    for (auto it = records->rbegin(); it != records->rend(); ++it)
        if (it->Identity.SameFileAs(identity) && it->Identity.Size == identity.Size)
            return it->Runs;
    return {};
}

std::string PlanWords(const RepairPlan& plan)
{
    const std::string page = plan.Kind == ChecksumKind::OggPage
                                 ? "the Ogg page at offset " + std::to_string(plan.PageOffset)
                                 : "the track header under the CRC-32 at offset " + std::to_string(plan.ChecksumOffset);
    if (Completes(plan))
        return page + " holds a change to " + ShowCode(CodeIn(plan.Mended, plan)) +
               " that was cut short, as its journal record shows; the change is to be completed";
    if (PutsCodeBack(plan))
        return page + " holds the code " + ShowCode(CodeIn(plan.Header, plan)) + " but its checksum " +
               Hex32(plan.Stored) + " was made for " + ShowCode(CodeIn(plan.Mended, plan)) +
               ", a change cut short; that code is to be written back at offset " +
               std::to_string(plan.Layout.Used->Offset);
    return page + " holds the checksum " + Hex32(plan.Stored) + " but its bytes give " + Hex32(plan.Computed) +
           "; the 4 checksum bytes at offset " + std::to_string(plan.ChecksumOffset) + " are to be written";
}

std::string DoneWords(const RepairPlan& plan)
{
    if (PutsCodeBack(plan) || Completes(plan))
        return "code " + ShowCode(CodeIn(plan.Header, plan)) + " -> " + ShowCode(CodeIn(plan.Mended, plan));
    return "checksum " + Hex32(plan.Stored) + " -> " + Hex32(plan.Computed);
}

std::string JsonLine(const std::string& path, const RepairPlan& plan, const char* action)
{
    JsonObject object;
    object.Text("path", path).Text("format", FormatName(plan.Format)).Text("action", action);
    if (plan.Needed && plan.Kind == ChecksumKind::OggPage)
        object.Number("page_offset", plan.PageOffset);
    if (plan.Needed)
        object.Number("checksum_offset", plan.ChecksumOffset)
            .Text("stored", Hex32(plan.Stored))
            .Text("computed", Hex32(plan.Computed));
    if (plan.Needed && (PutsCodeBack(plan) || Completes(plan)))
        object.Text("code_hex", CodeHex(CodeIn(plan.Header, plan)))
            .Text("put_back_hex", CodeHex(CodeIn(plan.Mended, plan)));
    return object.Done();
}

} // namespace

void RepairFile(const FilePlace& place, Context& context)
{
    const std::string& path = place.Shown;
    RepairBasis basis;
    basis.Record = [records = context.Records](const FileIdentity& id) { return NewestRecord(records, id); };
    basis.Code = context.Opts.RepairCode;
    const auto plan = PlanRepair(place, basis);
    if (!plan) {
        RefuseFile(path, plan.Error(), context);
        return;
    }
    const std::string name = ShowName(path);
    if (!plan->Needed) {
        context.Out.Good(name + ": nothing to repair (its header opens as it is)",
                         JsonLine(path, *plan, "nothing to repair"));
        context.Counts.Add("nothing to repair");
        return;
    }
    if (context.Opts.DryRun) {
        context.Out.Good(name + ": would repair: " + PlanWords(*plan), JsonLine(path, *plan, "would repair"));
        context.Counts.Add("would repair");
        return;
    }
    if (!context.Out.Json())
        context.Out.Good(name + ": " + PlanWords(*plan), "");
    if (auto repaired = Repair(place, *plan, basis); !repaired) {
        RefuseFile(path, repaired.Error(), context);
        return;
    }
    context.Out.Good(name + ": repaired: " + DoneWords(*plan), JsonLine(path, *plan, "repaired"));
    context.Counts.Add("repaired");
}

} // namespace velmora::cli
