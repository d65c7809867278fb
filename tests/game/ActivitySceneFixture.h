// An activity scene (make-up or dress-up) on the recording backends, built from the generated
// art pack. Tests fail when the art pack has not been generated: the scene's geometry (zones,
// buttons, thumbnails) comes from its pictures, and a broken pack must not pass as skipped tests. The look state is reset before and after
// every test.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HueExpect.h"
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

    // One strip of the catalogue: its thumbnails, clicked while its row's page is on screen, set
    // `*global` to the item number plus `offset`.
    struct StripEnds {
        const char* member;
        Thumbs View::*thumbs;
        int32_t* global;
        int offset = 0;
    };
    // The page of the row whose strip is `member`; 0 when no row has it.
    int pageOfStrip(const std::string& member) const {
        for (const Category& c : view->table())
            for (const Strip& s : c.strips)
                if (member == s.member) return c.page;
        return 0;
    }
    // Clicks the first and the last thumbnail of every strip in `rows` and checks the value each
    // sets; fails too when the catalogue has a strip `rows` does not list.
    void expectStripEndsSetTheirValue(const std::vector<StripEnds>& rows) {
        open();
        std::set<std::string> listed;
        for (const StripEnds& row : rows) {
            listed.insert(row.member);
            const int page = pageOfStrip(row.member);
            ASSERT_GT(page, 0) << "no row has the strip " << row.member;
            goToPage(page);
            const Thumbs& thumbs = view->*row.thumbs;
            size_t first = 0;
            while (first < thumbs.size() && !thumbs[first]) ++first;
            ASSERT_LT(first, thumbs.size()) << row.member;
            for (size_t item : {first, thumbs.size() - 1}) {
                SCOPED_TRACE(thumbs[item]->name());
                *row.global = 77;  // no thumbnail sets this
                view->onOptionButtonCallback(thumbs[item]);
                EXPECT_EQ(*row.global, int(item) + row.offset);
                seconds(0.6f);
            }
        }
        EXPECT_EQ(listed, stripMembers()) << "a strip of the catalogue has no row here";
    }

    // Every look value a row sets may go up to the last item its thumbnails offer, no further (the
    // monkey's range check uses these bounds), and that item has its picture in the art pack.
    void expectLookRangesMatchTheCatalogueAndTheArt() {
        open();
        for (const Category& c : view->table()) {
            if (c.strips.empty()) continue;  // chosen by tools, not thumbnails
            SCOPED_TRACE("category " + std::to_string(c.number));
            int offered = 0;
            for (const Strip& st : c.strips) offered = std::max(offered, st.items.last + st.valueOffset);
            const look::Item* item = nullptr;
            for (const look::Item& v : look::items())
                if (v.value == c.item) item = &v;
            ASSERT_NE(item, nullptr) << "the row's look value is not in the look lists";
            EXPECT_EQ(item->largest, offered) << item->name;
            if (c.pictures.empty() || c.pictures.front().args.size() != 1) continue;
            const Picture& p = c.pictures.front();
            const std::string name = glimmer::assets::format(p.pattern, item->largest);
            struct stat st {};
            const bool there = p.file ? stat((std::string(GLIMMER_ART_DIR) + "/" + name).c_str(), &st) == 0
                                      : stage().frames().has(name);
            EXPECT_TRUE(there) << item->name << " " << item->largest << " has no picture '" << name << "'";
        }
    }

    // The layers one stored percent recolours when the scene is built, the value the test stores
    // in it, and whether they take it while nothing of theirs has been chosen.
    struct RestoreLine {
        std::vector<engine::Sprite* View::*> layers;
        float* percent;
        float value;
        bool withNothingChosen;
    };
    // Builds the scene with every percent of `lines` at its value, once after `chooseAll` and once
    // with nothing chosen: the slider shows `sliderPercent`, each layer carries its line's hue or,
    // not worn, none; with everything chosen the scene's latest manager, kept in `latest`, holds
    // `latestPercent`. Fails too when a row of the scene's table recolours a layer no line lists.
    void expectStoredHuesRestored(const std::vector<RestoreLine>& lines, const std::function<void()>& chooseAll,
                                  float sliderPercent, const engine::RefPtr<HueManger>& latest,
                                  float latestPercent) {
        using namespace hue_expect;
        for (bool chosen : {true, false}) {
            SCOPED_TRACE(chosen ? "every item chosen" : "nothing chosen");
            resetLookState();
            for (const RestoreLine& line : lines) *line.percent = line.value;
            if (chosen) chooseAll();
            open();
            EXPECT_EQ(view->hueSlider->percent(), sliderPercent);
            for (const RestoreLine& line : lines)
                for (engine::Sprite* View::*member : line.layers) {
                    engine::Sprite* s = view->*member;
                    SCOPED_TRACE(s->name());
                    if (chosen || line.withNothingChosen)
                        expectMat(uploaded(s), expected(line.value));
                    else
                        EXPECT_EQ(s->programState(), nullptr);
                }
            if (chosen) expectMat(held(latest.get()), expected(latestPercent));
        }
        // Every layer a row recolours is listed, so a new row cannot go untested.
        std::set<const engine::Sprite*> listed;
        for (const RestoreLine& line : lines)
            for (engine::Sprite* View::*member : line.layers) listed.insert(view->*member);
        for (const Category& c : view->table())
            for (const engine::Sprite* s : c.recolours)
                EXPECT_TRUE(listed.count(s)) << "category " << c.number << " recolours " << s->name()
                                             << ", which no line here lists";
    }

    engine::RecordingAudio audio;
    View* view = nullptr;
    std::vector<std::string> savedPaths;
    bool artReady = false;
};

}  // namespace scene_test
