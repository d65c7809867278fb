// A make-up scene on the recording backends, built from the generated art pack, for the
// MakeUpView tests. Tests are skipped when the art pack has not been generated: the scene's
// geometry (zones, buttons, thumbnails) comes from its pictures. The look state is reset before
// and after every test.
#pragma once

#include <sys/stat.h>

#include <string>

#include "MakeUpView.h"
#include "port/null/recording_audio.h"
#include "support/StageFixture.h"

namespace makeup_test {

class MakeUpFixture : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        resetLookState();
        const std::string art = GLIMMER_ART_DIR;
        struct stat st {};
        if (art.empty() || stat((art + "/ZephyneMakeUp.plist").c_str(), &st) != 0)
            GTEST_SKIP() << "no art pack in '" << art << "'";
        savedPaths = engine::Files::instance().searchPaths();
        engine::Files::instance().setSearchPaths({art + "/"});
        for (const char* sheet : {"ZephyneMakeUp.plist", "ZephyneMakeupBtn.plist", "EyeShadows.plist"})
            stage().frames().addSheet(sheet);
        engine::Audio::instance().reset();
        engine::Audio::instance().setBackend(&audio);
        artReady = true;
    }
    void TearDown() override {
        if (artReady) {
            engine::Audio::instance().setBackend(nullptr);
            engine::Audio::instance().reset();
        }
        StageFixture::TearDown();
        if (artReady) engine::Files::instance().setSearchPaths(savedPaths);
        resetLookState();
    }

    // Builds the scene from the globals as they are, runs it and lets one frame pass.
    MakeUpView* open() {
        engine::Scene* scene = MakeUpView::createScene();
        stage().runScene(scene);
        view = static_cast<MakeUpView*>(scene->children().at(0));
        frames(1);
        return view;
    }
    // A design point of the 768 x 1024 window (sx = sy = 1).
    void tap(engine::Vec2 p) {
        stage().events().touchBegan(0, p);
        frames(1);
        stage().events().touchEnded(0, p);
        frames(1);
    }
    // The centre of a node on screen.
    static engine::Vec2 centre(const engine::Node* n) {
        const engine::Rect r = n->worldBoundingBox();
        return {r.midX(), r.midY()};
    }
    void tapNode(const engine::Node* n) { tap(centre(n)); }
    // Turns pages with the arrows until `page` is on screen.
    void goToPage(int page) {
        while (view->currentPage < page) {
            tap({723, 159});
            seconds(1.1f);
        }
        while (view->currentPage > page) {
            tap({45, 159});
            seconds(1.1f);
        }
    }
    // Whether an application of any category is waiting.
    bool applicationPending() const {
        for (int c = 1; c <= 10; ++c)
            if (view->isCallPending(MakeUpView::applyKey(c))) return true;
        return false;
    }
    // Sparkle bursts in the scene layer.
    size_t sparkles() const {
        size_t n = 0;
        for (engine::Node* c : view->children())
            if (c->name() == "sparkle") ++n;
        return n;
    }

    // The latest of them, or nullptr.
    engine::Node* lastSparkle() const {
        engine::Node* last = nullptr;
        for (engine::Node* c : view->children())
            if (c->name() == "sparkle") last = c;
        return last;
    }

    engine::RecordingAudio audio;
    MakeUpView* view = nullptr;
    std::vector<std::string> savedPaths;
    bool artReady = false;
};

}  // namespace makeup_test
