// The look the activity keeps for a game the system ends: every chosen value comes back, a
// damaged or foreign text is refused whole with its reason, and a scene built after a restore
// shows the doll as she was.
#include "KeptLook.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "HueExpect.h"
#include "MakeUpViewFixture.h"
#include "engine/engine.h"

namespace {

// A look with every value away from its default: the largest items (lash style in range for its
// family), every flag flipped, a different whole percent for each hue.
look::Values unusual() {
    look::Values v = look::current();
    for (size_t i = 0; i < v.items.size(); ++i) v.items[i] = look::items()[i].largest;
    for (size_t i = 0; i < v.flags.size(); ++i) v.flags[i] = !look::flags()[i].initial;
    for (size_t i = 0; i < v.hues.size(); ++i) v.hues[i] = float(100 - 3 * i);
    return v;
}

class KeptLook : public ::testing::Test {
protected:
    void SetUp() override { resetLookState(); }
    void TearDown() override { resetLookState(); }
    engine::ScopedLogCapture log;
};

TEST_F(KeptLook, EveryChosenValueComesBack) {
    const look::Values chosen = unusual();
    ASSERT_EQ(look::problem(chosen), "");
    const std::string text = kept_look::write(chosen);
    EXPECT_EQ(text.rfind("glimmerloft-look/1 HairNo=15 ", 0), 0u) << text;
    EXPECT_NE(text.find(" Sound_flag=0 "), std::string::npos);
    EXPECT_NE(text.find(" BgPercent=52 end"), std::string::npos);
    EXPECT_LT(text.size(), 1024u);

    EXPECT_TRUE(kept_look::restore(text));
    EXPECT_TRUE(look::current() == chosen);
    EXPECT_FALSE(Sound_flag);
    EXPECT_EQ(log.sink.lines, std::vector<std::string>{"look: the kept look is restored"});

    // The default look goes through too, and words in another order are the same look.
    resetLookState();
    const look::Values defaults = look::current();
    look::Values read = chosen;
    ASSERT_TRUE(kept_look::read(kept_look::write(defaults), read, nullptr));
    EXPECT_TRUE(read == defaults);
    std::string swapped = text;
    swapped.replace(swapped.find("HairNo=15 LensNo=5"), 18, "LensNo=5 HairNo=15");
    ASSERT_TRUE(kept_look::read(swapped, read, nullptr));
    EXPECT_TRUE(read == chosen);
}

// The names each version writes, in order. A value added to the lists in LookState.h (a new
// category's item and hue) changes them: the version must go up with it, so that an older kept
// look is refused as another version, and the new version's names join this table.
TEST_F(KeptLook, EachVersionWritesTheNamesOfItsOwn) {
    const std::map<int, std::string> names = {
        {1,
         "HairNo LensNo WhicheyeBrow WhichEyelash EyelashNo EyeShadowNo GlowNo LipsNo EarringNo NeckLaceNo "
         "DressNo TopNo BottomNo SandalNo SocksNo BraceletNo HandsonNo BgNo IsEyeGlow IsCheekGlowApply "
         "Sound_flag Hairpercent LensPercent EyebrowPercent LashesPercent EyeshadowPercent GlowPercent "
         "LipsPercent EarringPercent NecklacePercent DressPercent TopPercent BottomPercent SandalPercent "
         "BraceletPercent CrownPercent HandonPercent BgPercent"},
    };
    std::string written;
    std::istringstream words(kept_look::write(look::current()));
    std::string word;
    words >> word;  // the version
    while (words >> word && word != "end") written += (written.empty() ? "" : " ") + word.substr(0, word.find('='));
    ASSERT_TRUE(names.count(kept_look::kVersion)) << "version " << kept_look::kVersion << " has no names here";
    EXPECT_EQ(written, names.at(kept_look::kVersion))
        << "the look's lists changed: raise kept_look::kVersion and give the new version its names here";
}

TEST_F(KeptLook, ADamagedOrForeignTextIsRefusedWholeWithItsReason) {
    const std::string good = kept_look::write(unusual());
    auto with = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        {"empty", "", "it is not a kept look"},
        {"foreign", "{\"HairNo\": 3}", "it is not a kept look"},
        {"a later version", with("look/1", "look/2"), "it is version 2; this game reads version 1"},
        {"an unknown value", with("LensNo=5", "HatNo=5"), "'HatNo' is no value of the look"},
        {"a value without a number", with("LensNo=5", "LensNo"), "LensNo has no number"},
        {"a value twice", with("LensNo=5", "HairNo=5"), "HairNo is given twice"},
        {"a value missing", with(" LensNo=5", ""), "LensNo is missing"},
        {"an item out of range", with("HairNo=15", "HairNo=16"), "HairNo is 16, outside 0..15"},
        {"a number too long", with("HairNo=15", "HairNo=0000000000015"), "HairNo=0000000000015 is out of range"},
        {"a sign", with("HairNo=15", "HairNo=-1"), "HairNo=-1 is not a whole number"},
        {"a lash style its family lacks", with("WhichEyelash=4", "WhichEyelash=2"),
         "EyelashNo is 10, but lash family 2 has 5 styles"},
        {"a flag neither 0 nor 1", with("Sound_flag=0", "Sound_flag=2"), "Sound_flag is 2, not 0 or 1"},
        {"a hue above 100", with("Hairpercent=100", "Hairpercent=101"), "Hairpercent is 101, not a whole percent 0..100"},
        {"a fraction", with("Hairpercent=100", "Hairpercent=99.5"), "Hairpercent=99.5 is not a whole number"},
        {"two spaces", with(" LensNo", "  LensNo"), "'' is no value of the look"},
        {"something after the end", good + " HairNo=1", "something follows its end mark"},
        {"a control character", with("LensNo=5", "Lens\nNo=5"), "'Lens?No' is no value of the look"},
        {"huge", good + std::string(kept_look::kMaxBytes, ' '), "it is longer than 4096 bytes"},
    };
    const look::Values defaults = look::current();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.sink.lines.clear();
        EXPECT_FALSE(kept_look::restore(c.text));
        EXPECT_TRUE(look::current() == defaults);
        EXPECT_EQ(log.sink.lines, std::vector<std::string>{"look: the kept look is refused (" + c.reason +
                                                           "); the default doll is shown"});
    }

    // Cut anywhere, it is refused, and the globals keep their values.
    HairNo = 4;
    look::Values out;
    for (size_t n = 0; n < good.size(); ++n) {
        std::string why;
        ASSERT_FALSE(kept_look::read(good.substr(0, n), out, &why)) << n;
        ASSERT_FALSE(why.empty()) << n;
        ASSERT_FALSE(kept_look::restore(good.substr(0, n))) << n;
    }
    EXPECT_EQ(HairNo, 4);
    EXPECT_TRUE(out.items.empty());  // a refusal leaves what it was given to fill alone
}

using KeptLookInTheScene = makeup_test::MakeUpFixture;

TEST_F(KeptLookInTheScene, TheMakeUpSceneShowsTheRestoredDollAndHues) {
    look::Values v = look::current();
    auto set = [&v](int32_t* which, int32_t to) {
        for (size_t i = 0; i < v.items.size(); ++i)
            if (look::items()[i].value == which) v.items[i] = to;
    };
    set(&HairNo, 12);
    set(&LipsNo, 13);
    set(&LensNo, 4);
    for (size_t i = 0; i < v.hues.size(); ++i)
        if (look::hues()[i].value == &Hairpercent) v.hues[i] = 35;
    ASSERT_TRUE(kept_look::restore(kept_look::write(v)));

    open();
    EXPECT_EQ(view->hair->textureFile(), "makeup_hairstyle_12.png");
    EXPECT_TRUE(view->hairBack->isVisible());
    EXPECT_EQ(view->lips->frameName(), "makeup_lipstick_13.png");
    EXPECT_EQ(view->eyeColor->frameName(), "makeup_eyecolor_4.png");
    hue_expect::expectMat(hue_expect::uploaded(view->hair), hue_expect::expected(35));
    EXPECT_EQ(view->hueSlider->percent(), 35);  // the hairstyle strip is open at the start
}

}  // namespace
