/*
 * Builds MP4 and QuickTime images in memory, from the inside out: big-endian integers become
 * payloads, payloads become boxes, and boxes become a file. Every size field is computed from
 * bytes already built, so children are made before their parents. Chunk offsets are the one
 * forward reference: MakeMp4 and MakeMp4OfSamples work out where the mdat's data will start and
 * hand that number down through Moov and Trak to Stbl. Nothing here reads a file or keeps state
 * between calls.
 */
#include "Mp4Fixtures.h"

#include <cassert>

namespace fixtures::mp4 {

namespace {

constexpr std::size_t kVisualFields = 78;

Bytes Tag(std::string_view type)
{
    // The type fills a fixed four-byte field, so shorter names need their padding spelled out, as
    // in "qt  ".
    assert(type.size() == 4);
    return Bytes(type.begin(), type.end());
}

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

// One run of one chunk of one sample, or no sample at all when `size` is 0.
Bytes Stbl(const std::vector<Bytes>& entries, std::uint64_t offset, std::uint32_t size)
{
    // Serves as the entry count of the tables and as the switch between filled and empty ones.
    const std::uint32_t n = size ? 1 : 0;
    Bytes stsd = Cat({Be32(std::uint32_t(entries.size()))});
    for (const Bytes& e : entries)
        stsd = Cat({stsd, e});
    // With a sample, stts says one sample of duration 1, and stsc says that from chunk 1 on there
    // is one sample per chunk, of description 1. The leading 0 in stsz means that sizes are listed
    // per sample instead of one size for all.
    std::vector<Bytes> tables = {
        FullBox("stsd", 0, 0, stsd), FullBox("stts", 0, 0, n ? Cat({Be32(1), Be32(1), Be32(1)}) : Be32(0)),
        FullBox("stsc", 0, 0, n ? Cat({Be32(1), Be32(1), Be32(1), Be32(1)}) : Be32(0)),
        FullBox("stsz", 0, 0, n ? Cat({Be32(0), Be32(1), Be32(size)}) : Cat({Be32(0), Be32(0)}))};
    // A 32-bit stco entry can't hold an offset past 0xFFFFFFFF, so co64 takes over there. The
    // switch makes the table 4 bytes longer when there is a sample.
    if (offset > 0xFFFFFFFFu)
        tables.push_back(FullBox("co64", 0, 0, Cat({Be32(n), n ? Be64(offset) : Bytes{}})));
    else
        tables.push_back(FullBox("stco", 0, 0, Cat({Be32(n), n ? Be32(std::uint32_t(offset)) : Bytes{}})));
    // Index 2 puts stss right after stts. It lists sample 1 as the sync sample; without samples
    // there is nothing to list, so the table is left out.
    if (n)
        tables.insert(tables.begin() + 2, FullBox("stss", 0, 0, Cat({Be32(1), Be32(1)})));
    return Box("stbl", tables);
}

// Flags 3 mark the track as enabled and used in the movie. The 8 zeros before the id are the
// creation and modification times of a version 0 header.
Bytes Tkhd(std::uint32_t trackId) { return FullBox("tkhd", 0, 3, Cat({Zeros(8), Be32(trackId), Zeros(68)})); }

Bytes Hdlr(std::string_view handler) { return FullBox("hdlr", 0, 0, Cat({Zeros(4), Tag(handler), Zeros(13)})); }

// A track fragment of one sample, `dataOffset` from the moof's start.
Bytes Moof(std::uint32_t size, std::uint32_t dataOffset)
{
    const Bytes tfhd = FullBox("tfhd", 0, 0x20000, Be32(1)); // default-base-is-moof
    // Flags 0x201 announce the two optional fields written here: the data offset (0x1) and a size
    // per sample (0x200). Both have a fixed width, so the moof is 72 bytes long whatever the
    // arguments, which MakeMp4 relies on.
    const Bytes trun = FullBox("trun", 0, 0x201, Cat({Be32(1), Be32(dataOffset), Be32(size)}));
    return Box("moof", {FullBox("mfhd", 0, 0, Be32(1)), Box("traf", {tfhd, trun})});
}

} // namespace

// Most significant byte first, as MP4 stores integers; the casts keep the low 8 bits of each
// shifted value.
Bytes Be16(std::uint16_t v) { return {std::uint8_t(v >> 8), std::uint8_t(v)}; }
Bytes Be32(std::uint32_t v)
{
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}
Bytes Be64(std::uint64_t v) { return Cat({Be32(std::uint32_t(v >> 32)), Be32(std::uint32_t(v))}); }

Bytes Cat(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Box(std::string_view type, const Bytes& payload)
{
    // The size counts its own 4 bytes and the 4 of the type, so an empty box has size 8. It is cut
    // to 32 bits; LargeBox is the form for more.
    return Cat({Be32(std::uint32_t(8 + payload.size())), Tag(type), payload});
}
Bytes Box(std::string_view type, const std::vector<Bytes>& children) { return Box(type, Cat(children)); }
Bytes LargeBox(std::string_view type, const Bytes& payload)
{
    // The 16 counts the 32-bit size, the type and the 64-bit size.
    return Cat({Be32(1), Tag(type), Be64(16 + payload.size()), payload});
}
Bytes OpenBox(std::string_view type, const Bytes& payload) { return Cat({Be32(0), Tag(type), payload}); }
Bytes UuidBox(const Bytes& userType, const Bytes& payload)
{
    // The 24 is the usual 8 bytes and a user type of 16, so `userType` must be exactly 16 bytes
    // long.
    return Cat({Be32(std::uint32_t(24 + payload.size())), Tag("uuid"), userType, payload});
}
Bytes FullBox(std::string_view type, std::uint8_t version, std::uint32_t flags, const Bytes& payload)
{
    // The version takes the top byte and the flags the lower 24 bits: version 0 with flags 3 gives
    // 00 00 00 03. Larger flags would run into the version.
    return Box(type, Cat({Be32(std::uint32_t(version) << 24 | flags), payload}));
}
// The major brand is repeated among the compatible ones, after the minor version. With a
// four-character brand the box is 24 bytes long.
Bytes Ftyp(std::string_view major) { return Box("ftyp", Cat({Tag(major), Be32(0x200), Tag(major), Tag("mp41")})); }

Bytes C2paType()
{
    return {0xD8, 0xFE, 0xC3, 0xD6, 0x1B, 0x0E, 0x48, 0x3C, 0x92, 0x97, 0x58, 0x28, 0x87, 0x7E, 0xC4, 0x81};
}

// The type sits in bits 1 to 6 of the first byte, so type 32 gives 0x40. The second byte says
// layer 0 and temporal id plus one = 1.
Bytes HevcNal(std::uint8_t type, const Bytes& body) { return Cat({{std::uint8_t(type << 1), 0x01}, body}); }
Bytes Vps() { return HevcNal(32, {0x0C, 0x01, 0xFF, 0xFF, 0x01, 0x60}); }
Bytes Sps(std::uint8_t variant) { return HevcNal(33, {0x01, 0x01, 0x60, 0x00, 0x90, std::uint8_t(0x5D + variant)}); }
Bytes Pps() { return HevcNal(34, {0xC1, 0x72, 0xB4, 0x62, 0x40}); }
Bytes IdrSlice() { return HevcNal(19, Bytes(40, 0xAF)); }
Bytes AvcSps() { return {0x67, 0x64, 0x00, 0x0A, 0xAC, 0xD9, 0x41}; }
Bytes AvcPps() { return {0x68, 0xEB, 0xE3, 0xCB, 0x22, 0xC0}; }
Bytes AvcIdr() { return Cat({{0x65}, Bytes(40, 0x88)}); }

Bytes Hvcc(const std::vector<Bytes>& units, bool complete, std::uint8_t version)
{
    Bytes arrays;
    for (const Bytes& unit : units) {
        // Undoes the shift of HevcNal: 0x42 gives 33, an SPS. Each unit must have at least its
        // first byte.
        const std::uint8_t type = (unit[0] >> 1) & 0x3F;
        // The top bit says whether the array is complete, so a VPS gives 0xA0 or 0x20. Each unit
        // gets an array of its own, so two units of one type make two arrays.
        arrays = Cat(
            {arrays, {std::uint8_t((complete ? 0x80 : 0) | type)}, Be16(1), Be16(std::uint16_t(unit.size())), unit});
    }
    // Main profile, level 3, 4-byte NAL unit lengths.
    const Bytes fixed = {version, 0x01, 0x60, 0x00, 0x00, 0x00, 0x90, 0x00, 0x00, 0x00, 0x00,
                         0x00,    0x5D, 0xF0, 0x00, 0xFC, 0xFD, 0xF8, 0xF8, 0x00, 0x00, 0x0F};
    // The fixed part is 22 bytes and the array count is the 23rd, before the arrays.
    return Cat({fixed, {std::uint8_t(units.size())}, arrays});
}

Bytes Avcc(const std::vector<Bytes>& sps, const std::vector<Bytes>& pps)
{
    // Bytes 1 to 3 repeat the profile, compatibility and level bytes of AvcSps. The low two bits
    // of 0xFF mean 4-byte lengths, as SampleOf writes them, and the SPS count has only five bits,
    // so at most 31 fit.
    Bytes b = {0x01, 0x64, 0x00, 0x0A, 0xFF, std::uint8_t(0xE0 | sps.size())};
    for (const Bytes& s : sps)
        b = Cat({b, Be16(std::uint16_t(s.size())), s});
    b.push_back(std::uint8_t(pps.size()));
    for (const Bytes& p : pps)
        b = Cat({b, Be16(std::uint16_t(p.size())), p});
    return b;
}

Bytes SampleOf(const std::vector<Bytes>& units)
{
    Bytes b;
    // The length doesn't count itself: IdrSlice is 42 bytes, so a sample of it alone takes 46.
    for (const Bytes& u : units)
        b = Cat({b, Be32(std::uint32_t(u.size())), u});
    return b;
}

Bytes VisualEntry(std::string_view type, const std::vector<Bytes>& children)
{
    Bytes fields = Zeros(kVisualFields);
    fields[7] = 1;                   // data_reference_index
    fields[24] = 0, fields[25] = 64; // width
    fields[26] = 0, fields[27] = 48; // height
    // The predefined field at the end of the entry, which the format fixes at -1.
    fields[76] = 0xFF, fields[77] = 0xFF;
    return Box(type, Cat({fields, Cat(children)}));
}

Bytes HevcEntry(std::string_view type, const Bytes& hvcc) { return VisualEntry(type, {Box("hvcC", hvcc)}); }
Bytes AvcEntry(std::string_view type) { return VisualEntry(type, {Box("avcC", Avcc({AvcSps()}, {AvcPps()}))}); }

Bytes EncryptedEntry(std::string_view original)
{
    // The entry's own type becomes encv, so the original code is kept only in frma, while the hvcC
    // stays readable beside sinf.
    const Bytes sinf =
        Box("sinf", {Box("frma", Tag(original)), FullBox("schm", 0, 0, Cat({Tag("cenc"), Be32(0x10000)})),
                     Box("schi", {FullBox("tenc", 0, 0, Cat({Zeros(4), Bytes(16, 0x11)}))})});
    return VisualEntry("encv", {Box("hvcC", Hvcc({Vps(), Sps(), Pps()})), sinf});
}

Bytes Trak(std::string_view handler, const std::vector<Bytes>& entries, std::uint64_t sampleOffset,
           std::uint32_t sampleSize, std::uint32_t trackId)
{
    const Bytes minf = Box("minf", {FullBox("vmhd", 0, 1, Zeros(8)), Stbl(entries, sampleOffset, sampleSize)});
    return Box("trak", {Tkhd(trackId), Box("mdia", {FullBox("mdhd", 0, 0, Zeros(20)), Hdlr(handler), minf})});
}

Bytes Moov(const Mp4Options& o, std::uint64_t sampleOffset)
{
    // Size 0 makes Stbl write empty tables, since a fragmented file describes its sample in the
    // moof instead.
    const auto size = std::uint32_t(o.Fragmented ? 0 : o.Sample.size());
    std::vector<Bytes> children = {FullBox("mvhd", 0, 0, Zeros(96))};
    // The sound track comes first but has id 2, so the first video track keeps id 1, the one that
    // trex and the moof's tfhd name.
    if (o.AudioFirst)
        children.push_back(Trak("soun", {Box("mp4a", Zeros(28))}, sampleOffset, size, 2));
    children.push_back(Trak("vide", o.Entries, sampleOffset, size, 1));
    // Ids go on from 3, as 1 and 2 are taken by the first video track and the sound track.
    for (std::size_t i = 0; i < o.MoreVideo.size(); ++i)
        children.push_back(Trak("vide", o.MoreVideo[i], sampleOffset, size, std::uint32_t(3 + i)));
    if (o.Fragmented)
        children.push_back(Box("mvex", {FullBox("trex", 0, 0, Cat({Be32(1), Be32(1), Zeros(12)}))}));
    children.insert(children.end(), o.MoovExtra.begin(), o.MoovExtra.end());
    return Box("moov", children);
}

Bytes MakeMp4OfSamples(const std::vector<Bytes>& samples, const std::vector<std::uint32_t>& sync,
                       const std::vector<Bytes>& entries, std::uint32_t secondFrom)
{
    const Bytes head = Ftyp();
    const auto n = std::uint32_t(samples.size());
    Bytes sizes, numbers;
    // The first sample starts after the ftyp and the mdat's 8-byte header, at 24 + 8 = 32.
    std::uint32_t second = std::uint32_t(head.size() + 8);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sizes = Cat({sizes, Be32(std::uint32_t(samples[i].size()))});
        // Sample numbers start at 1, so `i + 1` is this sample's number. With sizes 10, 20 and 30
        // and `secondFrom` 3, the second chunk starts at 32 + 10 + 20 = 62.
        if (i + 1 < secondFrom)
            second += std::uint32_t(samples[i].size());
    }
    for (std::uint32_t number : sync)
        numbers = Cat({numbers, Be32(number)});
    // Each run is first chunk, samples per chunk and description index. Five samples with
    // `secondFrom` 3 give chunk 1 two samples and chunk 2 three. `secondFrom` must lie from 2 to
    // the number of samples, or a chunk would be empty or its count wrap around.
    const Bytes stsc =
        secondFrom ? Cat({Be32(2), Be32(1), Be32(secondFrom - 1), Be32(1), Be32(2), Be32(n - secondFrom + 1), Be32(2)})
                   : Cat({Be32(1), Be32(1), Be32(n), Be32(1)});
    const Bytes stco = secondFrom ? Cat({Be32(2), Be32(std::uint32_t(head.size() + 8)), Be32(second)})
                                  : Cat({Be32(1), Be32(std::uint32_t(head.size() + 8))});
    std::vector<Bytes> tables = {FullBox("stsd", 0, 0, Cat({Be32(std::uint32_t(entries.size())), Cat(entries)})),
                                 FullBox("stts", 0, 0, Cat({Be32(1), Be32(n), Be32(1)})), FullBox("stsc", 0, 0, stsc),
                                 FullBox("stsz", 0, 0, Cat({Be32(0), Be32(n), sizes})), FullBox("stco", 0, 0, stco)};
    // Without an stss every sample counts as a sync sample, so an empty `sync` can't be written as
    // an empty table, which would mean that none is.
    if (!sync.empty())
        tables.insert(tables.begin() + 2, FullBox("stss", 0, 0, Cat({Be32(std::uint32_t(sync.size())), numbers})));
    const Bytes minf = Box("minf", {FullBox("vmhd", 0, 1, Zeros(8)), Box("stbl", tables)});
    const Bytes trak = Box("trak", {Tkhd(1), Box("mdia", {FullBox("mdhd", 0, 0, Zeros(20)), Hdlr("vide"), minf})});
    return Cat({head, Box("mdat", Cat(samples)), Box("moov", {FullBox("mvhd", 0, 0, Zeros(96)), trak})});
}

Bytes MakeMp4(const Mp4Options& o)
{
    // With no brand the file starts with an empty wide box of 8 bytes in place of the ftyp.
    Bytes head = o.Brand.empty() ? Box("wide", Bytes{}) : Ftyp(o.Brand);
    head = Cat({head, Cat(o.Before)});
    const std::size_t mdatHeader = o.LargeMdat ? 16 : 8;
    // LargeMdat wins when MdatToEnd is set too, in step with `mdatHeader`; the other two forms
    // both have 8 bytes of header.
    const auto mdat = [&] {
        return o.LargeMdat   ? LargeBox("mdat", o.Sample)
               : o.MdatToEnd ? OpenBox("mdat", o.Sample)
                             : Box("mdat", o.Sample);
    };
    if (o.Fragmented) {
        const Bytes moov = Moov(o, 0);
        // Measured with placeholder numbers, as the moof's length doesn't depend on them. The
        // sample then lies 72 + 8 = 80 bytes from the moof's start, or 88 with a large mdat.
        const std::size_t moofSize = Moof(0, 0).size();
        return Cat({head, moov, Moof(std::uint32_t(o.Sample.size()), std::uint32_t(moofSize + mdatHeader)), mdat(),
                    Cat(o.After)});
    }
    // An mdat of size 0 takes in everything up to the end of the file, so a moov after it would be
    // read as media data.
    if (o.MoovFirst || o.MdatToEnd) {
        // The moov holds an offset that depends on its own length, so it is built twice: once to
        // be measured, once with the real offset. The lengths agree as long as the offset fits in
        // 32 bits and Stbl keeps to stco.
        const std::size_t moovSize = Moov(o, 0).size();
        return Cat({head, Moov(o, head.size() + moovSize + mdatHeader), mdat(), Cat(o.After)});
    }
    // With the mdat in front the offset depends on `head` alone, so one pass is enough: 24 + 8 =
    // 32 for the default options.
    return Cat({head, mdat(), Moov(o, head.size() + mdatHeader), Cat(o.After)});
}

Bytes DolbyRecord(int profile, int level, int compatibility, bool rpu, bool el, bool bl)
{
    Bytes b(24, 0);
    b[0] = 1;
    // The level has 6 bits, split over two bytes: its top bit ends this one and the lower five
    // start the next. Profile 8, level 6 with rpu and bl gives 0x10 and 0x35.
    b[2] = std::uint8_t(profile << 1 | level >> 5);
    b[3] = std::uint8_t((level & 31) << 3 | int(rpu) << 2 | int(el) << 1 | int(bl));
    b[4] = std::uint8_t(compatibility << 4);
    return b;
}

} // namespace fixtures::mp4
