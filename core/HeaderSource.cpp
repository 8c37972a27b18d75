#include "HeaderSource.h"

#include "files/File.h"

#include <algorithm>

namespace velmora {

Status HeaderSource::ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size)
{
    const std::size_t have = bytes.size();
    if (size <= have)
        return Done{};
    bytes.resize(size);
    const auto got = ReadAt(have, std::span(bytes).subspan(have));
    bytes.resize(have + (got ? *got : 0));
    if (!got)
        return got.Error();
    return Done{};
}

std::uint64_t FileSource::Size() const { return file_.Identity().Size; }

Result<std::size_t> FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    return file_.ReadAt(offset, buf);
}

void FileSource::WillRead(std::uint64_t offset, std::uint64_t len) { file_.WillRead(offset, len); }

void PrefixedSource::WillRead(std::uint64_t offset, std::uint64_t len) { file_.WillRead(offset, len); }

Result<std::size_t> MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    if (offset >= data_.size())
        return std::size_t(0);
    const std::size_t n = std::min<std::uint64_t>(buf.size(), data_.size() - offset);
    std::copy_n(data_.begin() + std::ptrdiff_t(offset), n, buf.begin());
    return n;
}

std::uint64_t PrefixedSource::Size() const { return file_.Identity().Size; }

Result<std::size_t> PrefixedSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    std::size_t done = 0;
    if (offset < prefix_.size()) {
        done = std::min<std::size_t>(buf.size(), prefix_.size() - std::size_t(offset));
        std::copy_n(prefix_.begin() + std::ptrdiff_t(offset), done, buf.begin());
    }
    if (done == buf.size() || prefix_.size() == Size())
        return done;
    const auto rest = file_.ReadAt(offset + done, buf.subspan(done));
    if (!rest)
        return rest.Error();
    return done + *rest;
}

Result<std::vector<std::uint8_t>> ReadExactly(HeaderSource& source, std::uint64_t offset, std::size_t len,
                                              const Words& part)
{
    std::vector<std::uint8_t> bytes(len);
    const auto got = source.ReadAt(offset, bytes);
    if (!got)
        return got.Error();
    if (*got < len)
        return TooShort(std::size_t(std::min<std::uint64_t>(source.Size(), SIZE_MAX)),
                        std::size_t(std::min<std::uint64_t>(offset + len, SIZE_MAX)), part);
    return bytes;
}

Result<std::vector<std::uint8_t>> ReadRegion(File& file)
{
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(file.Identity().Size, FirstReadLen));
    const auto got = file.ReadAt(0, head);
    if (!got)
        return got.Error();
    head.resize(*got);
    return head;
}

Failure TooShort(std::size_t have, std::size_t need, const Words& part)
{
    return Fail(FailureKind::TooShort,
                Say(WordsId::TooShortForPart, {part, Literal(std::to_string(have)), Literal(std::to_string(need))}));
}

Status ReadCapped(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end)
{
    return source.ReadUpTo(bytes, std::min(end, FirstReadLen));
}

Status NeedBytes(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end, const Words& part)
{
    if (end > FirstReadLen)
        return Fail(FailureKind::Damaged, Say(WordsId::BeyondFirstBytes, {part}));
    if (auto read = source.ReadUpTo(bytes, end); !read)
        return read;
    if (bytes.size() < end)
        return TooShort(bytes.size(), end, part);
    return Done{};
}

} // namespace velmora
