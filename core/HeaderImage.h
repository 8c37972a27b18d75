#pragma once
// What a loader makes of the start of a file, before anything is committed.

#include "FourCC.h"
#include "PosixFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

inline constexpr std::size_t HeaderBufSize = 0x10000;
// Enough for the format test and the fixed part of an Ogg page header.
inline constexpr std::size_t FormatTestLen = 27;

struct CodeField {
    std::size_t Offset = 0;
    FourCC Loaded{};
};

struct HeaderImage {
    std::vector<std::uint8_t> Bytes; // file bytes from offset 0, exactly as read
    std::int32_t WriteLen = 0;
    bool IsOgm = false;
    std::size_t PageOffset = 0; // OGM: where the page with the code begins
    CodeField Used;
    std::optional<CodeField> Descr; // AVI only
};

inline std::string ReadFailedText(const IoError& error) { return "It could not be read: " + error.Reason + "."; }

// A loader either gives an image or says, in words for the user, why not.
struct LoadResult {
    std::optional<HeaderImage> Image;
    std::string Problem;
    static LoadResult Refuse(std::string problem) { return {std::nullopt, std::move(problem)}; }
    static LoadResult ReadFailed(const IoError& error) { return Refuse(ReadFailedText(error)); }
};

// Where loaders get their bytes: the open file, or memory in tests and fuzzing.
class HeaderSource {
public:
    virtual ~HeaderSource() = default;
    // Extends `bytes` with the file's next bytes up to `size` in all, or fewer at
    // the end of the file.
    virtual std::optional<IoError> ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size) = 0;
};

class FileSource final : public HeaderSource {
public:
    explicit FileSource(PosixFile& file) : file_(file) {}
    std::optional<IoError> ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size) override;

private:
    PosixFile& file_;
};

class MemorySource final : public HeaderSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
    std::optional<IoError> ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size) override;

private:
    std::span<const std::uint8_t> data_;
};

// Makes `bytes` hold the file's first `end` bytes, never more than
// HeaderBufSize; otherwise says why, in words for the user. `what` names the
// part of the header being read ("AVI header").
std::optional<std::string> ReadHeaderUpTo(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end,
                                          const std::string& what);

// Reads the format test's bytes and hands them to the loader the test picks.
LoadResult LoadHeader(HeaderSource& source);

bool IsOggCapture(std::span<const std::uint8_t> bytes);

std::string TooShort(std::size_t have, std::size_t need, const std::string& what);

} // namespace velmora
