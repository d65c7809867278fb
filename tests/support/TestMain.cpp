// Test entry point: every test binary starts from a clean stage and a quiet log.
#include <gtest/gtest.h>

#include "engine/stage.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    engine::Stage::instance().shutdown();
    return rc;
}
