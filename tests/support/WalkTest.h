// AVI stream lists made in code, and the fixture that opens a header built
// from them: shared by the walks' tests of every container.

#pragma once

#include "Fixtures.h"
#include "flows/LoadedHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixtures::walk {

using fixtures::Avih;
using fixtures::Bytes;
using fixtures::Chunk;
using fixtures::List;
using fixtures::RiffAvi;
using fixtures::Strf;
using fixtures::Strh;

inline Bytes Video(std::size_t strhSize = 56) { return List("strl", {Strh("vids", "HND1", strhSize), Strf("CMP1")}); }
inline Bytes Audio() { return List("strl", {Strh("auds", "\1\0\0\0"), Strf("\x55\0\0\0", 18)}); }
inline Bytes Movie() { return List("movi", {Chunk("00dc", Bytes(300, 0x44))}); }
inline Bytes Hdrl(std::vector<Bytes> children)
{
    children.insert(children.begin(), Avih());
    return List("hdrl", children);
}

} // namespace fixtures::walk

class WalkTest : public ::testing::Test {
protected:
    WalkTest() { header.AllocateHeaderBuf(); }
    std::string Put(const fixtures::Bytes& bytes) { return dir.Put("f", bytes); }
    fixtures::TempDir dir;
    velmora::LoadedHeader header;
};
