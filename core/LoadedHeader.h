#pragma once
// The header of the one file being worked on, from open to the last apply,
// and the two operations on it. A failed open changes nothing; a failed
// apply says whether the file may have changed.

#include "HeaderImage.h"
#include "PosixFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// What the window shows after a successful open.
struct OpenView {
    std::string UsedText;
    std::string DescrText;
    bool UsedEnabled = true;
    bool DescrEnabled = true;
    std::string FileName;
};

class LoadedHeader {
public:
    std::unique_ptr<std::uint8_t[]> HeaderBuf; // byte k = file byte k
    std::int32_t WriteLen = 0;
    bool IsOgm = false;
    std::string FilePath;

    void AllocateHeaderBuf();
    void ReleaseHeaderBuf();
    bool IsLoaded() const { return layout_.has_value(); }

    // Reads and verifies the start of `path`; only then replaces the loaded file.
    Result<OpenView> Open(const std::string& path);
    // Puts the codes into the header and writes it over the start of the loaded
    // file, after making sure it is still the file that was loaded.
    Status Apply(const std::string& usedText, const std::string& descrText);

private:
    Status StoreBoxes(const std::string& usedText, const std::string& descrText);

    // Of the file loaded: where its codes are, its bytes as read, and what is on
    // disk after this program's last apply.
    std::optional<HeaderLayout> layout_;
    std::vector<std::uint8_t> loaded_;
    std::vector<std::uint8_t> lastWritten_;
    bool writeTorn_ = false;
    FileIdentity identity_;
};

// The part of a path after its last "/".
std::string FileNamePart(const std::string& path);

} // namespace velmora
