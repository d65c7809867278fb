// The look state's lists drive its reset and its dump lines: every value must come back to its
// default and show in the dump under its own name.
#include "LookState.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace {

// Each list entry pairs a pointer to a live global with its default, so the test spoils the
// globals and reads them back through the same lists.
TEST(LookState, ResetBringsEveryValueBackToItsDefault) {
    for (const look::Item& v : look::items()) *v.value = v.largest;
    // Negating the default spoils flags that start true as well as those that start false.
    for (const auto& v : look::flags()) *v.value = !v.initial;
    for (const auto& v : look::hues()) *v.value = 42;
    for (const auto& v : look::shellNumbers()) *v.value = v.initial + 7;
    // A filled holder makes the later null check prove that the reset let the manager go.
    for (const auto& v : look::hueManagers()) *v.value = HueManger::create();

    resetLookState();

    for (const look::Item& v : look::items()) EXPECT_EQ(*v.value, v.initial) << v.name;
    for (const auto& v : look::flags()) EXPECT_EQ(*v.value, v.initial) << v.name;
    for (const auto& v : look::hues()) EXPECT_EQ(*v.value, v.initial) << v.name;
    for (const auto& v : look::shellNumbers()) EXPECT_EQ(*v.value, v.initial) << v.name;
    for (const auto& v : look::hueManagers()) EXPECT_FALSE(*v.value) << v.name;
    // These two defaults are checked by hand, since a wrong default in a list would agree with
    // itself.
    EXPECT_TRUE(Sound_flag) << "sound starts on";
    EXPECT_EQ(HairNo, 0);
}

TEST(LookState, TheDumpShowsEachValueUnderItsName) {
    resetLookState();
    LipsNo = 13;
    CrownPercent = 55;
    IsCheekGlowApply = true;
    I5 = 11;
    const auto& in = engine::Inspect::instance().values();
    EXPECT_EQ(in.at("LipsNo")(), "13");
    EXPECT_EQ(in.at("CrownPercent")(), "55");
    EXPECT_EQ(in.at("IsCheekGlowApply")(), "true");
    EXPECT_EQ(in.at("I5")(), "11");
    EXPECT_EQ(in.at("huemanger1")(), "null");
    // The sum of the list sizes equals the sum of the lookups only if no listed name is absent
    // from the dump.
    size_t listed = look::items().size() + look::flags().size() + look::hues().size() +
                    look::shellNumbers().size() + look::hueManagers().size();
    size_t found = 0;
    for (const auto& v : look::items()) found += in.count(v.name);
    for (const auto& v : look::flags()) found += in.count(v.name);
    for (const auto& v : look::hues()) found += in.count(v.name);
    for (const auto& v : look::shellNumbers()) found += in.count(v.name);
    for (const auto& v : look::hueManagers()) found += in.count(v.name);
    EXPECT_EQ(found, listed);
    // The globals outlive the test, so they are put back for whichever test runs next.
    resetLookState();
}

}  // namespace
