/*
 * Finds where a sample lies in the file by reading only the sample table entries it needs, and
 * collects the parameter sets that stand before a sample's first slice. SampleAt goes from sample
 * number to chunk by stsc, from chunk to file offset, then adds the sizes before the sample in its
 * chunk. The cursor in SampleTables carries the stsc walk from one call to the next, so ascending
 * sample numbers are cheapest. For fragments, the tfhd fields are resolved first and then place
 * the trun's first sample. An empty optional means no sample, or one too costly to place; damage
 * comes back as an error.
 */
#include "mp4/Mp4Sample.h"

#include <algorithm>
#include <limits>

namespace velmora::mp4 {

namespace {

namespace type = mp4::type;

// Bits of the tfhd flags. The first five each announce a field, stored in this order; kBaseIsMoof
// adds no bytes.
constexpr std::uint32_t kBaseDataOffset = 0x1, kDescriptionIndex = 0x2, kDefaultDuration = 0x8, kDefaultSize = 0x10,
                        kDefaultFlags = 0x20, kBaseIsMoof = 0x20000;
constexpr std::uint32_t kDataOffset = 0x1, kFirstSampleFlags = 0x4, kSampleDuration = 0x100, kSampleSize = 0x200;
constexpr std::size_t kBatch = 32; // table entries read at once: the walk needs few
// In bytes, compared with the size of the whole stss box; a quarter of it, 256, is the batch in
// 4-byte entries.
constexpr std::size_t kShortTable = 1024;

// The mask drops the version byte that shares the word: 0x01020000 gives 0x020000.
std::uint32_t FlagsOf(std::span<const std::uint8_t> fullBox) { return ReadBe32(fullBox, 0) & 0xFFFFFF; }

// The entries of a sample table box: `count` entries of `width` bytes from
// `first`, read a batch at a time, in order.
class Table {
public:
    // Nothing is checked or read here: Check must pass before Field is used, which OpenTable sees
    // to. The reader is held by reference and must outlive the table.
    Table(Reader& reader, const Box& box, std::uint64_t first, std::uint64_t count, std::size_t width,
          std::size_t batch)
        : reader_(reader), box_(box), first_(first), count_(count), width_(width), batch_(batch)
    {
    }

    Status Check() const
    {
        // Bytes left over after the last entry are accepted: 40 bytes at width 12 hold 3 entries,
        // so a count of 3 passes and 4 is damage.
        if (count_ > (box_.End - first_) / width_)
            return Damaged(Say(SentenceId::Mp4TableCount, {Describe(box_), Number(count_)}));
        return Done{};
    }
    std::uint64_t Count() const { return count_; }

    // Entry `i` (from 0), field at byte `at` within it.
    Result<std::uint64_t> Field(std::uint64_t i, std::size_t at, std::size_t len)
    {
        // Entries from start_ on are held in read_, which is empty at first, so the first call
        // reads. A new batch begins at `i` itself: with a batch of 32, asking for entry 40 loads
        // 40 to 71, and going back to 39 reads again. `i` must be below count_, or the subtraction
        // below wraps.
        if (i < start_ || i >= start_ + read_.size() / width_) {
            const std::uint64_t n = std::min<std::uint64_t>(batch_, count_ - i);
            auto read = reader_.Read(first_ + i * width_, std::size_t(n) * width_);
            if (!read)
                return read.Error();
            read_ = std::move(*read);
            start_ = i;
        }
        const std::size_t pos = std::size_t(i - start_) * width_ + at;
        return len == 8 ? ReadBe64(read_, pos) : ReadBe32(read_, pos);
    }

private:
    Reader& reader_;
    Box box_;
    std::uint64_t first_, count_;
    std::size_t width_, batch_;
    std::uint64_t start_ = 0;
    std::vector<std::uint8_t> read_;
};

// A table box's entry count, the 4 bytes after its version and flags.
Result<Table> OpenTable(Reader& reader, const Box& box, std::size_t width, std::size_t extra = 0,
                        std::size_t batch = kBatch)
{
    const auto head = reader.Payload(box, 8 + extra);
    if (!head)
        return head.Error();
    // The count is the last word of the head, after any `extra` bytes. For stsz, with 4 extra, the
    // fixed size is at 4, the count at 8 and the entries start at 12.
    Table table(reader, box, box.Data + 8 + extra, ReadBe32(*head, 4 + extra), width, batch);
    if (auto fits = table.Check(); !fits)
        return fits.Error();
    return table;
}

// Both numbers count from 1 over the whole track; FirstSample is the chunk's first sample.
struct Chunk {
    std::uint64_t Number = 0, FirstSample = 0;
    std::uint32_t Description = 1;
};

// The chunk that holds sample `number`, by the runs of chunks of stsc,
// walked on from where `cursor` stands (from the first run for an earlier
// sample); nothing when that would walk more than `maxRuns`.
Result<std::optional<Chunk>> ChunkOf(Reader& reader, const Box& stsc, std::uint64_t number, RunCursor& cursor,
                                     std::uint64_t maxRuns)
{
    auto table = OpenTable(reader, stsc, 12);
    if (!table)
        return table.Error();
    // The cursor only knows the start of its own run, so an earlier sample has to be sought from
    // the first run again.
    if (number < cursor.FirstSample)
        cursor = RunCursor{};
    for (std::uint64_t i = cursor.Run, walked = 0; i < table->Count(); ++i, ++walked) {
        // Runs are counted from the cursor, not from the table's start. The cursor keeps the
        // progress made before giving up, so a later call goes on from there.
        if (walked == maxRuns)
            return std::optional<Chunk>{};
        const auto chunk = table->Field(i, 0, 4), perChunk = table->Field(i, 4, 4), desc = table->Field(i, 8, 4);
        if (!chunk || !perChunk || !desc)
            return !chunk ? chunk.Error() : !perChunk ? perChunk.Error() : desc.Error();
        // Runs must start at chunk 1 and rise. cursor.FirstChunk is the previous run's first
        // chunk, or 0 before the first run, so the test also holds across calls. A run with no
        // samples per chunk would divide by zero below.
        if (*chunk <= cursor.FirstChunk || (i == 0 && *chunk != 1) || *perChunk == 0)
            return Damaged(Say(SentenceId::Mp4ChunkRuns, {Describe(stsc)}));
        // The last run has no successor to end it, so it is taken as open-ended; ChunkOffset
        // refuses a chunk number beyond the offset table.
        std::uint64_t chunks = std::numeric_limits<std::uint32_t>::max();
        if (i + 1 < table->Count()) {
            const auto next = table->Field(i + 1, 0, 4);
            if (!next)
                return next.Error();
            if (*next <= *chunk)
                return Damaged(Say(SentenceId::Mp4ChunkRuns, {Describe(stsc)}));
            chunks = *next - *chunk;
        }
        // With runs starting at chunks 1 and 5 and 3 samples per chunk in the first, that run has
        // 4 chunks and holds samples 1 to 12. Sample 8 gives k = 7 / 3 = 2, so chunk 3, whose
        // first sample is 7.
        if (number < cursor.FirstSample + chunks * *perChunk) {
            const std::uint64_t k = (number - cursor.FirstSample) / *perChunk;
            return std::optional<Chunk>{Chunk{*chunk + k, cursor.FirstSample + k * *perChunk, std::uint32_t(*desc)}};
        }
        // Moves past the whole run: in a first run of 4 chunks with 3 samples each, the next run
        // starts at sample 13. The current first chunk is kept for the rising check.
        cursor = RunCursor{i + 1, cursor.FirstSample + chunks * *perChunk, *chunk};
    }
    // A table without entries ends here.
    return Damaged(Say(SentenceId::Mp4NoChunk, {Describe(stsc), Number(number)}));
}

Result<std::uint64_t> ChunkOffset(Reader& reader, const SampleTables& tables, std::uint64_t chunk)
{
    // The caller makes sure that one of the two boxes is present; co64 wins when both are. Only
    // one entry is wanted, so the batch is 1.
    const Box& box = tables.Co64 ? *tables.Co64 : *tables.Stco;
    auto table = OpenTable(reader, box, tables.Co64 ? 8 : 4, 0, 1);
    if (!table)
        return table.Error();
    if (chunk > table->Count())
        return Damaged(Say(SentenceId::Mp4NoChunkOffset, {Describe(box), Number(chunk)}));
    return table->Field(chunk - 1, 0, tables.Co64 ? 8 : 4);
}

Status InFile(const Reader& reader, const Sample& sample)
{
    // Compared by subtraction, since a 64-bit offset from the file plus the size could wrap and
    // appear to fit.
    if (sample.Offset > reader.FileSize() || sample.Size > reader.FileSize() - sample.Offset)
        return Damaged(Say(SentenceId::Mp4SamplePastEnd, {Number(sample.Number)}));
    return Done{};
}

// Sample `number`'s place in its chunk, by the sizes of stsz from the
// chunk's first sample to it, read at once; nothing when they are more than
// `maxSizes`.
Result<std::optional<Sample>> PlaceInChunk(Reader& reader, const Box& stsz, const Chunk& chunk, std::uint64_t number,
                                           std::uint64_t chunkOffset, std::uint64_t maxSizes)
{
    const auto head = reader.Payload(stsz, 12);
    if (!head)
        return head.Error();
    // Zero means that each sample has its own entry in the table; otherwise this is the size of
    // every sample and no entries are read.
    const std::uint64_t fixed = ReadBe32(*head, 4);
    Sample sample{chunkOffset, fixed, chunk.Description, number};
    const std::uint64_t fileSize = reader.FileSize();
    const auto pastFile = [&] { return Damaged(Say(SentenceId::Mp4SamplePastEnd, {Number(number)})); };
    if (sample.Offset > fileSize)
        return pastFile();
    if (fixed != 0) {
        // Bounds the product before it is formed: at 100 bytes each in a file of 1000, 11 samples
        // before this one are refused and 10 pass. The sample's own end is left to InFile.
        if (number - chunk.FirstSample > fileSize / fixed)
            return pastFile();
        sample.Offset += (number - chunk.FirstSample) * fixed; // both below 2^63: no wrap
        return std::optional<Sample>{sample};
    }
    // Counts the sample itself too: sample 9 in a chunk that starts at sample 7 needs 3 sizes.
    const std::uint64_t sizes = number - chunk.FirstSample + 1;
    if (sizes > maxSizes)
        return std::optional<Sample>{};
    // The batch is exactly the sizes needed, so the first Field call in the loop reads them all
    // and the others are served from memory.
    auto table = OpenTable(reader, stsz, 4, 4, std::size_t(sizes));
    if (!table)
        return table.Error();
    if (number > table->Count())
        return Damaged(Say(SentenceId::Mp4NoSampleSize, {Describe(stsz), Number(number)}));
    // Sizes before the sample move its offset, and its own becomes its size. In a chunk at 1000
    // with sizes 50, 70 and 30, the third sample lies at 1120 and has 30 bytes.
    for (std::uint64_t n = chunk.FirstSample; n <= number; ++n) {
        const auto size = table->Field(n - 1, 0, 4);
        if (!size)
            return size.Error();
        if (n == number)
            sample.Size = *size;
        else if ((sample.Offset += *size) > fileSize) // each step below 2^32: no wrap
            return pastFile();
    }
    return std::optional<Sample>{sample};
}

} // namespace

Result<std::optional<Sample>> SampleAt(Reader& reader, SampleTables& tables, std::uint64_t number, std::uint64_t budget)
{
    if (!tables.Stsz)
        return std::optional<Sample>{};
    const auto sizes = reader.Payload(*tables.Stsz, 12);
    if (!sizes)
        return sizes.Error();
    const std::uint64_t count = ReadBe32(*sizes, 8);
    if (count == 0)
        return std::optional<Sample>{};
    // Sample numbers start at 1, and the steps below subtract from them without checking again.
    if (number == 0 || number > count)
        return Damaged(Say(SentenceId::Mp4SyncNotAmong, {Number(number), Number(count)}));
    if (!tables.Stsc || (!tables.Stco && !tables.Co64))
        return Damaged(Say(SentenceId::Mp4TablesMissing));
    const std::uint64_t before = reader.BytesRead();
    // A run of stsc takes 12 bytes, which turns the byte budget into a number of runs.
    const auto chunk = ChunkOf(reader, *tables.Stsc, number, tables.Runs, budget / 12);
    if (!chunk || !*chunk)
        return chunk ? Result<std::optional<Sample>>(std::optional<Sample>{}) : chunk.Error();
    const auto offset = ChunkOffset(reader, tables, (*chunk)->Number);
    if (!offset)
        return offset.Error();
    // What the stsc and chunk offset reads took comes off the budget, and the rest is counted in
    // 4-byte sizes: 4096 less 496 allows 900. With nothing left, a sample of fixed size can still
    // be placed, as it needs no entries.
    const std::uint64_t used = reader.BytesRead() - before;
    const auto sample =
        PlaceInChunk(reader, *tables.Stsz, **chunk, number, *offset, used < budget ? (budget - used) / 4 : 0);
    if (!sample || !*sample)
        return sample;
    if (auto in = InFile(reader, **sample); !in)
        return in.Error();
    return sample;
}

Result<std::vector<std::uint64_t>> SyncSamples(Reader& reader, const SampleTables& tables, std::size_t most)
{
    std::uint64_t count = 0;
    std::optional<Table> stss;
    if (tables.Stss) {
        // A short table at once, or every entry; a long one entry by entry, as the spread asks.
        const std::size_t batch = most == 0 || tables.Stss->Size() <= kShortTable ? kShortTable / 4 : 1;
        auto opened = OpenTable(reader, *tables.Stss, 4, 0, batch);
        if (!opened)
            return opened.Error();
        // Table has a reference member and cannot be assigned, so it is constructed in place.
        stss.emplace(std::move(*opened));
        count = stss->Count();
    } else if (tables.Stsz) { // without stss, every sample is a sync sample
        const auto sizes = reader.Payload(*tables.Stsz, 12);
        if (!sizes)
            return sizes.Error();
        count = ReadBe32(*sizes, 8);
    }
    // Never above the count, so the spread below does not pick the same entry twice.
    const std::uint64_t n = most == 0 ? count : std::min<std::uint64_t>(most, count);
    std::vector<std::uint64_t> numbers;
    for (std::uint64_t k = 0; k < n; ++k) {
        // Evenly over the table, the first and the last included.
        const std::uint64_t i = n == 1 ? 0 : (count - 1) * k / (n - 1); // below 2^32 each: no wrap
        if (!stss) {
            numbers.push_back(i + 1);
            continue;
        }
        const auto number = stss->Field(i, 0, 4);
        if (!number)
            return number.Error();
        // Drops a number equal to the one just taken; the table's order is kept as it stands.
        if (numbers.empty() || *number != numbers.back())
            numbers.push_back(*number);
    }
    return numbers;
}

Result<std::vector<std::uint64_t>> DescriptionStarts(Reader& reader, const SampleTables& tables, std::size_t entries)
{
    // Zero marks a description not met yet, which is unambiguous because samples count from 1.
    std::vector<std::uint64_t> starts(entries, 0);
    if (!tables.Stsc)
        return starts;
    auto table = OpenTable(reader, *tables.Stsc, 12);
    if (!table)
        return table.Error();
    std::uint64_t firstSample = 1;
    for (std::uint64_t i = 0; i < table->Count(); ++i) {
        const auto chunk = table->Field(i, 0, 4), perChunk = table->Field(i, 4, 4), desc = table->Field(i, 8, 4);
        if (!chunk || !perChunk || !desc)
            return !chunk ? chunk.Error() : !perChunk ? perChunk.Error() : desc.Error();
        // Only the first run that names a description sets its start. An index of 0 or above
        // `entries` is passed over here.
        if (*desc >= 1 && *desc <= entries && starts[*desc - 1] == 0)
            starts[*desc - 1] = firstSample;
        // Stops once every description has its start, or at the last run, before the read of entry
        // i + 1 would leave the table.
        if (std::find(starts.begin(), starts.end(), 0) == starts.end() || i + 1 == table->Count())
            break;
        const auto next = table->Field(i + 1, 0, 4);
        if (!next)
            return next.Error();
        // Without this the unsigned difference below would wrap and spoil every later start.
        if (*next <= *chunk)
            return Damaged(Say(SentenceId::Mp4ChunkRuns, {Describe(*tables.Stsc)}));
        // A run from chunk 1 to a next run at chunk 5, with 3 samples per chunk, moves the start
        // from 1 to 13.
        firstSample += (*next - *chunk) * *perChunk;
    }
    return starts;
}

namespace {

// The fields of a track fragment header that place its first sample.
struct FragmentHeader {
    std::uint32_t TrackId = 0, Flags = 0, Description = 1, SampleSize = 0;
    std::uint64_t Base = 0;
};

Result<FragmentHeader> ReadTfhd(Reader& reader, const Box& tfhd, const Box& moof, const TrackDefaults& track)
{
    const auto head = reader.Payload(tfhd, 8);
    if (!head)
        return head.Error();
    // Starts from the track's defaults and the moof's own offset; the fields that are present
    // replace them below.
    FragmentHeader h{ReadBe32(*head, 4), FlagsOf(*head), track.Description, track.SampleSize, moof.Offset};
    std::size_t len = 8;
    // The length depends on the flags, hence the second read. Flags 0x1A (description, duration,
    // size) give 8 + 4 + 4 + 4 = 20 bytes, with the size at 16.
    for (std::uint32_t flag : {kBaseDataOffset, kDescriptionIndex, kDefaultDuration, kDefaultSize, kDefaultFlags})
        len += (h.Flags & flag) ? (flag == kBaseDataOffset ? 8 : 4) : 0;
    const auto all = reader.Payload(tfhd, len);
    if (!all)
        return all.Error();
    std::size_t at = 8;
    if (h.Flags & kBaseDataOffset) {
        h.Base = ReadBe64(*all, at);
        at += 8;
    }
    if (h.Flags & kDescriptionIndex) {
        h.Description = ReadBe32(*all, at);
        at += 4;
    }
    // The duration is not used but has to be stepped over to reach the size.
    at += (h.Flags & kDefaultDuration) ? 4 : 0;
    if (h.Flags & kDefaultSize)
        h.SampleSize = ReadBe32(*all, at);
    return h;
}

// The first sample of `trun`, or nothing when it has none.
Result<std::optional<Sample>> FirstOfRun(Reader& reader, const Box& trun, const FragmentHeader& h)
{
    const auto head = reader.Payload(trun, 8);
    if (!head)
        return head.Error();
    const std::uint32_t flags = FlagsOf(*head);
    // An empty run is no error: the caller goes on to the next trun.
    if (ReadBe32(*head, 4) == 0)
        return std::optional<Sample>{};
    std::size_t len = 8;
    for (std::uint32_t flag : {kDataOffset, kFirstSampleFlags, kSampleDuration, kSampleSize})
        len += (flags & flag) ? 4 : 0;
    const auto all = reader.Payload(trun, len);
    if (!all)
        return all.Error();
    std::size_t at = 8;
    Sample sample{h.Base, h.SampleSize, h.Description};
    // Checked before the run's offset is added, so that a positive one cannot wrap the sum.
    if (sample.Offset > reader.FileSize())
        return Damaged(Say(SentenceId::Mp4RunOutside, {Describe(trun)}));
    if (flags & kDataOffset) {
        const auto offset = std::int32_t(ReadBe32(*all, at));
        // The offset is signed and may point before the base, but not before the file: base 1000
        // takes -1000 and refuses -1001. It is widened before negation because the lowest 32-bit
        // value has no 32-bit opposite.
        if (offset < 0 && std::uint64_t(-std::int64_t(offset)) > sample.Offset)
            return Damaged(Say(SentenceId::Mp4RunOutside, {Describe(trun)}));
        sample.Offset += std::uint64_t(std::int64_t(offset)); // wraps as two's complement
        at += 4;
    }
    at += (flags & kFirstSampleFlags) ? 4 : 0;
    at += (flags & kSampleDuration) ? 4 : 0;
    // The run's first entry follows the optional header fields, and its own size replaces the
    // default from the fragment header.
    if (flags & kSampleSize)
        sample.Size = ReadBe32(*all, at);
    if (auto in = InFile(reader, sample); !in)
        return in.Error();
    return std::optional<Sample>{sample};
}

} // namespace

Result<std::optional<Sample>> FirstFragmentSample(Reader& reader, const Box& moof, const TrackDefaults& track)
{
    std::optional<Sample> found;
    bool firstTraf = true;
    auto walked = reader.Children(moof, [&](const Box& traf) -> Status {
        // Once a sample is found, the remaining boxes are passed over without being read.
        if (found || !traf.Is(type::Traf))
            return Done{};
        std::optional<FragmentHeader> header;
        auto inner = reader.Children(traf, [&](const Box& child) -> Status {
            if (found)
                return Done{};
            // Only the first tfhd of a traf counts, and a trun is ignored until it has been read,
            // since the run's place depends on it.
            if (child.Is(type::Tfhd) && !header) {
                auto h = ReadTfhd(reader, child, moof, track);
                if (!h)
                    return h.Error();
                header = *h;
                // Without either flag, a later traf's data is placed after that of the traf before
                // it, which this walk does not track. Only the first may fall back to the moof's
                // offset.
                if (header->TrackId == track.TrackId && !firstTraf &&
                    !(header->Flags & (kBaseDataOffset | kBaseIsMoof)))
                    return Fail(FailureKind::UnsupportedTrack, Say(SentenceId::Mp4FragmentOrder));
            } else if (child.Is(type::Trun) && header && header->TrackId == track.TrackId) {
                auto sample = FirstOfRun(reader, child, *header);
                if (!sample)
                    return sample.Error();
                found = *sample;
            }
            return Done{};
        });
        // Set after any traf, also one of another track, as the base depends on position in the
        // moof.
        firstTraf = false;
        return inner;
    });
    if (!walked)
        return walked.Error();
    return found;
}

namespace {

// The bytes of a sample as the walk of its NAL units asks for them: what was
// read ahead in one read, else exactly what is asked.
class SampleBytes {
public:
    SampleBytes(Reader& reader, const Sample& sample, std::size_t ahead) : reader_(reader), sample_(sample)
    {
        // Capped at the sample's size, so reading ahead never runs into the bytes after it.
        ahead_ = std::size_t(std::min<std::uint64_t>(ahead, sample.Size));
    }

    Result<std::vector<std::uint8_t>> At(std::uint64_t at, std::size_t len)
    {
        if (ahead_ > 0 && buf_.empty()) {
            auto read = reader_.Read(sample_.Offset, ahead_);
            if (!read)
                return read.Error();
            buf_ = std::move(*read);
        }
        // A range is served from memory only when it lies there whole. With 128 bytes read from
        // 1000, 20 bytes at 1120 pass the end at 1128 and are all read anew.
        if (at >= sample_.Offset && at + len <= sample_.Offset + buf_.size()) {
            const auto from = buf_.begin() + std::ptrdiff_t(at - sample_.Offset);
            return std::vector<std::uint8_t>(from, from + std::ptrdiff_t(len));
        }
        return reader_.Read(at, len);
    }

private:
    Reader& reader_;
    Sample sample_;
    std::size_t ahead_ = 0;
    std::vector<std::uint8_t> buf_;
};

} // namespace

Result<InBand> InBandSets(Reader& reader, const Sample& sample, Family family, std::size_t lengthSize,
                          std::size_t ahead)
{
    InBand found;
    SampleBytes bytes(reader, sample, ahead);
    // The sum must not wrap; samples from SampleAt and FirstFragmentSample have already been
    // checked against the file's size.
    const std::uint64_t end = sample.Offset + sample.Size;
    const auto misfit = [&](std::uint64_t at) {
        return Damaged(Say(SentenceId::Mp4NalDoesNotFit, {Number(sample.Number), Number(sample.Offset), Number(at)}));
    };
    for (std::uint64_t at = sample.Offset, units = 0; at < end; ++units) {
        if (units == MaxNalUnitsToSlice)
            return found; // not reached: the caller refuses what needs it
        // A unit needs its length field and at least one byte, the header that gives its type.
        // This also keeps the subtraction in the length check from wrapping.
        if (end - at < lengthSize + 1)
            return misfit(at);
        const auto head = bytes.At(at, lengthSize + 1);
        if (!head)
            return head.Error();
        std::uint64_t len = 0;
        // The length is big-endian: bytes 00 00 01 0A give 266.
        for (std::size_t i = 0; i < lengthSize; ++i)
            len = len << 8 | (*head)[i];
        if (len == 0 || len > end - at - lengthSize)
            return misfit(at);
        const std::uint8_t type = NalType(family, (*head)[lengthSize]);
        // The first slice ends the walk as complete; parameter sets after it are not collected.
        if (IsVcl(family, type))
            break;
        if (IsParameterSet(family, type)) {
            NalUnit unit{type, {}};
            if (len <= 0xFFFF) { // a longer one cannot be in a configuration box, so differs unread
                auto set = bytes.At(at + lengthSize, std::size_t(len));
                if (!set)
                    return set.Error();
                unit.Bytes = std::move(*set);
            }
            found.Sets.push_back(std::move(unit));
        }
        // The length counts the unit's header byte but not the length field: 266 after a 4-byte
        // field moves on by 270.
        at += lengthSize + len;
    }
    found.Walked = true; // to the first slice, or through a sample with none
    return found;
}

} // namespace velmora::mp4
