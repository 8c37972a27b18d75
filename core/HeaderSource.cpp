#include "HeaderSource.h"

#include "PosixFile.h"

#include <algorithm>

namespace velmora {

Status FileSource::ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size)
{
    const std::size_t have = bytes.size();
    if (size <= have)
        return Done{};
    bytes.resize(size);
    const auto got = file_.ReadAt(have, std::span(bytes).subspan(have));
    bytes.resize(have + (got ? *got : 0));
    if (!got)
        return got.Error();
    return Done{};
}

Status MemorySource::ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size)
{
    const std::size_t have = bytes.size();
    const std::size_t end = std::min(size, data_.size());
    if (end > have)
        bytes.insert(bytes.end(), data_.begin() + std::ptrdiff_t(have), data_.begin() + std::ptrdiff_t(end));
    return Done{};
}

Result<std::vector<std::uint8_t>> ReadRegion(PosixFile& file)
{
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(file.Identity().Size, HeaderBufSize));
    const auto got = file.ReadAt(0, head);
    if (!got)
        return got.Error();
    head.resize(*got);
    return head;
}

Failure TooShort(std::size_t have, std::size_t need, const std::string& what)
{
    return Fail(FailureKind::TooShort, "The file is too short for " + what + ": it has " + std::to_string(have) +
                                           " bytes where " + std::to_string(need) + " are needed.");
}

Status ReadCapped(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end)
{
    return source.ReadUpTo(bytes, std::min(end, HeaderBufSize));
}

Status NeedBytes(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end, const std::string& what)
{
    if (end > HeaderBufSize)
        return Fail(FailureKind::Damaged, "The end of its " + what + " lies beyond the first 65536 bytes of the file.");
    if (auto read = source.ReadUpTo(bytes, end); !read)
        return read;
    if (bytes.size() < end)
        return TooShort(bytes.size(), end, "its " + what);
    return Done{};
}

} // namespace velmora
