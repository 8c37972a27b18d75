#pragma once
// XML 1.0 as far as a DASH manifest needs it: elements, attributes and
// character data, with comments, CDATA sections, processing instructions and
// the predefined and character references read as XML reads them. What is
// not well formed is refused, as is a document type declaration with an
// internal subset (it could define entities of its own): a reader that
// guesses could name another file than a player would.

#include "Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct XmlAttribute {
    std::string Name;         // qualified, as written: "codecs", "scte214:supplementalCodecs"
    std::string Value;        // references replaced, white space normalised as XML does
    std::uint64_t Offset = 0; // of the value's first byte in the text, inside its quotes
    bool Verbatim = true;     // the text holds Value itself at Offset: no reference, no normalised space
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // `after`: the offset just past the start tag.
    virtual Status Open(std::string_view name, const std::vector<XmlAttribute>& attributes, std::size_t after) = 0;
    virtual void Text(std::string_view text) = 0; // character data, maybe in several pieces
    virtual Status Close(std::string_view name) = 0;
};

// Elements nested deeper than this are refused; an MPD needs six.
inline constexpr std::size_t XmlMostDepth = 256;

// Reads the whole text, calling the handler in document order; a failure's
// reason is a clause of PlaylistNotRead.
Status ReadXml(std::string_view text, XmlHandler& handler);

// The part of a qualified name after its prefix: "mpd:BaseURL" is BaseURL.
std::string_view XmlLocalName(std::string_view name);

} // namespace velmora
