#pragma once
// What a test needs and does not find (a tool, an encoder, the files a
// fixture makes): where a developer runs it, the test is skipped; in CI
// (CI=true), where no test may pass by not running, it fails.
//     if (!HaveTool("ffmpeg"))
//         VELMORA_MISSING() << "ffmpeg is not installed";

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace fixtures {

inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

} // namespace fixtures

#define VELMORA_MISSING()                                                                                              \
    return GTEST_MESSAGE_AT_(                                                                                          \
        __FILE__, __LINE__, fixtures::InCi() ? "Missing in CI, which runs every test" : "Skipped",                     \
        fixtures::InCi() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip)
