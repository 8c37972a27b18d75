#pragma once
// A header source over bytes in memory that counts what is asked of it, to
// hold a walk to its bound.

#include "header/HeaderSource.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace fixtures {

class CountingSource final : public velmora::HeaderSource {
public:
    explicit CountingSource(std::vector<std::uint8_t> data) : data_(std::move(data)), memory_(data_) {}
    std::uint64_t Size() const override { return memory_.Size(); }
    velmora::Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) override
    {
        ++Reads;
        BytesRead += buf.size();
        return memory_.ReadAt(offset, buf);
    }
    std::size_t Reads = 0;       // reads asked for
    std::uint64_t BytesRead = 0; // bytes they asked for

private:
    std::vector<std::uint8_t> data_;
    velmora::MemorySource memory_;
};

} // namespace fixtures
