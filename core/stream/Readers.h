#pragma once
// The readers of each bitstream, for Bitstream.cpp. Each is strict: it gives a
// stream only when the bytes carry that bitstream's own headers, in order.

#include "stream/Bitstream.h"

#include <optional>
#include <span>

namespace velmora::stream {

// Start-code streams: a prefix 00 00 01, then the code byte.
// The offset of the code byte of the first start code at or after `from`.
std::optional<std::size_t> NextStartCode(std::span<const std::uint8_t> bytes, std::size_t from);
// The bytes after the code byte at `code`, up to the next start code.
std::span<const std::uint8_t> StartCodeBody(std::span<const std::uint8_t> bytes, std::size_t code);
// The offset of the first start code's code byte when the bytes begin with
// one (after zero bytes only).
std::optional<std::size_t> LeadingStartCode(std::span<const std::uint8_t> bytes);

std::optional<StreamInfo> ReadMpeg4Visual(std::span<const std::uint8_t> frame);
std::optional<StreamInfo> ReadMpegVideo(std::span<const std::uint8_t> frame);
std::optional<StreamInfo> ReadNalStream(std::span<const std::uint8_t> frame, const FrameLayout& layout);
std::optional<StreamInfo> ReadJpeg(std::span<const std::uint8_t> frame);
std::optional<StreamInfo> ReadDv(std::span<const std::uint8_t> frame);

} // namespace velmora::stream
