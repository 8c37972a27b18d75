#pragma once
// The header of the one file being worked on, from open to the last apply,
// and the two operations on it. A failed open changes nothing; a failed
// apply says whether the file may have changed.

#include "files/File.h"
#include "header/HeaderImage.h"
#include "write/WriteSteps.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class LoadedHeader {
public:
    // The start of the file as loaded, with the codes of the last apply:
    // byte k = file byte k, up to WriteLen. A container whose codes lie
    // elsewhere (not in one region from offset 0) leaves WriteLen 0.
    std::unique_ptr<std::uint8_t[]> HeaderBuf;
    std::int32_t WriteLen = 0;
    bool IsOgm = false;
    std::string FilePath;

    void AllocateHeaderBuf();
    void ReleaseHeaderBuf();
    bool IsLoaded() const { return image_.has_value(); }

    // Reads and verifies `path`'s header, and what its first frame shows of
    // the stream; only then replaces the loaded file.
    Result<HeaderCodes> Open(const std::string& path);
    // Puts the codes into the header and writes the changed bytes into the
    // loaded file, after making sure it is still the file that was loaded.
    // `beforeWrite`, where given, is called before the first byte changes (as
    // CodeChange::Approve is); its failure writes nothing.
    Status Apply(const std::string& usedText, const std::string& descrText, const BeforeWrite& beforeWrite = {});
    // What the user should know once a change of the loaded file is written
    // (a signature it invalidates); empty for most files.
    std::vector<Sentence> AfterChange() const { return image_ ? image_->Layout.AfterChange : std::vector<Sentence>(); }

private:
    Result<Regions> StoreBoxes(const std::string& usedText, const std::string& descrText);
    void Mirror(const Regions& regions);

    // Of the file loaded: its regions as read, where its codes are, and what
    // is on disk after this program's last apply.
    std::optional<HeaderImage> image_;
    Regions lastWritten_;
    bool writeTorn_ = false;
    FileIdentity identity_;
};

// The part of a path after its last "/".
std::string FileNamePart(const std::string& path);

} // namespace velmora
