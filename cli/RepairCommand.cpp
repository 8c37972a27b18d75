// repair: says what it will write, then writes the four checksum bytes of an
// OGM video header page through the core's repair.

#include "Commands.h"
#include "Json.h"
#include "Repair.h"
#include "Text.h"

#include <cstdio>

namespace velmora::cli {

namespace {

std::string Hex32(std::uint32_t value)
{
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

std::string PlanWords(const RepairPlan& plan)
{
    return "the Ogg page at offset " + std::to_string(plan.Layout.PageOffset) + " holds the checksum " +
           Hex32(plan.Stored) + " but its bytes give " + Hex32(plan.Computed) + "; the 4 checksum bytes at offset " +
           std::to_string(plan.ChecksumOffset) + " are to be written";
}

std::string JsonLine(const std::string& path, const RepairPlan& plan, const char* action)
{
    JsonObject object;
    object.Text("path", path).Text("format", FormatName(plan.Format)).Text("action", action);
    if (plan.Needed)
        object.Number("page_offset", plan.Layout.PageOffset)
            .Text("stored", Hex32(plan.Stored))
            .Text("computed", Hex32(plan.Computed));
    return object.Done();
}

} // namespace

void RepairFile(const FilePlace& place, Context& context)
{
    const std::string& path = place.Shown;
    const auto plan = PlanRepair(place);
    if (!plan) {
        RefuseFile(path, plan.Error(), context);
        return;
    }
    const std::string name = ShowName(path);
    if (!plan->Needed) {
        context.Out.Good(name + ": nothing to repair (its header opens as it is)", JsonLine(path, *plan, "nothing to repair"));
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
    if (auto repaired = Repair(place, *plan); !repaired) {
        RefuseFile(path, repaired.Error(), context);
        return;
    }
    context.Out.Good(name + ": repaired: checksum " + Hex32(plan->Stored) + " -> " + Hex32(plan->Computed),
                     JsonLine(path, *plan, "repaired"));
    context.Counts.Add("repaired");
}

} // namespace velmora::cli
