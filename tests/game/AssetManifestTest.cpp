// The art pack holds every name the game can ask for. The names come from the game's own
// table (game/AssetNames), not from a second list; the pack is found through GLIMMER_ART_DIR.
// Needs pugixml (plists) and libmpg123 (sound decoding).
#include <gtest/gtest.h>
#include <mpg123.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetNames.h"

// The engine's decoder, when the test is built with the game (not in the tool's own build).
#if __has_include("engine/image.h")
#include "engine/action.h"
#include "engine/image.h"
#define GLIMMER_MANIFEST_DECODES 1
#endif

#ifndef GLIMMER_ART_DIR
#error "GLIMMER_ART_DIR must name the generated art pack"
#endif

namespace {

namespace A = glimmer::assets;

std::string artPath(const std::string& name) { return std::string(GLIMMER_ART_DIR) + "/" + name; }

bool fileExists(const std::string& name) {
    std::ifstream f(artPath(name), std::ios::binary);
    return f.good();
}

std::string readFile(const std::string& name) {
    std::ifstream f(artPath(name), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// PNG width and height from the IHDR chunk; (0, 0) when the file is not a PNG.
std::pair<int, int> pngSize(const std::string& name) {
    std::string d = readFile(name);
    if (d.size() < 24 || d.compare(1, 3, "PNG") != 0 || d.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be = [&](size_t o) {
        return int((uint8_t(d[o]) << 24) | (uint8_t(d[o + 1]) << 16) | (uint8_t(d[o + 2]) << 8) | uint8_t(d[o + 3]));
    };
    return {be(16), be(20)};
}

// Value node following <key>k</key> in a plist <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* k) {
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling())
        if (std::string(n.name()) == "key" && std::string(n.text().get()) == k) return n.next_sibling();
    return {};
}

std::vector<int> numbers(const std::string& s) {
    std::vector<int> v;
    std::string cur;
    for (char c : s) {
        if ((c >= '0' && c <= '9') || c == '-') cur += c;
        else if (!cur.empty()) {
            v.push_back(std::stoi(cur));
            cur.clear();
        }
    }
    if (!cur.empty()) v.push_back(std::stoi(cur));
    return v;
}

struct FrameInfo {
    int x, y, w, h, ox, oy, l, t, W, H;
    bool rotated;
};

struct Sheet {
    bool ok = false;
    std::string texture;
    int AW = 0, AH = 0;
    std::map<std::string, FrameInfo> frames;
};

const Sheet& sheet(const std::string& name) {
    static std::map<std::string, Sheet> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    Sheet& s = cache[name];
    pugi::xml_document doc;
    if (!doc.load_file(artPath(name).c_str())) return s;
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = dictValue(root, "frames"), meta = dictValue(root, "metadata");
    if (!frames || !meta) return s;
    s.texture = dictValue(meta, "textureFileName").text().get();
    auto sz = numbers(dictValue(meta, "size").text().get());
    if (sz.size() == 2) s.AW = sz[0], s.AH = sz[1];
    for (pugi::xml_node n = frames.first_child(); n; n = n.next_sibling()) {
        if (std::string(n.name()) != "key") continue;
        pugi::xml_node d = n.next_sibling();
        auto f = numbers(dictValue(d, "frame").text().get());
        auto o = numbers(dictValue(d, "offset").text().get());
        auto r = numbers(dictValue(d, "sourceColorRect").text().get());
        auto ss = numbers(dictValue(d, "sourceSize").text().get());
        FrameInfo fi{};
        if (f.size() == 4 && o.size() == 2 && r.size() == 4 && ss.size() == 2) {
            fi = {f[0], f[1], f[2], f[3], o[0], o[1], r[0], r[1], ss[0], ss[1],
                  std::string(dictValue(d, "rotated").name()) == "true"};
        }
        s.frames[n.text().get()] = fi;
    }
    s.ok = true;
    return s;
}

TEST(AssetManifest, EveryNameOfTheGameIsInThePack) {
    size_t checked = 0;
    for (const A::Pattern& p : A::allPatterns()) {
        for (const std::string& name : A::expand(p)) {
            ++checked;
            if (p.kind == A::Kind::File) {
                EXPECT_TRUE(fileExists(name)) << "missing file \"" << name << "\" (" << p.id << ")";
            } else {
                const Sheet& s = sheet(std::string(p.sheet));
                ASSERT_TRUE(s.ok) << "cannot read sheet " << p.sheet;
                EXPECT_TRUE(s.frames.count(name)) << "missing frame \"" << name << "\" in " << p.sheet << " ("
                                                  << p.id << ")";
            }
        }
    }
    EXPECT_GT(checked, 700u);
}

TEST(AssetManifest, OddlySpelledNamesKeepTheirSpelling) {
    EXPECT_EQ(A::format(A::kDressupEyebrow, 3), "dresup_eyebrow_3.png");
    EXPECT_EQ(A::format(A::kThumbHair, 7), "thumb_hairstyle_ (7).png");
    EXPECT_EQ(A::format(A::kThumbBracelet, 0), "thumb_bracelet__ (0).png");
    EXPECT_EQ(A::format(A::kMakeupLashesOpen, 4, 10), "makeup_ela_4_10_open.png");
    EXPECT_EQ(A::format(A::kThumbLashes[2], 1), "thumb_ela_3_ (1).png");
    EXPECT_TRUE(A::hairHasBack(12));
    EXPECT_FALSE(A::hairHasBack(11));
    EXPECT_TRUE(A::braceletOnLeft(6));
    EXPECT_FALSE(A::braceletOnLeft(5));
    ASSERT_NE(A::findPattern("makeup.hair"), nullptr);
    EXPECT_EQ(A::findPattern("makeup.hair")->items.back(), A::kHairStyles);
}

TEST(AssetManifest, SheetsFitTheirAtlasesAndTheFormat) {
    for (const char* name : {A::kSheetMakeup, A::kSheetMakeupBtn, A::kSheetEyeShadows, A::kSheetDressup}) {
        const Sheet& s = sheet(name);
        ASSERT_TRUE(s.ok) << name;
        ASSERT_TRUE(fileExists(s.texture)) << name << ": atlas " << s.texture;
        auto [w, h] = pngSize(s.texture);
        EXPECT_EQ(w, s.AW) << name;
        EXPECT_EQ(h, s.AH) << name;
        EXPECT_LE(w, 4096) << name;
        EXPECT_LE(h, 4096) << name;
        EXPECT_FALSE(s.frames.empty()) << name;
        for (const auto& [fn, f] : s.frames) {
            int rw = f.rotated ? f.h : f.w, rh = f.rotated ? f.w : f.h;
            EXPECT_GE(f.x, 0) << fn;
            EXPECT_GE(f.y, 0) << fn;
            EXPECT_LE(f.x + rw, s.AW) << fn;
            EXPECT_LE(f.y + rh, s.AH) << fn;
            EXPECT_LE(f.l + f.w, f.W) << fn;
            EXPECT_LE(f.t + f.h, f.H) << fn;
            // offset = trimmed centre minus source centre, y up (docs/resource-formats.md)
            EXPECT_DOUBLE_EQ(f.ox, (f.l + f.w / 2.0) - f.W / 2.0) << fn;
            EXPECT_DOUBLE_EQ(f.oy, f.H / 2.0 - (f.t + f.h / 2.0)) << fn;
        }
    }
}

TEST(AssetManifest, DollLayersShareTheBodyCanvas) {
    // Layers centred on the window line up only if they all have the body picture's size.
    auto body = pngSize(A::kMakeupBody);
    auto dbody = pngSize(A::kDressupBody);
    EXPECT_EQ(body, std::make_pair(768, 1024));
    EXPECT_EQ(dbody, std::make_pair(768, 1024));
    for (const char* id : {"makeup.cloth", "makeup.hair", "makeup.hairBack"})
        for (const auto& n : A::expand(*A::findPattern(id))) EXPECT_EQ(pngSize(n), body) << n;
    for (const char* id : {"dressup.dress", "dressup.dressFront"})
        for (const auto& n : A::expand(*A::findPattern(id))) EXPECT_EQ(pngSize(n), dbody) << n;
    for (const A::Pattern& p : A::allPatterns()) {
        if (p.kind != A::Kind::Frame || p.sheet == A::kSheetMakeupBtn || p.sheet == A::kSheetMessageBox) continue;
        const Sheet& s = sheet(std::string(p.sheet));
        auto expect = p.sheet == A::kSheetDressup ? dbody : body;
        for (const auto& n : A::expand(p)) {
            auto it = s.frames.find(n);
            if (it == s.frames.end()) continue;  // reported by the first test
            EXPECT_EQ(std::make_pair(it->second.W, it->second.H), expect) << n;
        }
    }
}

#ifdef GLIMMER_MANIFEST_DECODES
// Where the menus put their pictures: design point, scale factor, anchor, and the largest scale
// an animation takes the picture to (the idle nudge's 1.05; the spinning title has its own test).
enum class By { Sx, Sy, Sa };
struct Placed {
    const char* file;
    double x, y;
    By by;
    double peak;
    double ax = 0.5, ay = 0.5;
};
const Placed kEdgePictures[] = {
    {"default_char.png", 559, 0, By::Sy, 1.0, 0.5, 0.0},
    {"default_btn_play_normal.png", 180, 470.306, By::Sy, 1.0},
    {"default_btn_rate_normal.png", 284, 61.101, By::Sa, 1.05},
    {"default_btn_music_on_normal.png", 705, 61.101, By::Sa, 1.05},
    {"default_btn_music_off_normal.png", 705, 61.101, By::Sa, 1.05},
    {"default_btn_more_normal.png", 175, 61.101, By::Sa, 1.05},
    {"btn_option_dressup.png", 167.586, 924.333, By::Sx, 1.05},
    {"btn_option_makeup.png", 317.516, 352.407, By::Sx, 1.05},
    {"btn_option_home.png", 733, 992, By::Sy, 1.05},
    {"side_panel.png", 702, 574, By::Sy, 1.0},
    {"btn_game_next_normal.png", 723, 159, By::Sy, 1.0},
    {"btn_game_next_normal.png", 45, 159, By::Sy, 1.0},
};

struct Box {
    double l, b, r, t;  // window pixels, y up
};

// The window box of a placed picture: its visible pixels (alpha above a faint shadow) or, with
// whole, its full size (what a touch is tested against).
Box placedBox(const Placed& p, const engine::Image& img, double W, double H, bool whole) {
    double sx = W / 768, sy = H / 1024, k = p.by == By::Sx ? sx : p.by == By::Sy ? sy : (sx + sy) / 2;
    k *= p.peak;
    int l = 0, t = 0, r = img.width, b = img.height;
    if (!whole) {
        l = img.width, t = img.height, r = 0, b = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.pixels[(size_t(y) * img.width + x) * 4 + 3] > 40) {
                    l = std::min(l, x), r = std::max(r, x + 1), t = std::min(t, y), b = std::max(b, y + 1);
                }
    }
    double px = p.x * sx, py = p.y * sy, ox = p.ax * img.width, oy = p.ay * img.height;
    return {px + (l - ox) * k, py + (img.height - b - oy) * k, px + (r - ox) * k, py + (img.height - t - oy) * k};
}

// The visible pixels of an image as its convex outline: the leftmost and rightmost visible pixel
// corners of every row, relative to the image centre, y up.
std::vector<std::pair<double, double>> visibleOutline(const engine::Image& img) {
    std::vector<std::pair<double, double>> pts;
    for (int y = 0; y < img.height; ++y) {
        int l = -1, r = -1;
        for (int x = 0; x < img.width; ++x)
            if (img.pixels[(size_t(y) * img.width + x) * 4 + 3] > 40) {
                if (l < 0) l = x;
                r = x + 1;
            }
        if (l < 0) continue;
        for (double px : {double(l), double(r)})
            for (int dy : {0, 1}) pts.push_back({px - img.width / 2.0, img.height / 2.0 - (y + dy)});
    }
    return pts;
}

// The main-menu title grows in from nothing while turning twice, with an elastic overshoot, and
// bounces back from 0.7 when tapped: at every moment of both it must stay inside the window.
TEST(AssetManifest, MenuTitleStaysInsideWhileItSpinsAndBouncesIn) {
    engine::Image img;
    std::string err;
    ASSERT_TRUE(engine::loadImageFile(artPath("default_title.png"), img, &err)) << err;
    const auto outline = visibleOutline(img);
    ASSERT_FALSE(outline.empty());
    struct Pose {
        double scale, degrees;
    };
    std::vector<Pose> poses;
    double peak = 0;
    for (int i = 0; i <= 600; ++i) {
        float t = i / 600.0f;
        poses.push_back({engine::ease::elasticInOut(t, 0.3f), 720.0 * engine::ease::circInOut(t)});
        poses.push_back({0.7 + 0.3 * engine::ease::elasticOut(t, 0.3f), 0});
        peak = std::max(peak, poses[poses.size() - 2].scale);
    }
    EXPECT_GT(peak, 1.15);  // the overshoot this test is about
    for (auto [W, H] : {std::pair<double, double>{768, 1024}, {720, 1280}}) {
        const double sx = W / 768, sy = H / 1024, px = 229.815 * sx, py = 864 * sy;
        double l = px, r = px, b = py, t = py;
        for (const Pose& p : poses) {
            double a = p.degrees * M_PI / 180, c = std::cos(a), s = std::sin(a), k = p.scale * sx;
            for (auto [x, y] : outline) {  // clockwise turn, y up
                double wx = px + k * (x * c + y * s), wy = py + k * (-x * s + y * c);
                l = std::min(l, wx), r = std::max(r, wx), b = std::min(b, wy), t = std::max(t, wy);
            }
        }
        EXPECT_GE(l, 0.0) << W << "x" << H;
        EXPECT_LE(r, W) << W << "x" << H;
        EXPECT_GE(b, 0.0) << W << "x" << H;
        EXPECT_LE(t, H) << W << "x" << H;
    }
}

// Both strips: the scroll view is as wide as the side-panel picture times sx, centred 10 x sx
// right of the panel, which is scaled by sy; thumbnails sit at its middle at scale sx, one every
// 105 x sy in the make-up strip and 110 or 150 x sy in the dress-up one. Every thumbnail must
// lie inside the panel's card with a margin, near its middle, inside the view's clip, and clear
// of its neighbours.
TEST(AssetManifest, CatalogueThumbnailsFitTheSidePanel) {
    engine::Image panel;
    std::string err;
    ASSERT_TRUE(engine::loadImageFile(artPath("side_panel.png"), panel, &err)) << err;
    const Placed panelAt{"side_panel.png", 702, 574, By::Sy, 1.0};
    std::vector<std::pair<std::string, double>> names;  // thumbnail and its strip's step
    for (const A::Pattern& p : A::allPatterns()) {
        double step = p.id.substr(0, 12) == "makeup.thumb" ? 105 : 0;
        if (p.id.substr(0, 13) == "dressup.thumb") {
            bool tall = p.id == "dressup.thumbDress" || p.id == "dressup.thumbTop" ||
                        p.id == "dressup.thumbBottom" || p.id == "dressup.thumbHair";
            step = tall ? 150 : 110;
        }
        if (step > 0)
            for (const std::string& n : A::expand(p)) names.push_back({n, step});
    }
    ASSERT_GT(names.size(), 250u);
    for (auto [W, H] : {std::pair<double, double>{768, 1024}, {720, 1280}}) {
        const double sx = W / 768, sy = H / 1024;
        const Box card = placedBox(panelAt, panel, W, H, false);
        const double viewW = panel.width * sx, viewX = 702 * sx + 10 * sx;
        for (const auto& [n, step] : names) {
            engine::Image img;
            ASSERT_TRUE(engine::loadImageFile(artPath(n), img, &err)) << n << ": " << err;
            const Box v = placedBox({n.c_str(), viewX / sx, 574, By::Sx, 1.0}, img, W, H, false);
            const std::string at = n + " at " + std::to_string(int(W)) + "x" + std::to_string(int(H));
            EXPECT_GE(v.l, card.l + 3) << at;
            EXPECT_LE(v.r, card.r - 3) << at;
            EXPECT_NEAR((v.l + v.r) / 2, (card.l + card.r) / 2, 4.0) << at;
            EXPECT_GE(v.l, viewX - viewW / 2) << at;
            EXPECT_LE(v.r, viewX + viewW / 2) << at;
            EXPECT_LT(v.t - v.b, step * sy - 4) << at;
        }
    }
}

// The dress-up doll is centred and scaled by sy, so a 720 x 1280 window shows it 960 px wide
// and loses 120 px of it on each side, and the side panel (scaled by sy too) covers its right.
// Every doll layer keeps its visible pixels inside the window, right of the hue slider's knob
// and, in the rows the side panel covers, left of the panel's card; shoes and socks end above
// the category buttons (page 1, at y 158, scale 0.8 x sx). Both window shapes; the hair layers
// sit at x = 383 units.
TEST(AssetManifest, DressupDollLayersStayOnScreenAndClearOfThePanels) {
    engine::Image panel, button, atlas;
    std::string err;
    ASSERT_TRUE(engine::loadImageFile(artPath(A::kSidePanel), panel, &err)) << err;
    ASSERT_TRUE(engine::loadImageFile(artPath(A::kBtnDressupSocks), button, &err)) << err;
    const Sheet& du = sheet(A::kSheetDressup);
    ASSERT_TRUE(engine::loadImageFile(artPath(du.texture), atlas, &err)) << err;
    struct Row {
        int y, l, r;  // canvas row (y down) and its visible span [l, r)
    };
    struct Layer {
        std::string name;
        std::vector<Row> rows;
        bool atHairLine, feet;
    };
    // The visible rows of the w x h block at (x, y) of img, drawn at canvas point (cl, ct).
    auto rowsOf = [](const engine::Image& img, int x, int y, int w, int h, int cl, int ct) {
        std::vector<Row> rows;
        for (int j = 0; j < h; ++j) {
            int l = -1, r = -1;
            for (int i = 0; i < w; ++i)
                if (img.pixels[(size_t(y + j) * img.width + x + i) * 4 + 3] > 40) {
                    if (l < 0) l = i;
                    r = i + 1;
                }
            if (l >= 0) rows.push_back({ct + j, cl + l, cl + r});
        }
        return rows;
    };
    std::vector<Layer> layers;
    std::vector<std::string> files{A::kDressupBody};
    for (const char* id : {"dressup.dress", "dressup.dressFront"})
        for (const auto& n : A::expand(*A::findPattern(id))) files.push_back(n);
    for (const std::string& n : files) {
        engine::Image img;
        ASSERT_TRUE(engine::loadImageFile(artPath(n), img, &err)) << n << ": " << err;
        layers.push_back({n, rowsOf(img, 0, 0, img.width, img.height, 0, 0), false, false});
    }
    for (const A::Pattern& p : A::allPatterns()) {
        if (p.kind != A::Kind::Frame || p.sheet != A::kSheetDressup) continue;
        bool hair = p.id == "dressup.hair" || p.id == "dressup.hairBack";
        bool feet = p.id == "dressup.socks" || p.id == "dressup.sandal";
        for (const auto& n : A::expand(p)) {
            auto it = du.frames.find(n);
            if (it == du.frames.end()) continue;  // reported by the first test
            const FrameInfo& f = it->second;
            ASSERT_FALSE(f.rotated) << n;
            layers.push_back({n, rowsOf(atlas, f.x, f.y, f.w, f.h, f.l, f.t), hair, feet});
        }
    }
    ASSERT_GT(layers.size(), 250u);
    for (auto [W, H] : {std::pair<double, double>{768, 1024}, {720, 1280}}) {
        const double sx = W / 768, sy = H / 1024;
        const Box card = placedBox({A::kSidePanel, 702, 574, By::Sy, 1.0}, panel, W, H, false);
        const Box buttons = placedBox({A::kBtnDressupSocks, 448, 158, By::Sx, 0.8}, button, W, H, false);
        const double knobRight = (55.409 + 30) * sx;
        for (const Layer& L : layers) {
            ASSERT_FALSE(L.rows.empty()) << L.name;
            const double cx = L.atHairLine ? 383 * sx : W / 2;
            const std::string at = L.name + " at " + std::to_string(int(W)) + "x" + std::to_string(int(H));
            double left = W, right = 0, rightUnderPanel = 0, top = H, low = 0;
            for (const Row& row : L.rows) {
                const double l = cx + (row.l - 384) * sy, r = cx + (row.r - 384) * sy;
                const double y = H - (H / 2 + (row.y + 0.5 - 512) * sy);  // window y, up
                left = std::min(left, l), right = std::max(right, r);
                top = std::min(top, H - y), low = std::max(low, H - y);
                if (y >= card.b && y <= card.t) rightUnderPanel = std::max(rightUnderPanel, r);
            }
            EXPECT_GE(left, knobRight) << at;
            EXPECT_LE(right, W) << at;
            EXPECT_LE(rightUnderPanel, card.l) << at;
            EXPECT_GE(top, 0.0) << at;
            if (L.feet) {
                EXPECT_GT(H - low, buttons.t) << at;
            }
        }
    }
}

// The hue slider turns every colour of the layers it recolours, so none of them may carry the
// doll's skin (a hand painted over a held item would turn green with it): no opaque pixel of
// those layers has the skin's colour.
TEST(AssetManifest, RecolouredLayersHoldNoSkin) {
    const char* recoloured[] = {"dressup.dress", "dressup.dressFront", "dressup.top", "dressup.topFront",
                                "dressup.bottom", "dressup.socks", "dressup.sandal", "dressup.bracelet",
                                "dressup.earring", "dressup.handItem", "dressup.handItemBack", "dressup.necklace",
                                "dressup.hair", "dressup.hairBack", "makeup.hair", "makeup.hairBack",
                                "makeup.eyeColor", "makeup.eyebrow", "makeup.lashesOpen", "makeup.lashesClose",
                                "makeup.eyeShadow", "makeup.cheek", "makeup.lips", "makeup.earring",
                                "makeup.necklace"};
    std::map<std::string, engine::Image> atlases;
    std::string err;
    // Opaque pixels of the w x h block at (x, y) within 6 of the skin colour in every channel.
    auto skinPixels = [](const engine::Image& img, int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                const uint8_t* p = &img.pixels[(size_t(j) * img.width + i) * 4];
                if (p[3] >= 250 && std::abs(p[0] - 0xFF) <= 6 && std::abs(p[1] - 0xE0) <= 6 && std::abs(p[2] - 0xCF) <= 6)
                    ++n;
            }
        return n;
    };
    int checked = 0;
    for (const char* id : recoloured) {
        for (const A::Pattern& p : A::allPatterns()) {
            if (p.id != id) continue;
            for (const std::string& n : A::expand(p)) {
                int skin = 0;
                if (p.kind == A::Kind::File) {
                    engine::Image img;
                    ASSERT_TRUE(engine::loadImageFile(artPath(n), img, &err)) << n << ": " << err;
                    skin = skinPixels(img, 0, 0, img.width, img.height);
                } else {
                    const Sheet& sh = sheet(std::string(p.sheet));
                    auto it = sh.frames.find(n);
                    if (it == sh.frames.end()) continue;  // reported by the first test
                    engine::Image& atlas = atlases[sh.texture];
                    if (atlas.empty()) {
                        ASSERT_TRUE(engine::loadImageFile(artPath(sh.texture), atlas, &err)) << err;
                    }
                    const FrameInfo& f = it->second;
                    ASSERT_FALSE(f.rotated) << n;
                    skin = skinPixels(atlas, f.x, f.y, f.w, f.h);
                }
                EXPECT_LT(skin, 20) << n;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 250);
}

TEST(AssetManifest, MenuPicturesNearTheEdgesStayInsideBothWindowShapes) {
    std::map<std::string, engine::Image> images;
    for (const Placed& p : kEdgePictures) {
        std::string err;
        ASSERT_TRUE(engine::loadImageFile(artPath(p.file), images[p.file], &err)) << p.file << ": " << err;
    }
    for (auto [W, H] : {std::pair<double, double>{768, 1024}, {720, 1280}}) {
        for (const Placed& p : kEdgePictures) {
            Box v = placedBox(p, images[p.file], W, H, false);
            EXPECT_GE(v.l, 0.0) << p.file << " at " << W << "x" << H;
            EXPECT_LE(v.r, W) << p.file << " at " << W << "x" << H;
            EXPECT_GE(v.b, 0.0) << p.file << " at " << W << "x" << H;
            EXPECT_LE(v.t, H) << p.file << " at " << W << "x" << H;
        }
        // More and Rate sit side by side: a tap on one must not also hit the other.
        Box more = placedBox(kEdgePictures[5], images[kEdgePictures[5].file], W, H, true);
        Box rate = placedBox(kEdgePictures[2], images[kEdgePictures[2].file], W, H, true);
        EXPECT_LT(more.r, rate.l) << W << "x" << H;
    }
}

// On a window taller than 9:16 the bottom panel's last rows are laid under it again and again,
// and the splash's first row is stretched above it: a seam or a streak would show.
TEST(AssetManifest, RowsCarriedToATallWindowsEdgeJoinSeamlessly) {
    const auto rowsDiffer = [](const engine::Image& im, int a, int b, int count) {
        int most = 0;
        for (int y = 0; y < count; ++y)
            for (int x = 0; x < im.width * 4; ++x)
                most = std::max(most, std::abs(int(im.pixels[size_t(((a + y) * im.width) * 4 + x)]) -
                                               int(im.pixels[size_t(((b + y) * im.width) * 4 + x)])));
        return most;
    };
    engine::Image panel, splash;
    std::string err;
    ASSERT_TRUE(engine::loadImageFile(artPath(A::kPanelBottom), panel, &err)) << err;
    ASSERT_TRUE(engine::loadImageFile(artPath(A::kSplash), splash, &err)) << err;
    const int rows = A::kPanelBottomRepeatRows;
    ASSERT_GE(panel.height, 2 * rows);
    // The copy under the picture continues its last block as the block above it does.
    EXPECT_LE(rowsDiffer(panel, panel.height - 2 * rows, panel.height - rows, rows), 2);
    // The stretched row is the background's stripes alone: the rows under it are the same.
    for (int y = 1; y < 4; ++y) EXPECT_LE(rowsDiffer(splash, 0, y, 1), 2) << "row " << y;
}
#endif

TEST(AssetManifest, ParticleFilesRunAsTheScenesExpect) {
    struct P {
        const char* name;
        bool forever;
    };
    int embedded = 0;
    for (P p : {P{"bg_sparkle.plist", true}, P{"bg.plist", true}, P{"option_screen.plist", true},
                P{"MoveParticle.plist", true}, P{"RightSel.plist", false}, P{"Sparkling.plist", false},
                P{"SparklingDress.plist", false}, P{"SparklingBg.plist", false}}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(artPath(p.name).c_str())) << p.name;
        pugi::xml_node d = doc.child("plist").child("dict");
        for (const char* k : {"emitterType", "maxParticles", "duration", "particleLifespan", "startParticleSize",
                              "finishParticleSize", "startColorAlpha", "blendFuncSource", "blendFuncDestination"})
            EXPECT_TRUE(dictValue(d, k)) << p.name << " lacks " << k;
        double duration = dictValue(d, "duration").text().as_double();
        if (p.forever) {
            EXPECT_EQ(duration, -1) << p.name;
        } else {
            EXPECT_GT(duration, 0) << p.name;
        }
        EXPECT_GT(dictValue(d, "maxParticles").text().as_int(), 0) << p.name;
        std::string data = dictValue(d, "textureImageData").text().get();
        if (!data.empty()) {
            ++embedded;
            EXPECT_EQ(data.substr(0, 4), "H4sI") << p.name << ": textureImageData is not base64 of gzip";
        } else {
            std::string tex = dictValue(d, "textureFileName").text().get();
            EXPECT_TRUE(!tex.empty() && fileExists(tex)) << p.name << ": texture " << tex;
        }
    }
    EXPECT_GE(embedded, 1);
}

struct Pcm {
    long rate = 0;
    std::vector<float> s;  // mono
};

Pcm decode(const std::string& name) {
    Pcm out;
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return out;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    for (long r : {44100L, 48000L, 22050L}) mpg123_format(h, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h, artPath(name).c_str()) != MPG123_OK) {
        mpg123_delete(h);
        return out;
    }
    int ch = 1, enc = 0;
    mpg123_getformat(h, &out.rate, &ch, &enc);
    std::vector<unsigned char> buf(16384);
    for (;;) {
        size_t done = 0;
        int rc = mpg123_read(h, buf.data(), buf.size(), &done);
        if (rc == MPG123_NEW_FORMAT) {
            mpg123_getformat(h, &out.rate, &ch, &enc);
            continue;
        }
        const int16_t* p = reinterpret_cast<const int16_t*>(buf.data());
        size_t n = done / 2;
        for (size_t i = 0; i + size_t(ch) <= n; i += size_t(ch)) {
            float v = 0;
            for (int c = 0; c < ch; ++c) v += p[i + size_t(c)] / 32768.0f;
            out.s.push_back(v / float(ch));
        }
        if (rc != MPG123_OK) break;
    }
    mpg123_close(h);
    mpg123_delete(h);
    return out;
}

double rms(const std::vector<float>& s, size_t from, size_t count) {
    double a = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) a += double(s[i]) * s[i];
    return std::sqrt(a / double(std::max<size_t>(1, count)));
}

TEST(AssetManifest, SoundsDecodeAndAreNotSilent) {
    struct S {
        const char* name;
        double minSec, maxSec;
    };
    for (S s : {S{"glimmer_loft.mp3", 8, 16}, S{"btn_click.mp3", 0.03, 1.0}, S{"btn_click_main.mp3", 0.05, 2.0},
                S{"particle.mp3", 0.1, 3.0}}) {
        Pcm p = decode(s.name);
        ASSERT_EQ(p.rate, 44100) << s.name;
        double secs = double(p.s.size()) / double(p.rate);
        EXPECT_GE(secs, s.minSec) << s.name;
        EXPECT_LE(secs, s.maxSec) << s.name;
        EXPECT_GT(rms(p.s, 0, p.s.size()), 0.02) << s.name << " is (nearly) silent";
        float peak = 0;
        for (float v : p.s) peak = std::max(peak, std::fabs(v));
        EXPECT_LT(peak, 1.0f) << s.name << " clips";
    }
}

TEST(AssetManifest, MusicLoopsWithoutAClick) {
    Pcm p = decode("glimmer_loft.mp3");
    ASSERT_GT(p.s.size(), size_t(p.rate) * 8);
    const auto& s = p.s;
    size_t n = s.size();
    // the jump from the last sample to the first is no bigger than the music's own steps
    std::vector<float> steps;
    for (size_t i = 1; i < n; ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    float p999 = steps[size_t(double(steps.size()) * 0.999)];
    float seam = std::fabs(s[0] - s[n - 1]);
    EXPECT_LE(seam, p999) << "seam jump " << seam << " vs 99.9th percentile step " << p999;
    // no fade: the level at the end and at the start stays near the music's own level
    size_t w = size_t(p.rate) / 20;  // 50 ms
    double all = rms(s, 0, n), end = rms(s, n - w, w), start = rms(s, 0, w);
    EXPECT_GT(end, 0.25 * all) << "the music fades out";
    EXPECT_GT(start, 0.25 * all) << "the music fades in";
}

}  // namespace
