#pragma once
// Where loaders get their bytes: the open file, or memory in tests and
// fuzzing. Nothing is ever read past the first HeaderBufSize bytes.

#include "Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

class PosixFile;

inline constexpr std::size_t HeaderBufSize = 0x10000;

class HeaderSource {
public:
    virtual ~HeaderSource() = default;
    // Extends `bytes` with the file's next bytes up to `size` in all, or fewer
    // at the end of the file.
    virtual Status ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size) = 0;
};

class FileSource final : public HeaderSource {
public:
    explicit FileSource(PosixFile& file) : file_(file) {}
    Status ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size) override;

private:
    PosixFile& file_;
};

class MemorySource final : public HeaderSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
    Status ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size) override;

private:
    std::span<const std::uint8_t> data_;
};

// Makes `bytes` hold the file's first `end` bytes, never more than
// HeaderBufSize. `what` names the part of the header being read ("AVI header").
Status NeedBytes(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end, const std::string& what);

// As NeedBytes, but a file that ends first is no failure: `bytes` then holds
// what there is. Still never reads past HeaderBufSize.
Status ReadCapped(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end);

// The whole header region of an open file, in one read.
Result<std::vector<std::uint8_t>> ReadRegion(PosixFile& file);

Failure TooShort(std::size_t have, std::size_t need, const std::string& what);

} // namespace velmora
