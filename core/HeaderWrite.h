#pragma once
// The steps that the window's apply and the one-open patch share: put codes
// into a header by its format, make sure the file still holds what the
// window loaded, write, sync, read back and verify.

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

// What the file must still be at the moment of writing.
struct Expected {
    FileIdentity Identity;                     // as opened, or after this program's last write
    std::span<const std::uint8_t> Header;      // the bytes as loaded
    std::span<const std::uint8_t> LastWritten; // or as this program last wrote them
    bool EarlierWriteTorn = false;             // an earlier write stopped part-way
};

// Looks at the file again: the same file, untouched since, the header as
// expected. `file` is as just opened: its identity was read under its locks.
// Gives the header bytes now on disk.
Result<std::vector<std::uint8_t>> CheckStillLoaded(PosixFile& file, const Expected& expected,
                                                   const std::string& path);

// A run of bytes [From, To) that a write changes.
struct ByteRun {
    std::size_t From = 0, To = 0;
};

// The runs WriteChanges writes for these bytes, and nothing else: for a
// caller that records them before the write.
std::vector<ByteRun> PlannedRuns(std::span<const std::uint8_t> onDisk, std::span<const std::uint8_t> header,
                                 const HeaderLayout& layout);

struct Written {
    std::vector<ByteRun> Runs;
    FileIdentity Identity; // the file's, right after the write
};

// Writes only the bytes of `header` that differ from `onDisk`: each changed
// code alone, or, where a checksum covers them, one run from the checksum to
// the code. A failure says whether any byte was written.
Result<Written> WriteChanges(PosixFile& file, std::span<const std::uint8_t> onDisk,
                             std::span<const std::uint8_t> header, const HeaderLayout& layout,
                             const std::string& path);

// After a write: fsync, read the written bytes back from the storage, check
// them and the format's checksum, close.
Status FinishWrite(PosixFile& file, std::span<const std::uint8_t> header, const Written& written,
                   const HeaderLayout& layout, const std::string& path);

} // namespace velmora
