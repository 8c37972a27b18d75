#pragma once
// What a file that no container of ours takes is, told by its first bytes,
// in words that fit "It is ...; Velmora changes the codes of AVI, ... files only."
// EBML and ISO media files never ask: the Matroska and MP4 loaders say
// themselves what they refuse.

#include "Sentences.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velmora {

// Every kind is told by the first 27 bytes, except where more bytes make
// the answer finer, or an Ogg file's streams can only be read from its pages:
// - Ogg: the beginning-of-stream pages of the first link, whole (from 36
//   bytes for one small page), as the OGM loader reads them.
// - MPEG transport stream: a first packet carrying a table, or a second
//   sync byte at offset 188 (or 196 for 192-byte packets) when present.
inline constexpr std::size_t RecogniseMinLen = 27;

// "a PNG image", "an Ogg Vorbis audio file", ... as a template; empty when
// the bytes tell nothing sure, and for an OGM video or an AVI, which are no
// refusal's cause.
std::optional<SentenceId> RecogniseContent(std::span<const std::uint8_t> firstBytes);

} // namespace velmora
