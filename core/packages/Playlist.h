#pragma once
// An HLS playlist (.m3u8, master or media) or a DASH manifest (.mpd) as
// text: the references it makes to other playlists, init segments and the
// first media segment after each, and where its codecs strings lie. It reads
// bytes and knows no file: references are given as written, each a chain of
// relative steps (a DASH BaseURL at each level, then the reference) that the
// package resolves against the playlist's folder.

#include "Result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Bytes [Offset, Offset + Text.size()) of the playlist file, unless the
// file writes them with XML's references (Verbatim false): then Text is what
// they say, and cannot be changed in place.
struct TextAt {
    std::uint64_t Offset = 0;
    std::string Text;
    bool Verbatim = true;
};

struct ByteRange {
    std::uint64_t From = 0, Length = 0;
};

// A reference as written: each step relative to the one before.
using UriChain = std::vector<std::string>;

struct InitRef {
    UriChain Uri;
    std::optional<ByteRange> Range;      // the init segment is these bytes of a larger file
    std::optional<UriChain> FirstMedia;  // the first media segment it describes, where one is named
    std::optional<ByteRange> MediaRange; // of that segment's file
    std::vector<std::size_t> Codecs;     // indices into PlaylistLinks::Codecs that describe it
    bool Video = true;                   // false where its codecs strings name no video code
};

struct VariantRef {
    UriChain Uri;                    // a media playlist of a master
    std::vector<std::size_t> Codecs; // the codecs strings the master gives it
};

struct PlaylistLinks {
    bool Dash = false;
    std::vector<TextAt> Codecs;       // every CODECS/codecs value, in file order
    std::vector<InitRef> Inits;       // in file order
    std::vector<VariantRef> Variants; // HLS master: its media playlists
    std::vector<UriChain> Segments;   // the media segments' files it lists, once each in a row (HLS)
};

// Playlists larger than this are refused unread.
inline constexpr std::uint64_t PlaylistMaxLen = 16 * 1024 * 1024;

// The playlists' extensions a shell offers beside the containers'.
inline constexpr std::string_view PlaylistExtensions[] = {"m3u8", "mpd"};

// True for a name ending in .m3u8, .m3u or .mpd, in any letter case.
bool IsPlaylistName(std::string_view name);
bool IsDashName(std::string_view name);

// A UTF-8 byte order mark is skipped, and lines may end in CRLF; offsets
// stay those of the file.
Result<PlaylistLinks> ReadHls(std::span<const std::uint8_t> text);
Result<PlaylistLinks> ReadDash(std::span<const std::uint8_t> text);

// The codes a codecs value names, each with its offset in the value:
// "hev1.1.6.L93.B0,mp4a.40.2" gives hev1 at 0 and mp4a at 16.
struct CodecsElement {
    std::size_t At = 0;
    std::string Code; // the characters before the first '.'
};
std::vector<CodecsElement> CodecsElements(std::string_view value);

} // namespace velmora
