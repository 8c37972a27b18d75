#include "mp4/Mp4Config.h"

#include "Bytes.h"
#include "mp4/Mp4Box.h"

#include <algorithm>

namespace velmora::mp4 {

namespace {

constexpr std::uint8_t kHevcVps = 32, kHevcSps = 33, kHevcPps = 34, kHevcFirstNonVcl = 32;
constexpr std::uint8_t kAvcSps = 7, kAvcPps = 8, kAvcFirstVcl = 1, kAvcLastVcl = 5;
constexpr std::size_t kHvccFixedLen = 23; // up to and with numOfArrays
constexpr std::size_t kAvccFixedLen = 6;  // up to and with numOfSequenceParameterSets
constexpr std::uint8_t kRecordVersion = 1;

// Reads the parameter sets of a record, each a 16-bit length and the unit.
class SetReader {
public:
    SetReader(std::span<const std::uint8_t> payload, std::size_t at, Family family)
        : b_(payload), at_(at), family_(family)
    {
    }

    bool Has(std::size_t len) const { return at_ <= b_.size() && b_.size() - at_ >= len; }
    std::size_t At() const { return at_; }
    std::uint8_t Byte() { return b_[at_++]; }
    std::uint16_t Be16Field()
    {
        const std::uint16_t v = ReadBe16(b_, at_);
        at_ += 2;
        return v;
    }

    // One unit, or false when the record ends first.
    bool Unit(Config& config)
    {
        if (!Has(2))
            return false;
        const std::size_t len = Be16Field();
        if (len == 0 || !Has(len))
            return false;
        const auto unit = b_.subspan(at_, len);
        config.Sets.push_back({NalType(family_, unit[0]), {unit.begin(), unit.end()}});
        at_ += len;
        return true;
    }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_;
    Family family_;
};

std::size_t Count(const Config& config, std::uint8_t type)
{
    return std::size_t(
        std::count_if(config.Sets.begin(), config.Sets.end(), [&](const NalUnit& u) { return u.Type == type; }));
}

Config Unsound(Sentence problem)
{
    Config config;
    config.Problem = std::move(problem);
    return config;
}

Sentence Said(SentenceId id, const char* box, std::vector<Sentence> more = {})
{
    more.insert(more.begin(), Literal(box));
    return Say(id, std::move(more));
}

// The sets of each kind a record must hold, named as the user reads them.
Config Requiring(Config config, std::initializer_list<std::pair<std::uint8_t, const char*>> kinds, const char* box)
{
    for (const auto& [type, name] : kinds)
        if (Count(config, type) == 0)
            return Unsound(Said(SentenceId::Mp4ConfigLacks, box, {Literal(name)}));
    config.Sound = true;
    return config;
}

} // namespace

Family EntryFamilyOf(const FourCC& code)
{
    for (const char* tag : {"hev1", "hvc1", "dvhe", "dvh1"})
        if (HasTag(code, 0, tag))
            return Family::Hevc;
    for (const char* tag : {"avc1", "avc3", "dvav", "dva1"})
        if (HasTag(code, 0, tag))
            return Family::Avc;
    return Family::None;
}

FourCC OutOfBandCode(Family family)
{
    switch (family) {
    case Family::Hevc:
        return {'h', 'v', 'c', '1'};
    case Family::Avc:
        return {'a', 'v', 'c', '1'};
    case Family::None:
        break;
    }
    return {};
}

FourCC InBandCode(Family family)
{
    switch (family) {
    case Family::Hevc:
        return {'h', 'e', 'v', '1'};
    case Family::Avc:
        return {'a', 'v', 'c', '3'};
    case Family::None:
        break;
    }
    return {};
}

std::uint8_t NalType(Family family, std::uint8_t first)
{
    return family == Family::Avc ? std::uint8_t(first & 0x1F) : std::uint8_t((first >> 1) & 0x3F);
}

bool IsParameterSet(Family family, std::uint8_t type)
{
    if (family == Family::Avc)
        return type == kAvcSps || type == kAvcPps;
    return type == kHevcVps || type == kHevcSps || type == kHevcPps;
}

bool IsVcl(Family family, std::uint8_t type)
{
    if (family == Family::Avc)
        return type >= kAvcFirstVcl && type <= kAvcLastVcl;
    return type < kHevcFirstNonVcl;
}

Config ReadHvcc(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kHvccFixedLen)
        return Unsound(Said(SentenceId::Mp4ConfigShort, "hvcC",
                            {Literal(std::to_string(payload.size())), Literal(std::to_string(kHvccFixedLen))}));
    if (payload[0] != kRecordVersion)
        return Unsound(Said(SentenceId::Mp4ConfigVersion, "hvcC", {Literal(std::to_string(payload[0]))}));
    Config config;
    config.LengthSize = std::size_t(payload[21] & 0x3) + 1;
    if (config.LengthSize == 3)
        return Unsound(Said(SentenceId::Mp4ConfigLength3, "hvcC", {Literal("HEVC")}));
    SetReader reader(payload, kHvccFixedLen, Family::Hevc);
    for (std::size_t arrays = payload[22]; arrays > 0; --arrays) {
        if (!reader.Has(3))
            return Unsound(Said(SentenceId::Mp4ConfigCut, "hvcC"));
        const std::size_t arrayByte = reader.At();
        const std::uint8_t type = reader.Byte() & 0x3F;
        if (IsParameterSet(Family::Hevc, type)) {
            config.Complete.push_back(arrayByte);
            config.AllComplete = config.AllComplete && (payload[arrayByte] & 0x80) != 0;
        }
        for (std::size_t n = reader.Be16Field(); n > 0; --n)
            if (!reader.Unit(config))
                return Unsound(Said(SentenceId::Mp4ConfigCut, "hvcC"));
    }
    return Requiring(std::move(config), {{kHevcVps, "VPS"}, {kHevcSps, "SPS"}, {kHevcPps, "PPS"}}, "hvcC");
}

Config ReadAvcc(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kAvccFixedLen)
        return Unsound(Said(SentenceId::Mp4ConfigShort, "avcC",
                            {Literal(std::to_string(payload.size())), Literal(std::to_string(kAvccFixedLen))}));
    if (payload[0] != kRecordVersion)
        return Unsound(Said(SentenceId::Mp4ConfigVersion, "avcC", {Literal(std::to_string(payload[0]))}));
    Config config;
    config.LengthSize = std::size_t(payload[4] & 0x3) + 1;
    if (config.LengthSize == 3)
        return Unsound(Said(SentenceId::Mp4ConfigLength3, "avcC", {Literal("H.264")}));
    SetReader reader(payload, kAvccFixedLen, Family::Avc);
    for (std::size_t n = payload[5] & 0x1F; n > 0; --n)
        if (!reader.Unit(config))
            return Unsound(Said(SentenceId::Mp4ConfigCut, "avcC"));
    if (!reader.Has(1))
        return Unsound(Said(SentenceId::Mp4ConfigCut, "avcC"));
    for (std::size_t n = reader.Byte(); n > 0; --n)
        if (!reader.Unit(config))
            return Unsound(Said(SentenceId::Mp4ConfigCut, "avcC"));
    return Requiring(std::move(config), {{kAvcSps, "SPS"}, {kAvcPps, "PPS"}}, "avcC");
}

bool PromisesAllSets(const FourCC& code)
{
    return HasTag(code, 0, "hvc1") || HasTag(code, 0, "avc1") || HasTag(code, 0, "dvh1") || HasTag(code, 0, "dva1");
}

bool ConfigHolds(const Config& config, const NalUnit& unit)
{
    return std::any_of(config.Sets.begin(), config.Sets.end(),
                       [&](const NalUnit& set) { return set.Type == unit.Type && set.Bytes == unit.Bytes; });
}

} // namespace velmora::mp4
