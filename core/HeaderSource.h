#pragma once
// Where loaders get their bytes: the open file, or memory in tests and
// fuzzing. A loader reads the file's first bytes as one growing prefix,
// never past FirstReadLen, and may also read a few regions anywhere in
// the file by offset (a box or element header, the bytes of a code); every
// loader bounds what it reads in all, whatever the file's size.

#include "Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

class File;

// The file's first bytes, read at once where a header lies in them: the
// bound of a loader's growing prefix, and the size of the window's HeaderBuf.
inline constexpr std::size_t FirstReadLen = 0x10000;

class HeaderSource {
public:
    virtual ~HeaderSource() = default;
    // The file's length in bytes.
    virtual std::uint64_t Size() const = 0;
    // Reads at `offset` until `buf` is full or the file ends; gives the count read.
    virtual Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) = 0;
    // A hint that these bytes are read soon, for a source whose storage can
    // fetch several places at once; none by default.
    virtual void WillRead(std::uint64_t, std::uint64_t) {}

    // Extends `bytes`, the file's first bytes, with the next ones up to `size`
    // in all, or fewer at the end of the file.
    Status ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size);
};

class FileSource final : public HeaderSource {
public:
    explicit FileSource(File& file) : file_(file) {}
    std::uint64_t Size() const override;
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) override;
    void WillRead(std::uint64_t offset, std::uint64_t len) override;

private:
    File& file_;
};

class MemorySource final : public HeaderSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint64_t Size() const override { return data_.size(); }
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) override;

private:
    std::span<const std::uint8_t> data_;
};

// The file's first bytes read in one go, then served from memory; a read
// beyond them goes to the file. The one-open patch reads this way, so a
// header within the first FirstReadLen bytes costs a single read.
class PrefixedSource final : public HeaderSource {
public:
    PrefixedSource(File& file, std::vector<std::uint8_t> prefix) : file_(file), prefix_(std::move(prefix)) {}
    std::uint64_t Size() const override;
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) override;
    void WillRead(std::uint64_t offset, std::uint64_t len) override;

private:
    File& file_;
    std::vector<std::uint8_t> prefix_;
};

// Makes `bytes` hold the file's first `end` bytes, never more than
// FirstReadLen. `part` names the part of the header being read
// (WordsId::PartAvi: "AVI header").
Status NeedBytes(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end, const Words& part);

// As NeedBytes, but a file that ends first is no failure: `bytes` then holds
// what there is. Still never reads past FirstReadLen.
Status ReadCapped(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end);

// Exactly `len` bytes at `offset`, or a failure that says the file is too
// short for its `part`.
Result<std::vector<std::uint8_t>> ReadExactly(HeaderSource& source, std::uint64_t offset, std::size_t len,
                                              const Words& part);
// The same, with `what` in the reason as it is (a box or element's name).
inline Result<std::vector<std::uint8_t>> ReadExactly(HeaderSource& source, std::uint64_t offset, std::size_t len,
                                                     const std::string& what)
{
    return ReadExactly(source, offset, len, Literal(what));
}

// The whole header region of an open file, in one read.
Result<std::vector<std::uint8_t>> ReadRegion(File& file);

// "The file is too short for its AVI header: ..."
Failure TooShort(std::size_t have, std::size_t need, const Words& part);

} // namespace velmora
