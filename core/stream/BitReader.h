#pragma once
// Fields of a video header read most significant bit first. A read past the
// end gives zero bits and is remembered, so a caller checks once at the end.

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora {

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint32_t Bits(unsigned count)
    {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i, ++pos_) {
            value <<= 1;
            if (pos_ >= bytes_.size() * 8) {
                overrun_ = true;
                continue;
            }
            value |= (bytes_[pos_ / 8] >> (7 - pos_ % 8)) & 1;
        }
        return value;
    }
    bool Bit() { return Bits(1) != 0; }
    void Skip(std::size_t count)
    {
        pos_ += count;
        if (pos_ > bytes_.size() * 8)
            overrun_ = true;
    }
    bool Overrun() const { return overrun_; }
    // Where the bits themselves cannot be valid: the read counts as failed.
    void MarkOverrun() { overrun_ = true; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool overrun_ = false;
};

} // namespace velmora
