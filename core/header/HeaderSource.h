#pragma once
// Where loaders get their bytes: the open file, or memory in tests and
// fuzzing. A loader reads the file's first bytes as one growing prefix,
// and regions anywhere in the file by offset (a chunk, box or element
// header, the bytes of a code, an element a checksum covers); every loader
// bounds what it reads in all, whatever the file's size.

#include "Result.h"
#include "header/HeaderImage.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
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

// A walk's bytes of the file, by file offset: the first bytes as one growing
// prefix (in a patch, served from the one first read), and beyond it pieces
// read by seeking, each just what the walk asks for. What lies past the
// first FirstReadLen bytes is counted against `bound`, so no header, however
// it is made, has a walk read without end.
class HeaderBytes {
public:
    // `first`: the file's first bytes, already read; `part` names the header
    // in a refusal (SentenceId::PartAvi: "AVI header").
    HeaderBytes(HeaderSource& source, std::vector<std::uint8_t> first, const Sentence& part, std::uint64_t bound);

    // Makes [offset, offset + len) held: a failure where the file ends first
    // or where the bound would be passed.
    Status Need(std::uint64_t offset, std::uint64_t len);

    // Held bytes (after Need); empty where they are not held.
    std::span<const std::uint8_t> At(std::uint64_t offset, std::size_t len) const;

    std::uint64_t FileSize() const { return source_.Size(); }

    // The regions a loader hands on: the prefix, and each piece that holds
    // a byte of one of `keep` (ranges [from, to) that were needed).
    Regions Keep(std::span<const std::pair<std::uint64_t, std::uint64_t>> keep) &&;

private:
    Status GrowPrefix(std::uint64_t end);
    Status ReadPiece(std::uint64_t offset, std::uint64_t end);
    Status Count(std::uint64_t from, std::uint64_t to);
    void AbsorbPieces();

    HeaderSource& source_;
    std::vector<std::uint8_t> prefix_;
    Regions pieces_; // sorted, disjoint, none touching another or the prefix
    Sentence part_;
    std::uint64_t bound_, beyond_ = 0;
};

// Makes `bytes` hold the file's first `end` bytes, or all there are where the
// file ends first; never more than FirstReadLen.
Status ReadCapped(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end);

// Exactly `len` bytes at `offset`, or a failure that says the file is too
// short for its `part`.
Result<std::vector<std::uint8_t>> ReadExactly(HeaderSource& source, std::uint64_t offset, std::size_t len,
                                              const Sentence& part);

// The whole header region of an open file, in one read.
Result<std::vector<std::uint8_t>> ReadRegion(File& file);

// "The file is too short for its AVI header: ..."
Failure TooShort(std::size_t have, std::size_t need, const Sentence& part);

} // namespace velmora
