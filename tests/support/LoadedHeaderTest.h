// The fixture of the tests that open and apply through the loaded header:
// files put in a folder of their own, opened and applied, failures shown.

#pragma once

#include "Fixtures.h"
#include "Sentences.h"
#include "flows/LoadedHeader.h"

#include <gtest/gtest.h>

#include <string>

class LoadedHeaderTest : public ::testing::Test {
protected:
    LoadedHeaderTest() { header.AllocateHeaderBuf(); }

    std::string Put(const std::string& name, const fixtures::Bytes& bytes) { return dir.Put(name, bytes); }

    velmora::HeaderCodes OpenOk(const std::string& path)
    {
        auto result = header.Open(path);
        EXPECT_TRUE(result.Ok()) << FailureMessage(result.Error());
        return result ? *result : velmora::HeaderCodes{};
    }

    void ApplyOk(const std::string& used, const std::string& descr)
    {
        const auto applied = header.Apply(used, descr);
        ASSERT_TRUE(applied.Ok()) << FailureMessage(applied.Error());
    }

    fixtures::TempDir dir;
    velmora::LoadedHeader header;
};
