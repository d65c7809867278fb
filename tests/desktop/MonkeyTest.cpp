// The monkey: its rules catch the faults they name and stay quiet through ordinary play, it aims
// at what the screen shows, and its input replays as a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "GameApp.h"
#include "Host.h"
#include "Monkey.h"
#include "MonkeyRules.h"
#include "Options.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "game/MakeUpViewFixture.h"

namespace {

namespace fs = std::filesystem;
namespace A = glimmer::assets;
using makeup_test::MakeUpFixture;

// Tests the monkey at three levels: MonkeyRules against faults planted by hand, the targets
// findTargets() picks from a screen, and whole Monkey runs on a Host. The rule tests play a frame
// and then ask rules.check(), where an empty string means that nothing is broken. The replay tests
// dump the state after a run, play the recorded script through hostMain() and compare the two
// dumps. HairNo, its companions and Sound_flag are globals that outlive a view or a Host, so
// resetLookState() has to run before a fresh start. The last test covers the command line that
// asks for a monkey.
class MonkeyRulesOnMakeUp : public MakeUpFixture {
protected:
    // Plays exactly one frame before asking, so a fault set by the caller has been through a stage
    // update by the time the rules look. Calling it again therefore moves time on, which the tests
    // that count frames rely on.
    std::string checkAfterFrame() {
        frames(1);
        return rules.check();
    }
    // One instance lives through a whole test, so time-based rules, such as the one on isApplying,
    // can add up over successive checks.
    host::MonkeyRules rules;
};

TEST_F(MonkeyRulesOnMakeUp, EachRuleCatchesItsFault) {
    struct Case {
        const char* fault;
        std::function<void(MakeUpView*)> cause;
        const char* report;
    };
    const Case cases[] = {
        {"hairstyle out of range", [](MakeUpView*) { HairNo = A::kHairStyles + 1; }, "HairNo is 16, outside 0..15"},
        {"lash style beyond its family", [](MakeUpView*) { WhichEyelash = 2, EyelashNo = 7; },
         "EyelashNo is 7, but lash family 2 has 5 styles"},
        {"percent not whole", [](MakeUpView*) { LipsPercent = 12.5f; }, "LipsPercent is 12.5"},
        {"percent above 100", [](MakeUpView*) { Hairpercent = 101; }, "Hairpercent is 101"},
        {"hair other than HairNo", [](MakeUpView* v) { v->hair->setTexture(A::format(A::kMakeupHair, 3)); },
         "hair shows 'makeup_hairstyle_3.png' but HairNo wants 'makeup_hairstyle_1.png'"},
        {"back hair for a style without one", [](MakeUpView* v) { v->hairBack->setVisible(true); },
         "hairBack shows but HairNo 0 has no back layer"},
        {"lashes of another family", [](MakeUpView*) { WhichEyelash = 4, EyelashNo = 2; },
         "lashesOpen shows 'makeup_ela_1_1_open.png' but EyelashNo wants 'makeup_ela_4_2_open.png'"},
        {"earrings shown with none chosen", [](MakeUpView* v) { v->earrings->setOpacity(255); },
         "earrings shows 'makeup_earring_1.png' but EarringNo is 0"},
        {"eye shadow chosen but hidden",
         [](MakeUpView* v) {
             EyeShadowNo = 3;
             v->eyeShadow->setFrame(A::format(A::kMakeupEyeShadow, 3));
             v->eyeShadow->setVisible(false);
         },
         "eyeShadow is hidden but EyeShadowNo is 3"},
        {"a category that does not exist", [](MakeUpView* v) { v->currentCategory = 11; },
         "currentCategory is 11, outside 1..10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        resetLookState();
        open();
        ASSERT_EQ(checkAfterFrame(), "");
        c.cause(view);
        EXPECT_NE(checkAfterFrame().find(c.report), std::string::npos) << rules.check();
    }
}

TEST_F(MonkeyRulesOnMakeUp, BusyFlagMayStayUpHalfASecondAndOneFrame) {
    open();
    ASSERT_EQ(checkAfterFrame(), "");
    // Raises the flag by hand without choosing an item, so nothing in the view is due to lower it
    // again.
    view->isApplying = true;
    // No application is pending, so only the flag itself is watched: 31 frames pass, the 32nd not.
    for (int frame = 1; frame <= 31; ++frame) ASSERT_EQ(checkAfterFrame(), "") << "frame " << frame;
    // This is the 32nd frame with the flag up: 32/60 s is 0.533 s. The 31 before it end at 0.517
    // s, which is half a second plus one frame of 1/60 s.
    EXPECT_NE(checkAfterFrame().find("isApplying has been true for 0.533 s"), std::string::npos);
}

TEST_F(MonkeyRulesOnMakeUp, ChoosingAnItemBreaksNoRuleWhileItIsOnItsWay) {
    open();
    tapNode(view->hairButton);
    seconds(1.6f);  // the strip scrolls into place
    ASSERT_EQ(rules.check(), "");
    tapNode(view->hairThumbs[2]);
    // The tap changes the global at once, while the doll still wears the old hair. That is the
    // same mismatch the rules report when no application is under way.
    ASSERT_EQ(HairNo, 2);
    // HairNo leads the doll by half a second; the rules wait for the application.
    for (int frame = 0; frame < 45; ++frame) ASSERT_EQ(checkAfterFrame(), "") << "frame " << frame;
    // 45 frames are 0.75 s, longer than the half second of delay, so the hair must have caught up
    // by now.
    EXPECT_EQ(view->hair->textureFile(), A::format(A::kMakeupHair, 2));
    // Shows that the rules saw the application finish, and did not stay quiet for having missed
    // it.
    EXPECT_GE(rules.itemsApplied(), 1u);
}

TEST_F(MonkeyRulesOnMakeUp, DuringPreviewOnlyItsButtonMayShow) {
    // Each part is fetched by a function when it is needed, because open() runs again on each
    // pass; a pointer taken before the loop would belong to an earlier state.
    const std::pair<const char*, std::function<engine::Node*(MakeUpView*)>> parts[] = {
        {"hueSlider", [](MakeUpView* v) { return v->hueSlider; }},
        {"sidePanelLayer", [](MakeUpView* v) { return v->sidePanelLayer; }},
        {"homeItem", [](MakeUpView* v) { return v->gameMenu.homeItem; }},
    };
    for (const auto& [name, part] : parts) {
        SCOPED_TRACE(name);
        resetLookState();
        open();
        tapNode(view->hairButton);  // the slider shows with the hairstyles
        seconds(1.6f);
        // The preview toggle sits in the settings menu, so the menu is opened and given 0.7 s
        // before the toggle is tapped.
        tapNode(view->gameMenu.settingsItem);
        seconds(0.7f);
        tapNode(view->gameMenu.previewToggle);
        // Index 1 is the toggle's preview state. Were the tap to miss, the quiet frames below
        // would prove nothing about preview.
        ASSERT_EQ(view->gameMenu.previewToggle->selectedIndex(), 1u);
        for (int frame = 0; frame < 30; ++frame) ASSERT_EQ(checkAfterFrame(), "") << "frame " << frame;
        part(view)->setVisible(true);
        // Compares the whole answer, unlike the fault table above: showing one part must yield
        // this one report and no other text.
        EXPECT_EQ(checkAfterFrame(), std::string(name) + " shows during preview (only the preview button may)");
        // Once preview ends the interface is back, and that is as it should be.
        part(view)->setVisible(false);
        // The part is hidden again before preview ends, so the check that follows judges only the
        // return to the normal interface.
        tapNode(view->gameMenu.previewToggle);
        EXPECT_EQ(checkAfterFrame(), "");
    }
}

TEST_F(MonkeyRulesOnMakeUp, TargetsAreWhatTheScreenShowsAndTakesTouches) {
    open();
    // Leaves out covered targets, so a name can be absent for two reasons: findTargets() did not
    // list it, or something lies over it. Members of an array appear as the field name, a slash
    // and the index.
    auto names = [] {
        std::set<std::string> n;
        for (const host::MonkeyTarget& t : host::findTargets())
            if (!t.covered) n.insert(t.name);
        return n;
    };
    std::set<std::string> shown = names();
    for (const char* on : {"nextPageButton", "prevPageButton", "hairButton", "eyeColorButton"})
        EXPECT_TRUE(shown.count(on)) << on;
    // The backdrop is too large to be a button; page 2's pencils sit off screen; the title is
    // hidden; the doll's eyes lie under her hair; the closed menu's items are faded out.
    for (const char* off : {"background", "pencilButtons/1", "title", "hairThumbs/1", "eyes", "homeItem"})
        EXPECT_FALSE(shown.count(off)) << off;

    tapNode(view->hairButton);
    seconds(1.6f);
    shown = names();
    EXPECT_TRUE(shown.count("hueSlider"));
    EXPECT_FALSE(shown.count("eyeColorThumbs/1"));
    EXPECT_TRUE(shown.count("hairThumbs/1"));
    // Thumbnails scrolled out of the strip's view take no touch.
    EXPECT_FALSE(shown.count("hairThumbs/15"));
    // The checks above already require hueSlider among the targets, so this loop is not expected
    // to run empty. A drag needs a knob point that the slider accepts and two bar ends that give
    // different values; otherwise it would change nothing.
    for (const host::MonkeyTarget& t : host::findTargets()) {
        if (t.kind != host::MonkeyTarget::Slider) continue;
        EXPECT_TRUE(view->hueSlider->hitTest(t.knob));
        EXPECT_NE(view->hueSlider->percentAt(t.barStart), view->hueSlider->percentAt(t.barEnd));
    }
}

class MonkeyRulesAcrossScenes : public testing_support::StageFixture {
protected:
    // A screen of `pictures` empty sprites, in a scene of its own.
    static engine::Scene* screen(int pictures) {
        // A screen of n pictures is n + 2 live nodes: the sprites, this layer and the scene around
        // it. screen(200) is therefore the 202 in the leak report.
        engine::Layer* layer = engine::Layer::create();
        for (int i = 0; i < pictures; ++i) layer->addChild(engine::Sprite::createEmpty());
        return engine::Scene::holding(layer);
    }
    // Fades to `next` and plays a second more, checking every frame; the first broken rule.
    std::string goTo(engine::Scene* next) {
        // 90 frames are 1.5 s: the half-second fade, in which the old and the new screen may both
        // be alive, and one second after it.
        stage().replaceScene(next, 0.5f);
        for (int i = 0; i < 90; ++i) {
            frames(1);
            std::string broken = rules.check();
            if (!broken.empty()) return broken;
        }
        return "";
    }
    // Kept across all the goTo() calls of a test, because a later arrival is judged against what
    // the first one held.
    host::MonkeyRules rules;
};

TEST_F(MonkeyRulesAcrossScenes, ArrivingAgainWithMoreLiveNodesIsALeak) {
    stage().runScene(screen(10));
    frames(1);
    ASSERT_EQ(goTo(screen(200)), "");
    // What a screen piles up while it runs goes with it.
    for (int i = 0; i < 500; ++i) host::runningScreen()->addChild(engine::Node::create());
    // Had the 500 extra nodes survived their screen, they would far exceed the slack on this
    // arrival or the next.
    ASSERT_EQ(goTo(screen(10)), "");
    ASSERT_EQ(goTo(screen(200)), "");
    // What outlives its screen is a leak: past the slack, the next arrival reports it.
    std::vector<engine::RefPtr<engine::Node>> kept;
    // The references in kept hold these nodes alive outside any scene. The expected count of 267
    // is 202 + 65, so the slack is 64 and one node more is enough to be reported.
    for (int i = 0; i < int(host::MonkeyRules::kSlack) + 1; ++i) kept.emplace_back(engine::Node::create());
    // Still quiet in spite of the leak: the small screen brings 12 nodes, and with the 65 kept
    // ones that is 77, well below the 202 of the first arrival.
    ASSERT_EQ(goTo(screen(10)), "");
    EXPECT_NE(goTo(screen(200)).find("arriving on Layer again holds 267 nodes, 0 textures, 0 GL objects; the first "
                                     "arrival held 202"),
              std::string::npos);
}

// ---- whole runs ----

class MonkeyRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(GLIMMER_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        resetLookState();
        Sound_flag = true;
    }
    void TearDown() override {
        resetLookState();
        Sound_flag = true;
    }
    std::vector<std::string> args(const std::string& outDir) const {
        return {"--headless", "--out", (dir / outDir).string(), "--data-dir", (dir / "data").string()};
    }
    static std::string readFile(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Plays `prefix` on a small window (software GL draws it quickly, and the scenes lay
    // themselves out for it), checks `atStart`, lets the monkey play, checks `atEnd` and dumps;
    // then plays the prefix and the monkey's script in a fresh run and dumps again. Returns the
    // monkey's script; both dumps must be the same.
    std::string playThenReplay(const std::string& prefix, uint64_t seed, double seconds, host::MonkeyMode mode,
                               const std::function<void()>& atStart, const std::function<void()>& atEnd) {
        host::Options options;
        std::string error, script;
        std::vector<std::string> small = args("played");
        small.insert(small.end(), {"--size", "192x256"});
        EXPECT_TRUE(host::parseOptions(small, false, options, error)) << error;
        {
            host::Host host(options, out, err);
            if (!host.start(error)) {
                ADD_FAILURE() << error;
                return "";
            }
            std::vector<host::Command> commands;
            EXPECT_TRUE(host::parseScript(prefix, commands, error)) << error;
            std::ostringstream progress;
            EXPECT_EQ(host::ScriptRunner(host, progress).run(commands, "prefix", error), 0) << error;
            atStart();
            host::Monkey monkey(host, seed, seconds, out, err, mode);
            EXPECT_EQ(monkey.run(), 0) << err.str();
            script = readFile(monkey.scriptPath());
            atEnd();
            EXPECT_TRUE(host.writeDump((dir / "played.json").string(), error)) << error;
        }
        resetLookState();
        Sound_flag = true;
        const std::string replay = (dir / "replay.play").string();
        std::ofstream(replay) << prefix << script << "dump " << (dir / "replayed.json").string() << "\n";
        std::vector<std::string> a = args("replay");
        a.insert(a.end(), {"--size", "192x256", "--script", replay});
        EXPECT_EQ(host::hostMain(a, out, err), 0) << err.str();
        const std::string first = readFile(dir / "played.json"), second = readFile(dir / "replayed.json");
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, second);
        return script;
    }
    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(MonkeyRun, ItsInputReplaysAsAScriptWithTheSameSeed) {
    host::Options options;
    std::string error;
    std::vector<std::string> a = args("monkey");
    a.insert(a.end(), {"--seed", "7", "--monkey", "8"});
    ASSERT_TRUE(host::parseOptions(a, false, options, error)) << error;
    std::string played, script;
    {
        // The block ends the first host before hostMain() builds its own for the replay.
        host::Host host(options, out, err);
        ASSERT_TRUE(host.start(error)) << error;
        host::Monkey monkey(host, 7, 8, out, err);
        ASSERT_EQ(monkey.run(), 0) << err.str();
        script = monkey.scriptPath();
        ASSERT_TRUE(host.writeDump((dir / "played.json").string(), error)) << error;
    }
    EXPECT_NE(out.str().find("monkey: seed 7, "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("screens visited: LevelScreen MainScreen SplashScreen"), std::string::npos) << out.str();

    resetLookState();
    Sound_flag = true;
    // The added line dumps the state right where the monkey's input ends, the same moment as
    // played.json. The temporary stream closes at the end of the statement, so the script is
    // complete on disk before it is played.
    std::ofstream(script, std::ios::app) << "dump " << (dir / "replayed.json").string() << "\n";
    std::vector<std::string> replay = args("replay");
    replay.insert(replay.end(), {"--seed", "7", "--script", script});
    ASSERT_EQ(host::hostMain(replay, out, err), 0) << err.str();
    const std::string first = readFile(dir / "played.json"), second = readFile(dir / "replayed.json");
    // Two missing dumps would both read as empty and compare equal.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

// Race play from inside the make-up scene: it makes its races, and the prefix that led there with
// the monkey's script replays the same frames.
TEST_F(MonkeyRun, RacesInTheMakeUpSceneReplayAsAScript) {
    const std::string prefix = "wait 2.7\ntap 180 470\nwait 2\ntap 317 352\nwait 3.5\n";
    playThenReplay(prefix, 3, 8, host::MonkeyMode::Race, [] { ASSERT_EQ(host::runningScreenName(), "MakeUpView"); },
                   [] {});
    EXPECT_NE(out.str().find("monkey: mode race\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("monkey: races, a choice then: "), std::string::npos) << out.str();
}

// A save's message box is up when the monkey starts: its gestures are the box's until it is
// closed, and the prefix with the monkey's script replays the same frames, box and all.
TEST_F(MonkeyRun, AMessageBoxTakesTheGesturesUntilItClosesAndReplays) {
    const std::string prefix = "wait 2.7\ntap 180 470\nwait 2\ntap 317 352\nwait 3.5\ntap 709.875 966.278\n"
                               "wait 0.8\ntap 402 966.278\nwait 0.5\n";
    auto& events = engine::Stage::instance().events();
    const std::string played = playThenReplay(
        prefix, 2, 4, host::MonkeyMode::Calm,
        [&] { ASSERT_NE(events.modalRoot(), nullptr) << "no message box after the save"; },
        [&] { EXPECT_EQ(events.modalRoot(), nullptr) << "the box is still up"; });
    EXPECT_TRUE(played.find("tap messageBoxOk") != std::string::npos || played.find("key back") != std::string::npos)
        << played;
}

TEST_F(MonkeyRun, ABrokenRuleStopsThePlayAndLeavesItsInput) {
    host::Options options;
    std::string error;
    ASSERT_TRUE(host::parseOptions(args("out"), false, options, error)) << error;
    host::Host host(options, out, err);
    ASSERT_TRUE(host.start(error)) << error;
    // Broken before the first frame, so the run must end at frame 1 and not play its 60 seconds.
    HairNo = 99;
    host::Monkey monkey(host, 5, 60, out, err);
    EXPECT_EQ(monkey.run(), 3);
    EXPECT_NE(err.str().find("monkey: seed 5, frame 1: HairNo is 99, outside 0..15"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("monkey: seed 5, 1 frames"), std::string::npos) << out.str();
    std::vector<host::Command> commands;
    // The script must be written even when play is cut short, and must load like any other; it
    // also carries the seed needed to repeat the run.
    ASSERT_TRUE(host::loadScript(monkey.scriptPath(), commands, error)) << error;
    EXPECT_FALSE(commands.empty());
    EXPECT_NE(readFile(monkey.scriptPath()).find("--seed 5"), std::string::npos);
}

TEST(MonkeyOptions, SecondsMustBeAPositiveStretchOfPlay) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        double seconds;
        host::MonkeyMode mode = host::MonkeyMode::Calm;
    };
    const Case cases[] = {
        {{"--monkey", "30"}, true, 30},
        {{"--monkey", "0.5", "--seed", "3"}, true, 0.5},
        {{"--monkey", "0"}, false, 0},
        {{"--monkey", "-5"}, false, 0},
        {{"--monkey", "ten"}, false, 0},
        {{"--monkey", "nan"}, false, 0},
        {{"--monkey", "1e9"}, false, 0},
        {{"--monkey", "30", "--script", "x.play"}, false, 0},
        {{"--monkey", "30", "--monkey-mode", "race"}, true, 30, host::MonkeyMode::Race},
        {{"--monkey", "30", "--monkey-mode", "quick"}, true, 30, host::MonkeyMode::Quick},
        {{"--monkey", "30", "--monkey-mode", "fast"}, false, 0},
        {{"--monkey-mode", "quick"}, false, 0},  // a mode with no play to pace
    };
    // A refused line must leave a message. What it leaves in the options is not checked.
    for (const Case& c : cases) {
        host::Options o;
        std::string error;
        EXPECT_EQ(host::parseOptions(c.args, false, o, error), c.ok) << c.args[1] << ": " << error;
        if (c.ok) {
            EXPECT_EQ(o.monkeySeconds, c.seconds);
            EXPECT_EQ(o.monkeyMode, c.mode);
            // With no display and no script the host would play its demo; asking for the monkey
            // must take its place.
            EXPECT_FALSE(o.playDemo);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
