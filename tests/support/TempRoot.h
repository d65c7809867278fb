// Where tests put the files they make: a folder of this test process alone, so tests that ctest
// runs in parallel never read each other's half-written fixtures. GLIMMER_TEST_TMP expands to it.
#pragma once

namespace testing_support {
// "<build>/tests/tmp/<pid>", created on first call and removed when the test binary exits.
const char* testTempRoot();
}  // namespace testing_support
