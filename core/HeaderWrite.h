#pragma once
// The steps that the window's apply and the one-open patch share: put codes
// into a header by its format, make sure the file still holds what was
// loaded, write, sync, read back and verify.

#include "HeaderImage.h"
#include "PosixFile.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// The codes to store; an absent one keeps the loaded bytes.
struct NewCodes {
    std::optional<FourCC> Used, Descr;
};

// What the loaded copy of a header holds before any apply (OGM: checksum zeroed;
// AVI and Matroska: the bytes as read).
void PrepareLoaded(std::span<std::uint8_t> headerBuf, const HeaderLayout& layout);

// Puts the codes into `headerBuf` as the format wants them (OGM: a new page
// checksum; Matroska: new values for the CRC-32 elements around the code).
void StoreCodes(std::span<std::uint8_t> headerBuf, const HeaderLayout& layout, std::size_t writeLen,
                const NewCodes& codes);

// The text shown for a path in messages.
std::string Quoted(const std::string& path);

// What the file must still be at the moment of writing.
struct Expected {
    FileIdentity Identity;
    std::span<const std::uint8_t> Header;      // the bytes as loaded
    std::span<const std::uint8_t> LastWritten; // or as this program last wrote them
    bool EarlierWriteTorn = false;             // an earlier write stopped part-way
};

// Re-reads the header: the same file, the same length, the header as expected.
Status CheckStillLoaded(PosixFile& file, const Expected& expected, const std::string& path);

// Writes `header` at offset 0. A failure says whether any byte was written.
Status WriteHeader(PosixFile& file, std::span<const std::uint8_t> header, const std::string& path);

// After a write: fsync, read back, check the bytes and the format's checksum, close.
Status SyncAndVerify(PosixFile& file, std::span<const std::uint8_t> header, const HeaderLayout& layout,
                     const std::string& path);

} // namespace velmora
