// A test fixture that gives each test a fresh stage on the recording (null) render backend,
// a 768 x 1024 window and a captured log, and tears it all down afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/engine.h"
#include "port/recording/recording_render.h"

namespace testing_support {

class StageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& stage = engine::Stage::instance();
        stage.shutdown();
        engine::openPostedTasks();  // a run begins, as a host's launch begins one
        stage.setWindowSize(engine::Size(768, 1024));
        stage.setBackend(&backend);
        engine::Random::instance().seed(1);
    }
    void TearDown() override {
        *testRunning_ = false;  // the body's locals are gone from here on
        auto& stage = engine::Stage::instance();
        stage.shutdown();
        stage.setBackend(nullptr);
    }
    engine::Stage& stage() { return engine::Stage::instance(); }
    // Advances n frames of 1/60 s, rendering each.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) stage().frame(dt);
    }
    // Advances by `seconds` in frames of 1/60 s.
    void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }
    // A callback that captures the test body's locals, made safe to come late: called after the
    // body has ended (a save delivered after the frames the test waited, then finished by the
    // shutdown), it fails the test instead of touching what is gone.
    template <class F>
    auto whileTestRuns(F f) {
        return [running = testRunning_, f = std::move(f)](auto&&... args) {
            if (!*running) {
                ADD_FAILURE() << "a callback came after the test body had ended";
                return;
            }
            f(std::forward<decltype(args)>(args)...);
        };
    }

    engine::ScopedLogCapture log;
    std::shared_ptr<bool> testRunning_ = std::make_shared<bool>(true);
    engine::RecordingRenderBackend backend;
};

}  // namespace testing_support
