#include "AssetNames.h"

#include <cstdio>
#include <iterator>

namespace glimmer::assets {

bool hairHasBack(int hairNo) {
    for (int n : kHairWithBack)
        if (n == hairNo) return true;
    return false;
}

bool braceletOnLeft(int braceletNo) {
    for (int n : kBraceletsLeft)
        if (n == braceletNo) return true;
    return false;
}

std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

std::string format(std::string_view pattern, int a, int b) {
    std::string pat(pattern);
    char buf[256];
    std::snprintf(buf, sizeof buf, pat.c_str(), a, b);
    return buf;
}

std::vector<std::string> expand(const Pattern& p) {
    std::vector<std::string> out;
    if (p.items.empty()) {
        out.emplace_back(p.pattern);
        return out;
    }
    for (int a : p.items) {
        if (p.items2.empty()) out.push_back(format(p.pattern, a));
        else
            for (int b : p.items2) out.push_back(format(p.pattern, a, b));
    }
    return out;
}

namespace {

using K = Kind;

Pattern file(std::string_view id, std::string_view pat, std::vector<int> items = {}) {
    return {id, pat, K::File, {}, std::move(items), {}};
}
Pattern frame(std::string_view sheet, std::string_view id, std::string_view pat,
              std::vector<int> items = {}, std::vector<int> items2 = {}) {
    return {id, pat, K::Frame, sheet, std::move(items), std::move(items2)};
}
std::vector<int> hairBacks() { return {std::begin(kHairWithBack), std::end(kHairWithBack)}; }

std::vector<Pattern> build() {
    const char* MK = kSheetMakeup;
    const char* BT = kSheetMakeupBtn;
    const char* ES = kSheetEyeShadows;
    const char* DU = kSheetDressup;
    std::vector<Pattern> t = {
        // launch and splash
        file("sheet.makeup", kSheetMakeup),
        file("sheet.makeupBtn", kSheetMakeupBtn),
        file("sheet.eyeShadows", kSheetEyeShadows),
        file("sheet.dressup", kSheetDressup),
        file("splash", "SplashAndroid.png"),
        // main menu
        file("menu.background", "default_bg-01.jpg"),
        file("title", "default_title.png"),
        file("menu.doll", "default_char.png"),
        file("menu.eyesOpen", "default_char_eye_open.png"),
        file("menu.eyesClosed", "default_char_eye_close.png"),
        file("menu.play", "default_btn_play_normal.png"),
        file("menu.rate", "default_btn_rate_normal.png"),
        file("menu.musicOn", "default_btn_music_on_normal.png"),
        file("menu.musicOff", "default_btn_music_off_normal.png"),
        file("menu.more", "default_btn_more_normal.png"),
        file("particles.bgSparkle", "bg_sparkle.plist"),
        file("particles.bg", "bg.plist"),
        file("particles.select", "RightSel.plist"),
        file("sound.music", "glimmer_loft.mp3"),
        file("sound.click", "btn_click.mp3"),
        file("sound.clickMain", "btn_click_main.mp3"),
        // option screen
        file("option.background", "option_screen_1-01.jpg"),
        file("particles.optionGlitter", "option_screen.plist"),
        file("option.dressup", "btn_option_dressup.png"),
        file("option.makeup", "btn_option_makeup.png"),
        file("option.home", "btn_option_home.png"),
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
        file("panel.bottom", "option_panel_bottom.png"),
        file("panel.side", "side_panel.png"),
        file("makeup.probe", kToolProbe),
        file("button.next", "btn_game_next_normal.png"),
        file("makeup.shimmerSponge", kShimmerSponge),
        file("makeup.removerSponge", kRemoverSponge),
        file("hintHand", "hand.png"),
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
        file("makeup.thumbHair", kThumbHair, range(1, kHairStyles)),
        file("makeup.thumbEyeColor", kThumbEyeColor, range(1, kLensColours)),
        file("makeup.thumbLashes1", kThumbLashes[1], range(1, lashStyles(1))),
        file("makeup.thumbLashes2", kThumbLashes[2], range(1, lashStyles(2))),
        file("makeup.thumbLashes3", kThumbLashes[3], range(1, lashStyles(3))),
        file("makeup.thumbLashes4", kThumbLashes[4], range(1, lashStyles(4))),
        file("makeup.thumbEyeShadow", kThumbEyeShadow, range(1, kEyeShadows)),
        file("makeup.thumbCheek", kThumbCheek, range(1, kCheekColours)),
        file("makeup.thumbLipstick", kThumbLipstick, range(1, kLipsticks)),
        file("makeup.thumbLipGloss", kThumbLipGloss, range(1, kLipGlosses)),
        file("makeup.thumbEarring", kThumbEarring, range(0, kEarrings)),
        file("makeup.thumbNecklace", kThumbNecklace, range(0, kNecklaces)),
        // make-up effects
        file("particles.move", "MoveParticle.plist"),
        file("particles.sparkling", "Sparkling.plist"),
        file("sound.particle", "particle.mp3"),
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
        file("dressup.btnDress", "btn_dressup_dress_normal.png"),
        file("dressup.btnSandal", "btn_dressup_sandal_normal.png"),
        file("dressup.btnBracelet", "btn_dressup_bracelet_normal.png"),
        file("dressup.btnTop", "btn_dressup_top_normal.png"),
        file("dressup.btnHairstyle", "btn_dressup_hairstyle_normal.png"),
        file("dressup.btnSocks", "btn_dressup_socks_normal.png"),
        file("dressup.btnEarrings", "btn_dressup_earrings_normal.png"),
        file("dressup.btnHandItem", "btn_dressup_hand_on_normal.png"),
        file("dressup.btnNecklace", "btn_dressup_necklace_normal.png"),
        file("dressup.btnBackground", "btn_dressup_background_normal.png"),
        file("dressup.btnBottom", "btn_dressup_bottom_normal.png"),
        file("dressup.thumbDress", kThumbDress, range(1, kDresses)),
        file("dressup.thumbSandal", kThumbSandal, range(1, kSandals)),
        file("dressup.thumbBracelet", kThumbBracelet, range(0, kBracelets)),
        file("dressup.thumbTop", kThumbTop, range(1, kTops)),
        file("dressup.thumbHair", kThumbHair, range(1, kHairStyles)),
        file("dressup.thumbSocks", kThumbSocks, range(1, kSocks)),
        file("dressup.thumbEarring", kThumbEarring, range(0, kEarrings)),
        file("dressup.thumbHandItem", kThumbHandItem, range(0, kHandItems)),
        file("dressup.thumbNecklace", kThumbNecklace, range(0, kNecklaces)),
        file("dressup.thumbBackground", kThumbBackground, range(1, kBackgrounds)),
        file("dressup.thumbBottom", kThumbBottom, range(1, kBottoms)),
        // dress-up effects
        file("particles.sparklingDress", "SparklingDress.plist"),
        file("particles.sparklingBg", "SparklingBg.plist"),
        // hue slider
        file("slider.bar", "hue_slider.png"),
        file("slider.knob", "hue_slider_scroll_btn_normal.png"),
        // in-scene menu
        file("menuItem.settings", "btn_game_settings_normal.png"),
        file("menuItem.home", "btn_game_menu_normal.png"),
        file("menuItem.musicOn", "btn_game_music_on_normal.png"),
        file("menuItem.musicOff", "btn_game_music_off_normal.png"),
        file("menuItem.save", "btn_game_save_sel.png"),
        file("menuItem.share", "btn_game_share_normal.png"),
        file("menuItem.preview", "btn_game_preview_normal.png"),
    };
    return t;
}

}  // namespace

const std::vector<Pattern>& allPatterns() {
    static const std::vector<Pattern> table = build();
    return table;
}

const Pattern* findPattern(std::string_view id) {
    for (const auto& p : allPatterns())
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace glimmer::assets
