#pragma once
// The header of the one file being worked on, from open to the last apply,
// and the two operations on it. Neither changes anything when it fails.

#include "HeaderImage.h"
#include "PosixFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// An error for the user: what failed, why, and whether the file was changed.
struct Failure {
    std::string Message;
    bool FileChanged = false;
};

// What the window shows after a successful open.
struct OpenView {
    std::string UsedText;
    std::string DescrText;
    bool DescrEnabled = true;
    std::string FileName;
};

struct OpenResult {
    std::optional<OpenView> View;
    std::optional<Failure> Error;
};

class LoadedHeader {
public:
    std::unique_ptr<std::uint8_t[]> HeaderBuf; // byte k = file byte k
    std::int32_t WriteLen = 0;
    bool IsOgm = false;
    std::string FilePath;

    void AllocateHeaderBuf();
    void ReleaseHeaderBuf();
    bool IsLoaded() const { return image_.has_value(); }

    // Reads and verifies the start of `path`; only then replaces the loaded file.
    OpenResult Open(const std::string& path);
    // Puts the codes into the header and writes it over the start of the loaded
    // file, after making sure it is still the file that was loaded.
    std::optional<Failure> Apply(const std::string& usedText, const std::string& descrText);

private:
    std::optional<Failure> StoreCodes(const std::string& usedText, const std::string& descrText);
    std::optional<Failure> CheckUnchanged(PosixFile& file) const;
    std::optional<Failure> WriteAndVerify(PosixFile& file);

    std::optional<HeaderImage> image_;      // as read at open
    std::vector<std::uint8_t> lastWritten_; // the file's start after the last apply
    FileIdentity identity_;
};

// The process-wide loaded header that the window works on.
LoadedHeader& TheLoadedHeader();

// The part of a path after its last "/".
std::string FileNamePart(const std::string& path);

} // namespace velmora
