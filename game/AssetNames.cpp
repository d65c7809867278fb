/*
 * Turns item numbers into picture, sound and particle names, and keeps one table of those names
 * for both scenes, the menus and the message box. Each table row pairs an id with a printf-style
 * pattern and the numbers that fill it; expand runs a row through format to give the concrete
 * names. The table is built on the first call of allPatterns and is shared, unchanged, by later
 * calls and by findPattern. The number lists come from the same constants that the two item tests
 * at the top read, so a change to such a constant reaches both the tests and the table.
 */
#include "AssetNames.h"

#include <cstdio>
#include <iterator>

namespace glimmer::assets {

// Tells whether a hair number is listed in kHairWithBack, by a plain scan. The bool(int) shape is
// the one BackLayer::has takes in a category row. The table's back-hair rows are filled from the
// same list through hairBacks, so a number accepted here has a back picture name in both scenes.
bool hairHasBack(int hairNo) {
    for (int n : kHairWithBack)
        if (n == hairNo) return true;
    return false;
}

// The same kind of scan over kBraceletsLeft; its bool(int) shape also fits Burst::onLeft, which
// picks the alternative burst spots. A number that is not listed, whatever its value, gives false.
bool braceletOnLeft(int braceletNo) {
    for (int n : kBraceletsLeft)
        if (n == braceletNo) return true;
    return false;
}

// Both ends are included: range(1, 3) gives 1, 2, 3 and range(4, 4) gives just 4. When first is
// above last the result is empty, which expand reads as a fixed name, so a numbered row needs a
// range with at least one number.
std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

// Lets the thumbnail rows pass their ItemRange constants directly; both ends count here too.
std::vector<int> range(ItemRange r) { return range(r.first, r.last); }

// Fills a pattern with one or two ints. A pattern with a single int conversion ignores b, since
// snprintf skips surplus arguments: "x%d" with 7 gives "x7" whatever b is, and "x%d_%d" with 4 and
// 2 gives "x4_2". The pattern may hold at most two conversions, both for int, because nothing
// checks it against the arguments.
std::string format(std::string_view pattern, int a, int b) {
    // A string_view need not end in a zero byte, while snprintf reads up to one, so the pattern is
    // copied into a string first.
    std::string pat(pattern);
    char buf[256];
    // The size limit keeps the write inside buf: up to 255 characters come back whole, and
    // anything beyond is cut off.
    std::snprintf(buf, sizeof buf, pat.c_str(), a, b);
    return buf;
}

// Lists the names a row stands for, with the first number varying slowest. Items {1, 2} with
// items2 {1, 2, 3} give six names, in the order 1-1, 1-2, 1-3, 2-1, 2-2, 2-3. Repeated numbers
// would give repeated names, as nothing is merged.
std::vector<std::string> expand(const Pattern& p) {
    std::vector<std::string> out;
    // A row without numbers is a fixed name. It is copied as it stands and never goes through
    // format, so a percent sign in it stays as written, and items2 is not looked at.
    if (p.items.empty()) {
        out.emplace_back(p.pattern);
        return out;
    }
    for (int a : p.items) {
        // An empty items2 means the pattern takes one number, so each item yields one name.
        // Without this branch the inner loop would run zero times and the row would yield nothing.
        if (p.items2.empty()) out.push_back(format(p.pattern, a));
        else
            for (int b : p.items2) out.push_back(format(p.pattern, a, b));
    }
    return out;
}

namespace {

using K = Kind;

// A row for a stand-alone file. Its sheet stays empty, and leaving out items makes it a fixed
// name.
Pattern file(std::string_view id, std::string_view pat, std::vector<int> items = {}) {
    return {id, pat, K::File, {}, std::move(items), {}};
}
// A row for a picture inside a sprite sheet, so it also records the sheet. The second number list
// is for patterns with two conversions, such as the lashes, which take family and then style.
Pattern frame(std::string_view sheet, std::string_view id, std::string_view pat,
              std::vector<int> items = {}, std::vector<int> items2 = {}) {
    return {id, pat, K::Frame, sheet, std::move(items), std::move(items2)};
}
// Copies the list hairHasBack scans into a vector, so gaps in the numbering are kept where a range
// would fill them.
std::vector<int> hairBacks() { return {std::begin(kHairWithBack), std::end(kHairWithBack)}; }

// Makes the whole table afresh on every call; allPatterns makes sure this happens once.
std::vector<Pattern> build() {
    // Short names for the sheets the frame rows refer to. Each of these sheets also has a file row
    // of its own below, so walking the table meets the sheet as well as its frames.
    const char* MK = kSheetMakeup;
    const char* BT = kSheetMakeupBtn;
    const char* ES = kSheetEyeShadows;
    const char* DU = kSheetDressup;
    const char* MB = kSheetMessageBox;
    // Lash ids appear twice because the families differ in style count: families 1 to 3 share
    // lashStyles(1), and family 4 has its own row with lashStyles(4). There {4} is a list holding
    // the number 4, not a count. The hair, earring and necklace thumbnails are listed for both
    // scenes with the same pattern and range, so expanding every row gives those names twice.
    std::vector<Pattern> t = {
        // launch and splash
        file("sheet.makeup", kSheetMakeup),
        file("sheet.makeupBtn", kSheetMakeupBtn),
        file("sheet.eyeShadows", kSheetEyeShadows),
        file("sheet.dressup", kSheetDressup),
        file("splash", kSplash),
        // main menu
        file("menu.background", kMenuBackground),
        file("title", kTitle),
        file("menu.doll", kMenuDoll),
        file("menu.eyesOpen", kMenuEyesOpen),
        file("menu.eyesClosed", kMenuEyesClosed),
        file("menu.play", kBtnPlay),
        file("menu.rate", kBtnRate),
        file("menu.musicOn", kBtnMusicOn),
        file("menu.musicOff", kBtnMusicOff),
        file("menu.more", kBtnMore),
        file("particles.bgSparkle", kParticlesBgSparkle),
        file("particles.bg", kParticlesBg),
        file("particles.star", kParticleStar),
        file("particles.glow", kParticleGlow),
        file("particles.select", kParticlesSelect),
        file("sound.music", kMusic),
        file("sound.click", kSoundClick),
        file("sound.clickMain", kSoundClickMain),
        // option screen
        file("option.background", kOptionBackground),
        file("particles.optionGlitter", kParticlesOptionGlitter),
        file("option.dressup", kBtnOptionDressup),
        file("option.makeup", kBtnOptionMakeup),
        file("option.home", kBtnOptionHome),
        // make-up scene
        file("makeup.background", kMakeupBackground),
        file("makeup.body", kMakeupBody),
        file("makeup.cloth", kMakeupCloth),
        file("makeup.hair", kMakeupHair, range(1, kHairStyles)),
        file("makeup.hairBack", kMakeupHairBack, hairBacks()),
        frame(MK, "makeup.eyes", kMakeupEyes),
        frame(MK, "makeup.eyeColor", kMakeupEyeColor, range(1, kLensColours)),
        frame(MK, "makeup.eyebrow", kMakeupEyebrow, range(1, kEyebrows)),
        frame(MK, "makeup.lashesOpen", kMakeupLashesOpen, range(1, 3), range(1, lashStyles(1))),
        frame(MK, "makeup.lashesOpen", kMakeupLashesOpen, {4}, range(1, lashStyles(4))),
        frame(MK, "makeup.lashesClose", kMakeupLashesClose, range(1, 3), range(1, lashStyles(1))),
        frame(MK, "makeup.lashesClose", kMakeupLashesClose, {4}, range(1, lashStyles(4))),
        frame(ES, "makeup.eyeShadow", kMakeupEyeShadow, range(1, kEyeShadows)),
        frame(ES, "makeup.eyeGlow", kMakeupEyeGlow),
        frame(MK, "makeup.lips", kMakeupLips, range(1, kLipsFrames)),
        frame(MK, "makeup.cheek", kMakeupCheek, range(1, kCheekColours)),
        frame(MK, "makeup.cheekShine", kMakeupCheekShine),
        frame(MK, "makeup.necklace", kMakeupNecklace, range(1, kNecklaces)),
        frame(MK, "makeup.earring", kMakeupEarring, range(1, kEarrings)),
        file("makeup.eyeZone", kEyeZone),
        file("makeup.cheekZone", kCheekZone),
        file("makeup.lipsZone", kLipsZone),
        file("panel.bottom", kPanelBottom),
        file("panel.side", kSidePanel),
        file("makeup.probe", kToolProbe),
        file("button.next", kBtnNext),
        file("makeup.shimmerSponge", kShimmerSponge),
        file("makeup.removerSponge", kRemoverSponge),
        file("hintHand", kHintHand),
        frame(BT, "makeup.btnHairstyle", kBtnHairstyle),
        frame(BT, "makeup.btnEyeColor", kBtnEyeColor),
        frame(BT, "makeup.btnCleaner", kBtnCleaner),
        frame(BT, "makeup.btnCleanerEmpty", kBtnCleanerEmpty),
        frame(BT, "makeup.btnPencil", kBtnPencil, range(1, kEyebrows)),
        frame(BT, "makeup.btnMascara", kBtnMascara, range(1, kLashFamilies)),
        frame(BT, "makeup.btnEyeShadow", kBtnEyeShadow),
        frame(BT, "makeup.btnShimmer", kBtnShimmer),
        frame(BT, "makeup.btnShimmerEmpty", kBtnShimmerEmpty),
        frame(BT, "makeup.btnCheek", kBtnCheek),
        frame(BT, "makeup.btnLipstick", kBtnLipstick),
        frame(BT, "makeup.btnLipGloss", kBtnLipGloss),
        frame(BT, "makeup.btnEarrings", kBtnEarrings),
        frame(BT, "makeup.btnNecklace", kBtnNecklace),
        file("makeup.thumbHair", kThumbHair, range(kHairThumbs)),
        file("makeup.thumbEyeColor", kThumbEyeColor, range(kEyeColorThumbs)),
        file("makeup.thumbLashes1", kThumbLashes[1], range(lashThumbs(1))),
        file("makeup.thumbLashes2", kThumbLashes[2], range(lashThumbs(2))),
        file("makeup.thumbLashes3", kThumbLashes[3], range(lashThumbs(3))),
        file("makeup.thumbLashes4", kThumbLashes[4], range(lashThumbs(4))),
        file("makeup.thumbEyeShadow", kThumbEyeShadow, range(kEyeShadowThumbs)),
        file("makeup.thumbCheek", kThumbCheek, range(kCheekThumbs)),
        file("makeup.thumbLipstick", kThumbLipstick, range(kLipstickThumbs)),
        file("makeup.thumbLipGloss", kThumbLipGloss, range(kLipGlossThumbs)),
        file("makeup.thumbEarring", kThumbEarring, range(kEarringThumbs)),
        file("makeup.thumbNecklace", kThumbNecklace, range(kNecklaceThumbs)),
        // make-up effects
        file("particles.move", kParticlesMove),
        file("particles.sparkling", kParticlesSparkling),
        file("sound.particle", kSoundParticle),
        // dress-up scene
        file("dressup.background", kBackground, range(1, kBackgrounds)),
        file("dressup.body", kDressupBody),
        frame(DU, "dressup.handItemBack", kHandItemBack),
        frame(DU, "dressup.socks", kSocksFrame, range(1, kSocks)),
        frame(DU, "dressup.sandal", kSandal, range(1, kSandals)),
        frame(DU, "dressup.hairBack", kDressupHairBack, hairBacks()),
        file("dressup.dress", kDress, range(1, kDresses)),
        frame(DU, "dressup.bottom", kBottom, range(1, kBottoms)),
        frame(DU, "dressup.top", kTop, range(1, kTops)),
        frame(DU, "dressup.eyeShadow", kDressupEyeShadow, range(1, kEyeShadows)),
        frame(DU, "dressup.eyeGlow", kDressupEyeGlow),
        frame(DU, "dressup.eyebrow", kDressupEyebrow, range(1, kEyebrows)),
        frame(DU, "dressup.eyes", kDressupEyes),
        frame(DU, "dressup.eyeColor", kDressupEyeColor, range(1, kLensColours)),
        frame(DU, "dressup.lashesOpen", kDressupLashesOpen, range(1, 3), range(1, lashStyles(1))),
        frame(DU, "dressup.lashesOpen", kDressupLashesOpen, {4}, range(1, lashStyles(4))),
        frame(DU, "dressup.lashesClose", kDressupLashesClose, range(1, 3), range(1, lashStyles(1))),
        frame(DU, "dressup.lashesClose", kDressupLashesClose, {4}, range(1, lashStyles(4))),
        frame(DU, "dressup.lips", kDressupLips, range(1, kLipsFrames)),
        frame(DU, "dressup.cheek", kDressupCheek, range(1, kCheekColours)),
        frame(DU, "dressup.cheekShine", kDressupCheekShine),
        frame(DU, "dressup.necklace", kDressupNecklace, range(1, kNecklaces)),
        file("dressup.dressFront", kDressFront, range(1, kDresses)),
        frame(DU, "dressup.topFront", kTopFront, range(1, kTops)),
        frame(DU, "dressup.bracelet", kBracelet, range(1, kBracelets)),
        frame(DU, "dressup.handItem", kHandItem, range(1, kHandItems)),
        frame(DU, "dressup.hair", kDressupHair, range(1, kHairStyles)),
        frame(DU, "dressup.earring", kDressupEarring, range(1, kEarrings)),
        file("dressup.btnDress", kBtnDressupDress),
        file("dressup.btnSandal", kBtnDressupSandal),
        file("dressup.btnBracelet", kBtnDressupBracelet),
        file("dressup.btnTop", kBtnDressupTop),
        file("dressup.btnHairstyle", kBtnDressupHairstyle),
        file("dressup.btnSocks", kBtnDressupSocks),
        file("dressup.btnEarrings", kBtnDressupEarrings),
        file("dressup.btnHandItem", kBtnDressupHandItem),
        file("dressup.btnNecklace", kBtnDressupNecklace),
        file("dressup.btnBackground", kBtnDressupBackground),
        file("dressup.btnBottom", kBtnDressupBottom),
        file("dressup.thumbDress", kThumbDress, range(kDressThumbs)),
        file("dressup.thumbSandal", kThumbSandal, range(kSandalThumbs)),
        file("dressup.thumbBracelet", kThumbBracelet, range(kBraceletThumbs)),
        file("dressup.thumbTop", kThumbTop, range(kTopThumbs)),
        file("dressup.thumbHair", kThumbHair, range(kHairThumbs)),
        file("dressup.thumbSocks", kThumbSocks, range(kSocksThumbs)),
        file("dressup.thumbEarring", kThumbEarring, range(kEarringThumbs)),
        file("dressup.thumbHandItem", kThumbHandItem, range(kHandItemThumbs)),
        file("dressup.thumbNecklace", kThumbNecklace, range(kNecklaceThumbs)),
        file("dressup.thumbBackground", kThumbBackground, range(kBackgroundThumbs)),
        file("dressup.thumbBottom", kThumbBottom, range(kBottomThumbs)),
        // dress-up effects
        file("particles.sparklingDress", kParticlesSparklingDress),
        file("particles.heart", kParticleHeart),
        file("particles.sparklingBg", kParticlesSparklingBg),
        // hue slider
        file("slider.bar", kSliderBar),
        file("slider.knob", kSliderKnob),
        // in-scene menu
        file("menuItem.settings", kMenuItemSettings),
        file("menuItem.home", kMenuItemHome),
        file("menuItem.musicOn", kMenuItemMusicOn),
        file("menuItem.musicOff", kMenuItemMusicOff),
        file("menuItem.save", kMenuItemSave),
        file("menuItem.share", kMenuItemShare),
        file("menuItem.preview", kMenuItemPreview),
        // the engine's message box
        file("messageBox.sheet", kSheetMessageBox),
        frame(MB, "messageBox.panel", kMessageBoxPanel),
        frame(MB, "messageBox.button", kMessageBoxButton),
        frame(MB, "messageBox.buttonPressed", kMessageBoxButtonPressed),
        frame(MB, "messageBox.glyph", kMessageBoxGlyph, range(kMessageBoxGlyphs)),
    };
    return t;
}

}  // namespace

// The reference stays valid until the program's static objects are destroyed, so callers may keep
// it, or pointers into it, without copying.
const std::vector<Pattern>& allPatterns() {
    // A local static is initialised once, on the first call, even when several threads arrive
    // together.
    static const std::vector<Pattern> table = build();
    return table;
}

// Looks a row up by its exact, case-sensitive id, scanning in table order. The first match wins,
// so for a lash id this gives the row of families 1 to 3; reaching family 4 as well means walking
// allPatterns. The pointer refers into the shared table and must not be deleted.
const Pattern* findPattern(std::string_view id) {
    for (const auto& p : allPatterns())
        if (p.id == id) return &p;
    // An unknown id gives null, so the caller has to test the result before using it.
    return nullptr;
}

}  // namespace glimmer::assets
