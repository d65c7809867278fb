// A stage fixture for the touch widgets: tiny solid PNGs written into a temporary folder that is
// added to the resource search paths, a running scene to put widgets in, touch helpers, and a
// catch-all listener behind every widget that shows whether a touch got through.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "support/FixtureFiles.h"
#include "support/StageFixture.h"

namespace testing_support {

class WidgetFixture : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        dir_ = std::string(GLIMMER_TEST_TMP) + "/widgets";
        std::filesystem::create_directories(dir_);
        savedPaths_ = engine::Files::instance().searchPaths();
        auto paths = savedPaths_;
        paths.insert(paths.begin(), dir_);
        engine::Files::instance().setSearchPaths(paths);

        scene = engine::Scene::create();
        ASSERT_NE(scene, nullptr);
        stage().runScene(scene);
        frames(1);

        behind.reset(engine::TouchListener::create());
        behind->began = [this](engine::Touch*) {
            ++touchesBehind;
            return true;
        };
        stage().events().addTouchListener(behind.get(), 1);
    }
    void TearDown() override {
        engine::Files::instance().setSearchPaths(savedPaths_);
        StageFixture::TearDown();
    }

    // Writes a w x h PNG of one colour under `name` and returns the name.
    std::string png(const std::string& name, int w, int h, engine::Color4B c = {200, 100, 50, 255}) {
        testing_support::writePicture(dir_ + "/" + name, w, h, c);
        return name;
    }

    // A whole tap: press, optional moves, release at the last point.
    void tap(engine::Vec2 p, int id = 1) {
        stage().events().touchBegan(id, p);
        stage().events().touchEnded(id, p);
    }
    void press(engine::Vec2 p, int id = 1) { stage().events().touchBegan(id, p); }
    void move(engine::Vec2 p, int id = 1) { stage().events().touchMoved(id, p); }
    void release(engine::Vec2 p, int id = 1) { stage().events().touchEnded(id, p); }

    engine::Scene* scene = nullptr;
    engine::RefPtr<engine::TouchListener> behind;
    int touchesBehind = 0;

private:
    std::string dir_;
    std::vector<std::string> savedPaths_;
};

}  // namespace testing_support
