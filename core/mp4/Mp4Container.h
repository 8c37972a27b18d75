#pragma once
// The MP4 and QuickTime container as a row of the table of containers: what
// its walk found as regions and code fields, its store through the planned
// byte edits, and the stream of its first sync sample.

#include "header/HeaderImage.h"
#include "header/HeaderSource.h"

#include <span>
#include <vector>

namespace velmora {

// `first` holds the format test's bytes; the walk seeks from there.
Result<HeaderImage> LoadMp4Header(HeaderSource& source, std::vector<std::uint8_t> first);
// The same, with every sync sample of each video track read, not a spread.
Result<HeaderImage> LoadMp4HeaderThorough(HeaderSource& source, std::vector<std::uint8_t> first);

// Every entry's code, and the completeness bits where the new code needs them;
// a code the entries cannot take is refused.
Result<Regions> StoreMp4Codes(const HeaderImage& loaded, const NewCodes& codes);

// What the first sync sample shows the stream to be.
StreamInfo Mp4Stream(HeaderSource& source, const HeaderLayout& layout);

// The codes the file's entries can become.
std::vector<FourCC> Mp4Targets(const HeaderCodes& codes);

} // namespace velmora
