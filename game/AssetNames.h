// The game's resource names: every file and sprite-frame name pattern the code asks for, with
// the item numbers each pattern takes. This is the one place names and item ranges live: the
// scene code formats these patterns (snprintf with the look values) and loops over these ranges,
// and the manifest test expands the table below and checks the art pack. Standard library only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glimmer::assets {

// ---- sprite sheets (files). The first three are loaded at launch, in this order.
inline constexpr const char* kSheetMakeup = "ZephyneMakeUp.plist";
inline constexpr const char* kSheetMakeupBtn = "ZephyneMakeupBtn.plist";
inline constexpr const char* kSheetEyeShadows = "EyeShadows.plist";
inline constexpr const char* kSheetDressup = "DressupZephyne.plist";  // loaded by the dress-up scene
inline constexpr const char* kSheetMessageBox = "MessageBox.plist";    // loaded by the first box shown

// ---- item ranges (the look state and the thumbnail tables of both scenes)
inline constexpr int kHairStyles = 15;
inline constexpr int kHairWithBack[] = {3, 5, 7, 9, 12, 13};
inline constexpr int kLensColours = 5;
inline constexpr int kEyebrows = 5;
inline constexpr int kLashFamilies = 4;
constexpr int lashStyles(int family) { return family == 4 ? 10 : 5; }  // styles per lash family
inline constexpr int kEyeShadows = 10;
inline constexpr int kCheekColours = 10;
inline constexpr int kLipsticks = 10;   // LipsNo 1..10
inline constexpr int kLipGlosses = 10;  // LipsNo 11..20, thumbnails 1..10
inline constexpr int kLipsFrames = kLipsticks + kLipGlosses;
inline constexpr int kEarrings = 15;
inline constexpr int kNecklaces = 15;
inline constexpr int kDresses = 15;
inline constexpr int kTops = 15;
inline constexpr int kBottoms = 15;
inline constexpr int kSandals = 10;
inline constexpr int kSocks = 10;
inline constexpr int kBracelets = 15;
inline constexpr int kHandItems = 10;
inline constexpr int kHandItemWithBack = 1;  // only hand-held item 1 has a back layer
inline constexpr int kBackgrounds = 10;
// Bracelets whose sparkle burst (and art) sit at the doll's left wrist.
inline constexpr int kBraceletsLeft[] = {3, 6, 7, 10, 11, 13};

// The item numbers of one catalogue strip, first to last inclusive. Strips of removable things
// start at 0, the "take off" thumbnail.
struct ItemRange {
    int first;
    int last;
};
inline constexpr ItemRange kHairThumbs{1, kHairStyles};
inline constexpr ItemRange kEyeColorThumbs{1, kLensColours};
constexpr ItemRange lashThumbs(int family) { return {1, lashStyles(family)}; }
inline constexpr ItemRange kEyeShadowThumbs{1, kEyeShadows};
inline constexpr ItemRange kCheekThumbs{1, kCheekColours};
inline constexpr ItemRange kLipstickThumbs{1, kLipsticks};
inline constexpr ItemRange kLipGlossThumbs{1, kLipGlosses};  // gloss thumbnail i is LipsNo kLipsticks + i
inline constexpr ItemRange kEarringThumbs{0, kEarrings};
inline constexpr ItemRange kNecklaceThumbs{0, kNecklaces};
inline constexpr ItemRange kDressThumbs{1, kDresses};
inline constexpr ItemRange kSandalThumbs{1, kSandals};
inline constexpr ItemRange kBraceletThumbs{0, kBracelets};
inline constexpr ItemRange kTopThumbs{1, kTops};
inline constexpr ItemRange kSocksThumbs{1, kSocks};
inline constexpr ItemRange kHandItemThumbs{0, kHandItems};
inline constexpr ItemRange kBackgroundThumbs{1, kBackgrounds};
inline constexpr ItemRange kBottomThumbs{1, kBottoms};

bool hairHasBack(int hairNo);
bool braceletOnLeft(int braceletNo);

// ---- name patterns (printf style). Frames are in the sheet named in the table below.
// Launch, menus and the option screen
inline constexpr const char* kSplash = "SplashAndroid.png";
inline constexpr const char* kMenuBackground = "default_bg-01.jpg";
inline constexpr const char* kTitle = "default_title.png";                       // menu and make-up
inline constexpr const char* kMenuDoll = "default_char.png";
inline constexpr const char* kMenuEyesOpen = "default_char_eye_open.png";
inline constexpr const char* kMenuEyesClosed = "default_char_eye_close.png";
inline constexpr const char* kBtnPlay = "default_btn_play_normal.png";
inline constexpr const char* kBtnRate = "default_btn_rate_normal.png";
inline constexpr const char* kBtnMusicOn = "default_btn_music_on_normal.png";
inline constexpr const char* kBtnMusicOff = "default_btn_music_off_normal.png";
inline constexpr const char* kBtnMore = "default_btn_more_normal.png";
inline constexpr const char* kOptionBackground = "option_screen_1-01.jpg";
inline constexpr const char* kBtnOptionDressup = "btn_option_dressup.png";
inline constexpr const char* kBtnOptionMakeup = "btn_option_makeup.png";
inline constexpr const char* kBtnOptionHome = "btn_option_home.png";

// Particle files
inline constexpr const char* kParticlesBgSparkle = "bg_sparkle.plist";
inline constexpr const char* kParticlesBg = "bg.plist";
inline constexpr const char* kParticlesSelect = "RightSel.plist";
inline constexpr const char* kParticlesOptionGlitter = "option_screen.plist";
inline constexpr const char* kParticlesMove = "MoveParticle.plist";
inline constexpr const char* kParticlesSparkling = "Sparkling.plist";
inline constexpr const char* kParticlesSparklingDress = "SparklingDress.plist";
inline constexpr const char* kParticlesSparklingBg = "SparklingBg.plist";
// The pictures the particle files name as their texture; the engine reads the name from the file
inline constexpr const char* kParticleStar = "particle_star.png";
inline constexpr const char* kParticleGlow = "particle_glow.png";
inline constexpr const char* kParticleHeart = "particle_heart.png";

// Sounds
inline constexpr const char* kMusic = "glimmer_loft.mp3";
inline constexpr const char* kSoundClick = "btn_click.mp3";
inline constexpr const char* kSoundClickMain = "btn_click_main.mp3";
inline constexpr const char* kSoundParticle = "particle.mp3";

// Pictures both activity scenes share
inline constexpr const char* kPanelBottom = "option_panel_bottom.png";
// The bottom panel's last rows repeat seamlessly: laid under the picture again and again, they
// carry it down to the bottom edge of a window taller than the design.
inline constexpr int kPanelBottomRepeatRows = 34;
inline constexpr const char* kSidePanel = "side_panel.png";
inline constexpr const char* kBtnNext = "btn_game_next_normal.png";
inline constexpr const char* kHintHand = "hand.png";
inline constexpr const char* kSliderBar = "hue_slider.png";
inline constexpr const char* kSliderKnob = "hue_slider_scroll_btn_normal.png";
inline constexpr const char* kMenuItemSettings = "btn_game_settings_normal.png";
inline constexpr const char* kMenuItemHome = "btn_game_menu_normal.png";
inline constexpr const char* kMenuItemMusicOn = "btn_game_music_on_normal.png";
inline constexpr const char* kMenuItemMusicOff = "btn_game_music_off_normal.png";
inline constexpr const char* kMenuItemSave = "btn_game_save_sel.png";
inline constexpr const char* kMenuItemShare = "btn_game_share_normal.png";
inline constexpr const char* kMenuItemPreview = "btn_game_preview_normal.png";

// Make-up scene
inline constexpr const char* kMakeupBackground = "background_2.jpg";
inline constexpr const char* kMakeupBody = "default_makeup_char.png";
inline constexpr const char* kMakeupCloth = "default_makeup_cloth.png";
inline constexpr const char* kMakeupHair = "makeup_hairstyle_%d.png";            // file
inline constexpr const char* kMakeupHairBack = "makeup_hairstyle_%d_back.png";   // file
inline constexpr const char* kMakeupEyes = "default_makeup_eyes.png";            // frame
inline constexpr const char* kMakeupEyeColor = "makeup_eyecolor_%d.png";
inline constexpr const char* kMakeupEyebrow = "makeup_eyebrow_%d.png";
inline constexpr const char* kMakeupLashesOpen = "makeup_ela_%d_%d_open.png";    // (family, style)
inline constexpr const char* kMakeupLashesClose = "makeup_ela_%d_%d_close.png";
inline constexpr const char* kMakeupEyeShadow = "makeup_eyeshadow_%d.png";
inline constexpr const char* kMakeupEyeGlow = "makeup_eyeshadow_glow.png";
inline constexpr const char* kMakeupLips = "makeup_lipstick_%d.png";             // 1..20
inline constexpr const char* kMakeupCheek = "makeup_cheekglow_%d.png";
inline constexpr const char* kMakeupCheekShine = "makeup_cheekglow_glow.png";
inline constexpr const char* kMakeupNecklace = "makeup_necklace_%d.png";
inline constexpr const char* kMakeupEarring = "makeup_earring_%d.png";
inline constexpr const char* kEyeZone = "dummyGlow.png";
inline constexpr const char* kCheekZone = "dummyCheekGlow.png";
inline constexpr const char* kLipsZone = "dummyLips.png";
inline constexpr const char* kToolProbe = "Yellow.png";
inline constexpr const char* kShimmerSponge = "cheekglow_glow_sponge_move.png";
inline constexpr const char* kRemoverSponge = "makeup_remover_sponge.png";
inline constexpr const char* kBtnHairstyle = "btn_makeup_hairstyle.png";
inline constexpr const char* kBtnEyeColor = "btn_makeup_eye_color.png";
inline constexpr const char* kBtnCleaner = "btn_makeup_cleaner.png";
inline constexpr const char* kBtnCleanerEmpty = "btn_makeup_cleaner_empty.png";
inline constexpr const char* kBtnPencil = "btn_makeup_eyebrow_pencil_%d.png";    // 1..5
inline constexpr const char* kBtnMascara = "btn_makeup_maskara_%d.png";          // 1..4; _4 is family 1
inline constexpr const char* kBtnEyeShadow = "btn_makeup_eyeshadow.png";
inline constexpr const char* kBtnShimmer = "btn_makeup_cheekglow_glow.png";
inline constexpr const char* kBtnShimmerEmpty = "btn_makeup_cheekglow_glow_empty.png";
inline constexpr const char* kBtnCheek = "btn_makeup_cheekglow.png";
inline constexpr const char* kBtnLipstick = "btn_makeup_lipstick.png";
inline constexpr const char* kBtnLipGloss = "btn_makeup_lipgloss.png";
inline constexpr const char* kBtnEarrings = "btn_makeup_earrings.png";
inline constexpr const char* kBtnNecklace = "btn_makeup_necklace.png";
inline constexpr const char* kThumbHair = "thumb_hairstyle_ (%d).png";           // both scenes
inline constexpr const char* kThumbEyeColor = "thumb_eyecolor (%d).png";
// Lash thumbnails by family: family 2 uses "thumb_ela_3_", family 3 uses "thumb_ela_2_".
inline constexpr const char* kThumbLashes[kLashFamilies + 1] = {
    nullptr, "thumb_ela_1_ (%d).png", "thumb_ela_3_ (%d).png", "thumb_ela_2_ (%d).png",
    "thumb_ela_4_ (%d).png"};
inline constexpr const char* kThumbEyeShadow = "thumb_eyeshadow (%d).png";
inline constexpr const char* kThumbCheek = "thumb_cheekglow (%d).png";
inline constexpr const char* kThumbLipstick = "thumb_lipstick (%d).png";
inline constexpr const char* kThumbLipGloss = "thumb_lipgloss (%d).png";
inline constexpr const char* kThumbEarring = "thumb_earring_ (%d).png";          // 0..15, both scenes
inline constexpr const char* kThumbNecklace = "thumb_necklace (%d).png";         // 0..15, both scenes

// Dress-up scene
inline constexpr const char* kBackground = "background_%d.jpg";                  // file
inline constexpr const char* kDressupBody = "default_dressup_char.png";
inline constexpr const char* kDress = "dress_%d.png";                            // file
inline constexpr const char* kDressFront = "dress_%d_front.png";                 // file
inline constexpr const char* kTop = "top_%d.png";                                // frames from here on
inline constexpr const char* kTopFront = "top_%d_front.png";
inline constexpr const char* kBottom = "bottom_%d.png";
inline constexpr const char* kSocksFrame = "dressup_socks_%d.png";
inline constexpr const char* kSandal = "dressup_sandal_%d.png";
inline constexpr const char* kDressupHair = "dressup_hairstyle_%d.png";
inline constexpr const char* kDressupHairBack = "dressup_hairstyle_%d_back.png";
inline constexpr const char* kBracelet = "dressup_bracelet_%d.png";
inline constexpr const char* kHandItem = "dressup_hand_on_%d.png";
inline constexpr const char* kHandItemBack = "dressup_hand_on_1_back.png";
inline constexpr const char* kDressupNecklace = "dressup_necklace_%d.png";
inline constexpr const char* kDressupEarring = "dressup_earring_%d.png";
inline constexpr const char* kDressupEyeShadow = "dressup_eyeshadow_%d.png";
inline constexpr const char* kDressupEyeGlow = "dressup_eyeshadow_glow.png";
inline constexpr const char* kDressupEyebrow = "dresup_eyebrow_%d.png";          // sic: "dresup"
inline constexpr const char* kDressupEyes = "default_dressup_eyes.png";
inline constexpr const char* kDressupEyeColor = "dresup_eyecolor_%d.png";        // sic: "dresup"
inline constexpr const char* kDressupLashesOpen = "dressup_ela_%d_%d_open.png";
inline constexpr const char* kDressupLashesClose = "dressup_ela_%d_%d_close.png";
inline constexpr const char* kDressupLips = "dressup_lipstick_%d.png";           // 1..20
inline constexpr const char* kDressupCheek = "dressup_cheekglow_%d.png";
inline constexpr const char* kDressupCheekShine = "dressup_cheekglow_glow.png";
inline constexpr const char* kThumbDress = "thumb_dress (%d).png";
inline constexpr const char* kThumbSandal = "thumb_sandal (%d).png";
inline constexpr const char* kThumbBracelet = "thumb_bracelet__ (%d).png";       // 0..15
inline constexpr const char* kThumbTop = "thumb_top_%d.png";
inline constexpr const char* kThumbSocks = "thumb_socks (%d).png";
inline constexpr const char* kThumbHandItem = "thumb_hand_on (%d).png";          // 0..10
inline constexpr const char* kThumbBackground = "thumb_bg (%d).png";
inline constexpr const char* kThumbBottom = "thumb_bottom (%d).png";
inline constexpr const char* kBtnDressupDress = "btn_dressup_dress_normal.png";
inline constexpr const char* kBtnDressupSandal = "btn_dressup_sandal_normal.png";
inline constexpr const char* kBtnDressupBracelet = "btn_dressup_bracelet_normal.png";
inline constexpr const char* kBtnDressupTop = "btn_dressup_top_normal.png";
inline constexpr const char* kBtnDressupHairstyle = "btn_dressup_hairstyle_normal.png";
inline constexpr const char* kBtnDressupSocks = "btn_dressup_socks_normal.png";
inline constexpr const char* kBtnDressupEarrings = "btn_dressup_earrings_normal.png";
inline constexpr const char* kBtnDressupHandItem = "btn_dressup_hand_on_normal.png";
inline constexpr const char* kBtnDressupNecklace = "btn_dressup_necklace_normal.png";
inline constexpr const char* kBtnDressupBackground = "btn_dressup_background_normal.png";
inline constexpr const char* kBtnDressupBottom = "btn_dressup_bottom_normal.png";

// The engine's message box (its frames are in kSheetMessageBox): the card, the button, and one
// glyph per printable ASCII character, named by its code.
inline constexpr const char* kMessageBoxPanel = "msgbox_panel.png";
inline constexpr const char* kMessageBoxButton = "msgbox_button.png";
inline constexpr const char* kMessageBoxButtonPressed = "msgbox_button_pressed.png";
inline constexpr const char* kMessageBoxGlyph = "msgbox_glyph_%d.png";
inline constexpr ItemRange kMessageBoxGlyphs{32, 126};
// The art's measures: pixels per design unit, the card's and the button's corners in their own
// pixels, and the clear pixels each side of a glyph's advance.
inline constexpr float kMessageBoxArtScale = 1.5f;
inline constexpr float kMessageBoxPanelInset = 60;
inline constexpr float kMessageBoxButtonInset = 36;
inline constexpr float kMessageBoxGlyphPadding = 4;

// ---- the table
enum class Kind { File, Frame };

struct Pattern {
    std::string_view id;       // stable key, e.g. "makeup.hair"
    std::string_view pattern;  // printf pattern with zero, one or two %d
    Kind kind;
    std::string_view sheet;    // the sheet holding the frames; empty for files
    std::vector<int> items;    // values of the first %d (empty when the pattern has none)
    std::vector<int> items2;   // values of the second %d (empty when the pattern has none)
};

// Every pattern of the game, screen by screen in the order the game meets them. Two-number
// patterns whose second range depends on the first (the lash families) appear once per range.
const std::vector<Pattern>& allPatterns();
// The pattern with this id (the first one, for split lash entries); nullptr if none.
const Pattern* findPattern(std::string_view id);
// Formats one name (snprintf semantics).
std::string format(std::string_view pattern, int a = 0, int b = 0);
// All names of one pattern.
std::vector<std::string> expand(const Pattern& p);
// Inclusive range helpers.
std::vector<int> range(int first, int last);
std::vector<int> range(ItemRange r);

}  // namespace glimmer::assets
