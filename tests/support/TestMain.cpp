// Test entry point: every test binary starts from a clean stage and a quiet log.
#include <gtest/gtest.h>

#include "engine/stage.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Every frame a test draws again from the last frame's commands is checked against a fresh visit.
    engine::Stage::instance().setChecksKeptFrames(true);
    int rc = RUN_ALL_TESTS();
    engine::Stage::instance().shutdown();
    return rc;
}
