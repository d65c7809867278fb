// The design canvas on every window shape: its factors, and every screen laid out by them.
// Whatever shows whole on a 3:4 window shows whole on every shape, no two controls come to
// overlap that do not overlap at 3:4, a tap at each control's centre reaches that control, and
// the backgrounds and the bottom panel still reach the window's edges. The screens are built from
// the generated art pack on the recording backends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ActivitySceneFixture.h"
#include "DesignCanvas.h"
#include "DressupView.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "MakeUpView.h"
#include "SplashScreen.h"
#include "engine/engine.h"
#include "port/recording/recording_bridge.h"
#include "port/recording/recording_dialogs.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

TEST(DesignCanvasFactors, UpTo916TheWholeWindowTallerTheCentred916Area) {
    const struct {
        Size window;
        float sx, sy, originY;
    } cases[] = {
        {{768, 1024}, 1, 1, 0},
        {{1536, 2048}, 2, 2, 0},
        {{720, 1280}, 0.9375f, 1.25f, 0},
        {{1024, 768}, 1024 / 768.0f, 0.75f, 0},        // wider than the canvas: stretched as ever
        {{750, 1334}, 750 / 768.0f, 1334 / 1024.0f, 0},  // 9:16 rounded up to the pixel
        {{1080, 2400}, 1.40625f, 1.875f, 240},            // a 1080 x 1920 area, 240 px bands
        {{720, 1440}, 0.9375f, 1.25f, 80},
        {{333, 999}, 333 / 768.0f, 592 / 1024.0f, 203.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
        const DesignCanvas canvas = DesignCanvas::of(c.window);
        EXPECT_FLOAT_EQ(canvas.sx, c.sx);
        EXPECT_FLOAT_EQ(canvas.sy, c.sy);
        EXPECT_EQ(canvas.origin, Vec2(0, c.originY));
        EXPECT_FLOAT_EQ(canvas.fillX, c.window.width / 768.0f);
        EXPECT_FLOAT_EQ(canvas.fillY, c.window.height / 1024.0f);
        // The canvas's corners land on the area's, centred in the window.
        EXPECT_EQ(canvas.at(0, 0), Vec2(0, c.originY));
        EXPECT_FLOAT_EQ(canvas.at(768, 1024).x, c.window.width);
        EXPECT_FLOAT_EQ(canvas.at(768, 1024).y, c.window.height - c.originY);
        EXPECT_EQ(canvas.at(384, 512), canvas.centre());
        const Vec2 back = canvas.toDesign(canvas.at(123.5f, 876.25f));
        EXPECT_NEAR(back.x, 123.5f, 1e-3f);
        EXPECT_NEAR(back.y, 876.25f, 1e-3f);
    }
}

struct Shape {
    float w, h;
    const char* name;
};
// 3:4 first: it is the reference the other shapes are held to.
const Shape kShapes[] = {{768, 1024, "3:4"},    {800, 1280, "10:16"},  {720, 1280, "9:16"},
                         {1080, 2340, "9:19.5"}, {1080, 2400, "9:20"}, {1080, 2520, "9:21"},
                         {720, 1440, "1:2"},     {333, 999, "1:3"}};

// A control as a player sees it: where it is drawn, and how to tell that a tap reached it.
struct Control {
    std::string name;
    const engine::Node* node = nullptr;
    Rect box;                              // window pixels, at rest
    bool overlapChecked = true;            // panels hold controls: they are only kept whole
    std::function<std::function<bool()>()> arm;  // before the tap; the result says it was reached
};

// The node's box with an animation's passing turn (the Play spin, a category wiggle) taken out.
Rect restBox(engine::Node* n) {
    const float turned = n->rotation();
    n->setRotation(90.0f * std::round(turned / 90.0f));
    const Rect box = n->worldBoundingBox();
    n->setRotation(turned);
    return box;
}

// Drawn: the node and every parent visible.
bool shown(const engine::Node* n) {
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

bool inside(const Rect& inner, const Rect& outer) {
    const float e = 0.5f;  // half a pixel of rounding
    return inner.minX() >= outer.minX() - e && inner.minY() >= outer.minY() - e && inner.maxX() <= outer.maxX() + e &&
           inner.maxY() <= outer.maxY() + e;
}

// What a picture and its children cover together.
Rect coverOf(engine::Node* node) {
    Rect r = node->worldBoundingBox();
    for (engine::Node* child : node->children()) {
        const Rect c = child->worldBoundingBox();
        const float x0 = std::min(r.minX(), c.minX()), y0 = std::min(r.minY(), c.minY());
        const float x1 = std::max(r.maxX(), c.maxX()), y1 = std::max(r.maxY(), c.maxY());
        r = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    return r;
}

bool overlap(const Rect& a, const Rect& b) {
    const Rect i = a.intersection(b);
    return i.size.width > 0.5f && i.size.height > 0.5f;
}

std::string boxText(const Rect& r) {
    return testing::PrintToString(std::vector<float>{r.minX(), r.minY(), r.maxX(), r.maxY()});
}

using Views = std::map<std::string, std::vector<Control>>;  // by view ("MakeUpView page 3")

class DesignCanvasLayoutTest : public scene_test::ActivitySceneFixture<MakeUpView>,
                               public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ActivitySceneFixture::SetUp();
        engine::setDialogPort(&dialogs);
        engine::setBridgePort(&bridge);
        engine::ReviewPrompt::instance().initialise();
    }
    void TearDown() override {
        engine::setDialogPort(nullptr);
        engine::setBridgePort(nullptr);
        ActivitySceneFixture::TearDown();
    }

    // A fresh stage of this size with the shared sheets, running `Screen` settled for `settle` s.
    template <class Screen>
    Screen* build(const Shape& shape, float settle) {
        stage().shutdown();
        stage().setWindowSize(Size(shape.w, shape.h));
        stage().setBackend(&backend);
        for (const char* sheet : {"ZephyneMakeUp.plist", "ZephyneMakeupBtn.plist", "EyeShadows.plist"})
            stage().frames().addSheet(sheet);
        resetLookState();
        Sound_flag = true;
        stage().runScene(Screen::createScene());
        seconds(settle);
        return dynamic_cast<Screen*>(stage().runningScene()->children().at(0));
    }
    void tapAt(Vec2 p) {
        stage().events().touchBegan(0, p);
        frames(1);
        stage().events().touchEnded(0, p);
        frames(1);
    }
    // A scene-tested picture: a tap reached it when it answered with a sound, an action or a
    // changed picture, or the screen moved on.
    Control picture(const std::string& name, engine::Sprite* s) {
        return {name, s, restBox(s), true, [this, s] {
                    const size_t sounds = audio.calls.size(), actions = s->runningActionCount();
                    const std::string frame = s->frameName();
                    return std::function<bool()>([=] {
                        return audio.calls.size() > sounds || s->runningActionCount() > actions ||
                               s->frameName() != frame || stage().isFading();
                    });
                }};
    }
    // A menu item: its callback runs.
    Control item(engine::MenuItem* m) {
        return {m->name(), m, restBox(m), true, [m] {
                    auto runs = std::make_shared<int>(0);
                    m->setCallback([runs](engine::MenuItem*) { ++*runs; });
                    return std::function<bool()>([runs] { return *runs == 1; });
                }};
    }
    // The activity scenes' controls on the page shown, with the in-scene menu open.
    template <class View>
    std::vector<Control> sceneControls(View* v, engine::Node* page) {
        // Thumbnails first: a tool or category tap afterwards changes the strip.
        std::vector<Control> out;
        const Rect strip = restBox(v->thumbScroll);
        for (engine::Node* n : v->thumbScroll->container()->children()) {
            auto* b = dynamic_cast<engine::Button*>(n);
            const Rect box = restBox(n);
            if (!b || box.empty() || !strip.contains(Vec2(box.midX(), box.midY()))) continue;
            out.push_back({n->name(), n, box, true, [b] {
                               auto clicks = std::make_shared<int>(0);
                               b->setClickListener([clicks](engine::Button*) { ++*clicks; });
                               return std::function<bool()>([clicks] { return *clicks == 1; });
                           }});
        }
        const SceneMenu& m = v->gameMenu;
        for (engine::MenuItem* i : std::initializer_list<engine::MenuItem*>{
                 m.homeItem, m.musicToggle, m.saveItem, m.shareItem, m.previewToggle})
            out.push_back(item(i));
        for (engine::Sprite* arrow : {v->nextPageButton, v->prevPageButton})
            if (arrow->opacity() == 255) out.push_back(picture(arrow->name(), arrow));
        for (engine::Node* n : page->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(n)) out.push_back(picture(n->name(), s));
        engine::Slider* slider = v->hueSlider;
        out.push_back({"hueSlider", slider, restBox(slider), true, [slider] {
                           auto events = std::make_shared<int>(0);
                           slider->setListener([events](engine::Slider*, engine::SliderEvent) { ++*events; });
                           return std::function<bool()>([events] { return *events > 0; });
                       }});
        out.push_back({"sidePanel", v->sidePanel, restBox(v->sidePanel), false, nullptr});
        out.push_back({"thumbScroll", v->thumbScroll, strip, false, nullptr});
        // A category may hide the slider or the strip.
        out.erase(std::remove_if(out.begin(), out.end(), [](const Control& c) { return !shown(c.node); }), out.end());
        return out;
    }
    // Taps every control's centre (the last one may leave the screen) and expects it reached.
    void expectTapsReach(const std::vector<Control>& controls) {
        for (const Control& c : controls) {
            if (!c.arm) continue;
            const std::function<bool()> reached = c.arm();
            tapAt(Vec2(c.box.midX(), c.box.midY()));
            EXPECT_TRUE(reached()) << c.name << " not reached by a tap at its centre " << boxText(c.box);
        }
    }

    // The main menu, one fresh screen per tap: each of them answers once, and Play leaves.
    void surveyMainMenu(const Shape& shape, Views& views) {
        MainScreen* m = build<MainScreen>(shape, 1.1f);
        views["MainScreen"] = {picture("title", m->title), picture("playButton", m->playButton),
                               picture("rateButton", m->rateButton), picture("musicButton", m->musicButton),
                               picture("moreButton", m->moreButton)};
        expectBackgroundFills(m->background);
        for (const Control& c : views["MainScreen"]) {
            MainScreen* fresh = build<MainScreen>(shape, 1.1f);
            engine::Sprite* s = dynamic_cast<engine::Sprite*>(fresh->childByName(c.name));
            ASSERT_NE(s, nullptr) << c.name;
            expectTapsReach({picture(c.name, s)});
        }
    }
    void surveyOptions(const Shape& shape, Views& views) {
        LevelScreen* l = build<LevelScreen>(shape, 1.1f);
        views["LevelScreen"] = {picture("dressupButton", l->dressupButton), picture("makeupButton", l->makeupButton),
                                picture("homeButton", l->homeButton)};
        expectBackgroundFills(l->background);
        for (const Control& c : views["LevelScreen"]) {
            LevelScreen* fresh = build<LevelScreen>(shape, 1.1f);
            expectTapsReach({picture(c.name, dynamic_cast<engine::Sprite*>(fresh->childByName(c.name)))});
        }
    }
    // An activity scene page by page: the menu opened by its settings button, the controls of
    // each page tapped, the next arrow tapped last to turn on.
    template <class View>
    void surveyScene(const Shape& shape, Views& views, int lastPage, engine::Node* (*pageOf)(View*, int)) {
        View* v = build<View>(shape, 2.0f);
        const Control settings = item(v->gameMenu.settingsItem);
        views[std::string(v->className()) + " settings"] = {settings};
        tapAt(Vec2(settings.box.midX(), settings.box.midY()));
        EXPECT_TRUE(v->gameMenu.isMenuOpen) << "the settings button did not open the menu";
        seconds(1.0f);
        expectBackgroundFills(v->background);
        expectPanelReachesBottom(v->bottomPanel);
        for (int page = 1; page <= lastPage; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page);
            ASSERT_EQ(v->currentPage, page);
            std::vector<Control> controls = sceneControls(v, pageOf(v, page));
            views[std::string(v->className()) + " page " + std::to_string(page)] = controls;
            // The arrows turn the page: the previous one is tapped and turned back from, the next
            // one comes last.
            std::vector<Control> firstTaps;
            const Control* next = nullptr;
            for (const Control& c : controls) {
                if (c.name == "nextPageButton")
                    next = &c;
                else if (c.name != "prevPageButton" && c.name != "nextSceneButton")
                    firstTaps.push_back(c);
            }
            expectTapsReach(firstTaps);
            seconds(1.1f);
            for (const Control& c : controls)
                if (c.name == "prevPageButton") {
                    tapAt(Vec2(c.box.midX(), c.box.midY()));
                    seconds(1.1f);
                    EXPECT_EQ(v->currentPage, page - 1) << "the previous arrow did not turn the page";
                    tapAt(Vec2(restBox(v->nextPageButton).midX(), restBox(v->nextPageButton).midY()));
                    seconds(1.1f);
                }
            if (page == lastPage) {
                for (const Control& c : controls)
                    if (c.name == "nextSceneButton") expectTapsReach({c});
                break;
            }
            ASSERT_NE(next, nullptr) << "no next arrow on page " << page;
            tapAt(Vec2(next->box.midX(), next->box.midY()));
            seconds(1.1f);
            EXPECT_EQ(v->currentPage, page + 1) << "the next arrow did not turn the page";
        }
    }

    // A full-window picture covers the window.
    void expectBackgroundFills(engine::Node* background) {
        const Rect window(0, 0, stage().windowSize().width, stage().windowSize().height);
        EXPECT_TRUE(inside(window, background->worldBoundingBox())) << "the background leaves the window's edges bare";
    }
    // The panel and the copies of its last rows under it span the window's width down to its edge.
    void expectPanelReachesBottom(engine::Node* panel) {
        const Rect drawn = coverOf(panel);
        const float w = stage().windowSize().width;
        EXPECT_LE(drawn.minX(), 0.5f);
        EXPECT_GE(drawn.maxX(), w - 0.5f);
        EXPECT_LE(drawn.minY(), 0.5f) << "the bottom panel ends above the window's bottom edge";
    }

    void survey(const std::string& screen, const Shape& shape, Views& views) {
        if (screen == "SplashScreen") {
            // A picture wider than 9:16 that the screen crops at the sides, so only its cover
            // of the window is asked for: with the rows repeated above it, top to bottom.
            SplashScreen* splash = build<SplashScreen>(shape, 0.1f);
            const Rect drawn = coverOf(splash->splashPicture);
            EXPECT_TRUE(inside(Rect(0, 0, shape.w, shape.h), drawn)) << "the splash leaves " << boxText(drawn);
            EXPECT_EQ(splash->splashPicture->worldBoundingBox().minY(), 0) << "the splash's doll floats";
            views["SplashScreen"] = {};
        }
        if (screen == "MainScreen") surveyMainMenu(shape, views);
        if (screen == "LevelScreen") surveyOptions(shape, views);
        if (screen == "MakeUpView")
            surveyScene<MakeUpView>(shape, views, 7, [](MakeUpView* v, int page) { return v->toolPages[page]; });
        if (screen == "DressupView")
            surveyScene<DressupView>(shape, views, 2, [](DressupView* v, int page) { return v->categoryPages[page]; });
    }

    engine::RecordingDialogs dialogs;
    engine::RecordingBridge bridge;
};

TEST_P(DesignCanvasLayoutTest, EveryControlStaysWholeApartAndReachableAtEveryShape) {
    const std::string screen = GetParam();
    Views reference;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(testing::Message() << screen << " at " << shape.name << " (" << shape.w << "x" << shape.h << ")");
        Views views;
        survey(screen, shape, views);
        if (HasFatalFailure()) return;
        if (reference.empty()) reference = views;
        const Rect window(0, 0, shape.w, shape.h), reference34(0, 0, 768, 1024);
        ASSERT_EQ(views.size(), reference.size());
        for (const auto& [view, controls] : views) {
            std::map<std::string, Rect> at34;
            for (const Control& c : reference[view]) at34[c.name] = c.box;
            for (const Control& c : controls) {
                const auto ref = at34.find(c.name);
                if (ref == at34.end() || !inside(ref->second, reference34)) continue;
                EXPECT_TRUE(inside(c.box, window)) << view << ": " << c.name << " cut off at " << boxText(c.box);
            }
            for (size_t i = 0; i < controls.size(); ++i)
                for (size_t j = i + 1; j < controls.size(); ++j) {
                    const Control &a = controls[i], &b = controls[j];
                    if (!a.overlapChecked || !b.overlapChecked || !overlap(a.box, b.box)) continue;
                    const bool before = at34.count(a.name) && at34.count(b.name) && overlap(at34[a.name], at34[b.name]);
                    EXPECT_TRUE(before) << view << ": " << a.name << " " << boxText(a.box) << " overlaps " << b.name
                                        << " " << boxText(b.box);
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DesignCanvasLayoutTest,
                         testing::Values("SplashScreen", "MainScreen", "LevelScreen", "MakeUpView", "DressupView"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
