#include "mp4/Mp4DolbyVision.h"

#include <algorithm>
#include <array>

namespace velmora::mp4 {

namespace {

using Codes = std::array<FourCC, 4>;
constexpr Codes kOverHevc = {{{'h', 'v', 'c', '1'}, {'h', 'e', 'v', '1'}, {'d', 'v', 'h', '1'}, {'d', 'v', 'h', 'e'}}};
constexpr Codes kOverAvc = {{{'a', 'v', 'c', '1'}, {'a', 'v', 'c', '3'}, {'d', 'v', 'a', '1'}, {'d', 'v', 'a', 'v'}}};

// The full record is 24 bytes, most of them reserved.
constexpr std::size_t kRecordLen = 24;

const Codes* BaseOf(const FourCC& code)
{
    for (const Codes* base : {&kOverHevc, &kOverAvc})
        if (std::find(base->begin(), base->end(), code) != base->end())
            return base;
    return nullptr;
}

} // namespace

Result<std::optional<DolbyVision>> DolbyVisionIn(const Region& region, const std::vector<Box>& children,
                                                 const Box& entry, std::uint64_t& typeAt)
{
    std::optional<Box> record;
    for (const Box& child : children)
        if (child.Is(type::Dvcc) || child.Is(type::Dvvc) || child.Is(type::Dvwc)) {
            if (record)
                return Damaged(Say(SentenceId::Mp4TwoBoxes, {Describe(entry), Literal("Dolby Vision configuration")}));
            record = child;
        }
    if (!record || record->Size() < kRecordLen)
        return std::optional<DolbyVision>();
    auto dv = ReadDolbyVision(Slice(region, record->Data, record->End));
    if (dv) {
        dv->Box = record->Type;
        typeAt = record->Offset + 4;
    }
    return dv;
}

std::vector<FourCC> DolbyCodesFor(const FourCC& from, const std::optional<DolbyVision>& dv)
{
    const Codes* base = BaseOf(from);
    if (!base || !dv)
        return {};
    std::vector<FourCC> codes;
    std::copy_if(base->begin(), base->end(), std::back_inserter(codes), [&](const FourCC& c) { return c != from; });
    return codes;
}

std::optional<Failure> DolbyRecordMissing(const FourCC& from, const FourCC& to, const std::optional<DolbyVision>& dv)
{
    if (dv || from == to)
        return std::nullopt;
    for (const FourCC& code : {from, to})
        if (IsDolbyVisionCode(code))
            return Fail(FailureKind::BadCode, Say(SentenceId::DolbyConfigMissing, {Literal(CodeToText(code))}));
    return std::nullopt;
}

} // namespace velmora::mp4
