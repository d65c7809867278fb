// The process-wide state that outlives a screen: the doll's look (item numbers and the two
// shimmer flags), the stored hue of every item group, the scenes' latest hue managers, the sound
// switch and the launch offset. Each value is listed once below with its name, default and the
// group that writes it; the definitions, the reset, the dump's inspect lines and the monkey's
// range rules are all made from these lists, so a new value is one more line here.
// The values are plain globals on the game thread: no locking, no accessors. This module owns
// them; the scenes read and write them directly. Nothing is saved between runs, except that the
// activity keeps a copy (KeptLook.h) for the game the system ends in the background.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AssetNames.h"
#include "HueManger.h"
#include "engine/ref.h"

// Item numbers, 0 = nothing chosen: X(name, default, group, largest item).
#define GLIMMER_LOOK_ITEMS(X)                                                                        \
    X(HairNo, 0, MakeUp, glimmer::assets::kHairStyles)                                               \
    X(LensNo, 0, MakeUp, glimmer::assets::kLensColours)                                              \
    X(WhicheyeBrow, 0, MakeUp, glimmer::assets::kEyebrows)     /* 0 natural brows */                 \
    X(WhichEyelash, 0, MakeUp, glimmer::assets::kLashFamilies) /* lash family (mascara brush) */     \
    X(EyelashNo, 0, MakeUp, glimmer::assets::lashStyles(4))    /* style within the family */         \
    X(EyeShadowNo, 0, MakeUp, glimmer::assets::kEyeShadows)                                          \
    X(GlowNo, 0, MakeUp, glimmer::assets::kCheekColours)                                             \
    X(LipsNo, 0, MakeUp, glimmer::assets::kLipsFrames) /* lipsticks, then glosses; 0 natural */      \
    X(EarringNo, 0, MakeUp, glimmer::assets::kEarrings)                                              \
    X(NeckLaceNo, 0, MakeUp, glimmer::assets::kNecklaces)                                            \
    X(DressNo, 0, DressUp, glimmer::assets::kDresses)                                                \
    X(TopNo, 0, DressUp, glimmer::assets::kTops)                                                     \
    X(BottomNo, 0, DressUp, glimmer::assets::kBottoms)                                               \
    X(SandalNo, 0, DressUp, glimmer::assets::kSandals)                                               \
    X(SocksNo, 0, DressUp, glimmer::assets::kSocks)                                                  \
    X(BraceletNo, 0, DressUp, glimmer::assets::kBracelets)                                           \
    X(HandsonNo, 0, DressUp, glimmer::assets::kHandItems)                                            \
    X(BgNo, 0, DressUp, glimmer::assets::kBackgrounds)

// Switches: X(name, default, group).
#define GLIMMER_LOOK_FLAGS(X)                                                                        \
    X(IsEyeGlow, false, MakeUp)        /* the eye shimmer is on */                                   \
    X(IsCheekGlowApply, false, MakeUp) /* the cheek shimmer is on */                                 \
    X(Sound_flag, true, Shell)         /* music and effects on; only the music buttons flip it */

// Stored slider percents, whole numbers 0..100: X(name, default, group).
#define GLIMMER_LOOK_HUES(X)                                                                         \
    X(Hairpercent, 0, MakeUp)                                                                        \
    X(LensPercent, 0, MakeUp)                                                                        \
    X(EyebrowPercent, 0, MakeUp)                                                                     \
    X(LashesPercent, 0, MakeUp)                                                                      \
    X(EyeshadowPercent, 0, MakeUp)                                                                   \
    X(GlowPercent, 0, MakeUp)                                                                        \
    X(LipsPercent, 0, MakeUp)                                                                        \
    X(EarringPercent, 0, MakeUp)                                                                     \
    X(NecklacePercent, 0, MakeUp)                                                                    \
    X(DressPercent, 0, DressUp)                                                                      \
    X(TopPercent, 0, DressUp)                                                                        \
    X(BottomPercent, 0, DressUp)                                                                     \
    X(SandalPercent, 0, DressUp)                                                                     \
    X(BraceletPercent, 0, DressUp)                                                                   \
    X(CrownPercent, 0, DressUp) /* the socks */                                                      \
    X(HandonPercent, 0, DressUp)                                                                     \
    X(BgPercent, 0, DressUp)

// Other numbers of the shell: X(name, default, group).
#define GLIMMER_SHELL_NUMBERS(X) X(I5, 0, Shell) /* the dress-up particles' pixel offset; 11 after launch */

// The latest hue manager of each scene, null until it recolours: X(name, group).
#define GLIMMER_HUE_MANAGERS(X)                                                                      \
    X(huemanger, MakeUp)                                                                             \
    X(huemanger1, DressUp)

#define GLIMMER_DECLARE_ITEM_(name, initial, group, largest) extern int32_t name;
#define GLIMMER_DECLARE_FLAG_(name, initial, group) extern bool name;
#define GLIMMER_DECLARE_HUE_(name, initial, group) extern float name;
#define GLIMMER_DECLARE_NUMBER_(name, initial, group) extern int32_t name;
#define GLIMMER_DECLARE_MANAGER_(name, group) extern engine::RefPtr<HueManger> name;
GLIMMER_LOOK_ITEMS(GLIMMER_DECLARE_ITEM_)
GLIMMER_LOOK_FLAGS(GLIMMER_DECLARE_FLAG_)
GLIMMER_LOOK_HUES(GLIMMER_DECLARE_HUE_)
GLIMMER_SHELL_NUMBERS(GLIMMER_DECLARE_NUMBER_)
GLIMMER_HUE_MANAGERS(GLIMMER_DECLARE_MANAGER_)

namespace look {

// Who writes a value: the make-up scene (the dress-up scene reads these too), the dress-up scene,
// or the shell (launch and the music buttons).
enum class Group { MakeUp, DressUp, Shell };

// One value of the lists above, for code that walks them all.
template <class T>
struct Entry {
    const char* name;
    T* value;
    T initial;
    Group group;
};
// An item number with the largest item it may name.
struct Item : Entry<int32_t> {
    int32_t largest;
};

const std::vector<Item>& items();
const std::vector<Entry<bool>>& flags();
const std::vector<Entry<float>>& hues();
const std::vector<Entry<int32_t>>& shellNumbers();
const std::vector<Entry<engine::RefPtr<HueManger>>>& hueManagers();

// A copy of what the player chose: every item number, flag (Sound_flag too) and stored hue, in
// the order of the lists above. The hue managers and I5 are not in it: the scenes make the
// managers again from the hues, and the launch sets I5.
struct Values {
    std::vector<int32_t> items;
    std::vector<bool> flags;
    std::vector<float> hues;
    bool operator==(const Values& o) const { return items == o.items && flags == o.flags && hues == o.hues; }
    bool operator!=(const Values& o) const { return !(*this == o); }
};
// The values the globals hold now, and the globals set to `v` (which must have every value).
Values current();
void apply(const Values& v);
// Why `v` is no look the game can make, "" when it is one: an item outside 0..largest, a lash
// style its family lacks, a hue that is not a whole percent 0..100.
std::string problem(const Values& v);

}  // namespace look

// Every value back to its default and both managers to null, as at the start of a run (tests).
void resetLookState();
