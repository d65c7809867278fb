// An activity scene (make-up or dress-up) on the recording backends, built from the generated
// art pack. Tests fail when the art pack has not been generated: the scene's geometry (zones,
// buttons, thumbnails) comes from its pictures, and a broken pack must not pass as skipped tests. The look state is reset before and after
// every test.
#pragma once

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "MakeUpView.h"
#include "port/recording/recording_audio.h"
#include "support/StageFixture.h"

namespace scene_test {

template <class View>
class ActivitySceneFixture : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        resetLookState();
        const std::string art = GLIMMER_ART_DIR;
        struct stat st {};
        if (art.empty() || stat((art + "/ZephyneMakeUp.plist").c_str(), &st) != 0)
            FAIL() << "no art pack in '" << art << "' (the default build generates it)";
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
    View* open() {
        engine::Scene* scene = View::createScene();
        stage().runScene(scene);
        view = static_cast<View*>(scene->children().at(0));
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
    // Turns pages with the arrows until `page` is on screen; fails when it does not come.
    void goToPage(int page) {
        for (int turns = 0; view->currentPage != page; ++turns) {
            ASSERT_LT(turns, 12) << "page " << page << " not reached: still on page " << view->currentPage;
            tap(view->currentPage < page ? view->nextPageButton->position() : view->prevPageButton->position());
            seconds(1.1f);
        }
    }
    // A drag on the hue slider from its top end down to `percent`.
    void dragSliderTo(int percent) {
        engine::Slider* s = view->hueSlider;
        const engine::Rect bar = s->barSprite()->worldBoundingBox();
        const float x = bar.midX();
        // Rotated clockwise: 0 % at the top of the bar.
        auto at = [&](int p) { return engine::Vec2(x, bar.maxY() - bar.size.height * float(p) / 100.0f); };
        stage().events().touchBegan(0, at(0));
        stage().events().touchMoved(0, at(percent));
        stage().events().touchEnded(0, at(percent));
        frames(1);
    }
    // Whether an application of any category is waiting.
    bool applicationPending() const {
        for (int c = 1; c <= view->lastCategory(); ++c)
            if (view->isCallPending(View::applyKey(c))) return true;
        return false;
    }
    // The member names of the catalogue's strips, from its thumbnails ("member/i").
    std::set<std::string> stripMembers() const {
        std::set<std::string> out;
        for (const engine::Node* b : view->thumbScroll->container()->children())
            out.insert(b->name().substr(0, b->name().find('/')));
        return out;
    }
    // Sparkle bursts in the scene layer, oldest first.
    std::vector<engine::Node*> sparkleNodes() const {
        std::vector<engine::Node*> out;
        for (engine::Node* c : view->children())
            if (c->name() == "sparkle") out.push_back(c);
        return out;
    }
    size_t sparkles() const { return sparkleNodes().size(); }
    // The latest of them, or nullptr.
    engine::Node* lastSparkle() const {
        const std::vector<engine::Node*> all = sparkleNodes();
        return all.empty() ? nullptr : all.back();
    }

    engine::RecordingAudio audio;
    View* view = nullptr;
    std::vector<std::string> savedPaths;
    bool artReady = false;
};

}  // namespace scene_test
