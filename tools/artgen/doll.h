// The two dolls as canvas-space layer painters (768 x 1024, y down), shared by the pack
// generators, the main-menu doll and the contact sheet.
#pragma once

#include "face.h"

namespace artgen {

// ---- make-up doll (large face and shoulders)
void mkBody(cairo_t* cr);
void mkBodySilhouette(cairo_t* cr);  // path only: head, ears, neck, shoulders
void mkCloth(cairo_t* cr);
void mkHair(cairo_t* cr, int n, double dx);      // dx: canvas shift (hair layers sit at 383)
void mkHairBack(cairo_t* cr, int n, double dx);  // clipped by the body silhouette
void mkFace(cairo_t* cr, const std::function<void(cairo_t*)>& fn);  // head-space painter
void mkNeck(cairo_t* cr, const std::function<void(cairo_t*)>& fn);  // neck-space painter

struct MakeupLook {
    int hair = 1, lens = 1, brow = 1, lashF = 1, lashS = 1, shadow = 0, glow = 0, lips = 1,
        earring = 0, necklace = 0;
    bool eyeGlow = false, cheekShine = false, eyesClosed = false;
};
void drawMakeupDoll(cairo_t* cr, const MakeupLook& look);

// ---- dress-up doll (full figure)
struct DressLook {
    int hair = 1, dress = 1, top = 0, bottom = 0, socks = 1, sandal = 1, bracelet = 0, hand = 0,
        earring = 0, necklace = 0;
    int lens = 1, brow = 1, lashF = 1, lashS = 1, shadow = 0, glow = 0, lips = 1;
    bool eyeGlow = false, cheekShine = false, withEyes = true;
};
// The scene's figure: what fn paints, with the legs shortened below kLegTopY (by kLegScale) so
// the shoes stand clear of the category buttons at the foot of the screen. Every doll layer of
// the pack is drawn through it, so the layers keep lining up; clips meet on a pixel row.
constexpr double kLegTopY = 530, kLegScale = 0.9;
void duFigure(cairo_t* cr, const std::function<void(cairo_t*)>& fn);
void duBody(cairo_t* cr);
void duBodySilhouette(cairo_t* cr);
void duArmsPath(cairo_t* cr);
void drawDressupDoll(cairo_t* cr, const DressLook& look);
// Item painters (canvas space).
void duDress(cairo_t* cr, int n, bool front);
void duTop(cairo_t* cr, int n, bool front);
void duBottom(cairo_t* cr, int n);
void duSocks(cairo_t* cr, int n);
void duSandals(cairo_t* cr, int n);
void duBracelet(cairo_t* cr, int n);
void duHandItem(cairo_t* cr, int n, bool back);
void duHair(cairo_t* cr, int n, bool back);
void duFace(cairo_t* cr, const std::function<void(cairo_t*)>& fn);
void duNeck(cairo_t* cr, const std::function<void(cairo_t*)>& fn);
bool braceletOnLeft(int n);
Col handItemColour(int n);
void drawBackground(cairo_t* cr, int n, int w, int h);  // 1..10 dress-up backgrounds

// ---- shared pieces for thumbnails and buttons
// A rounded card with a soft gradient and white rim; content is drawn by fn inside the box
// (x, y, w, h) of source space mapped to fit the card's inner area.
void thumbCard(cairo_t* cr, int w, int h, Col tint);
void fitInto(cairo_t* cr, double sx0, double sy0, double sw, double sh, double dx, double dy,
             double dw, double dh);
void takeOffIcon(cairo_t* cr, double cx, double cy, double r);
Surf makeThumb(int w, int h, Col tint, double sx0, double sy0, double sw, double sh,
               const std::function<void(cairo_t*)>& fn);
Surf takeOffThumb(int w, int h);
// The canvas window around what fn draws, padded, at least minW x minH, with aspect w / h.
struct Win {
    double x, y, w, h;
};
Win autoWindow(const std::function<void(cairo_t*)>& fn, double minW, double minH, double aspect,
               double pad = 0.1);
// A thumbnail showing what item draws (fitted), over the context painter.
Surf itemThumb(int w, int h, Col tint, const std::function<void(cairo_t*)>& context,
               const std::function<void(cairo_t*)>& item, double minW, double minH);
// Dimensions of the catalogue thumbnails. Both strips show them at scale sx inside the side
// panel's card (73 x sy wide), so they stand upright and 68 wide; the dress-up ones are as tall
// as their strip's step allows (110 or 150 units).
constexpr int kThumbW = 68, kThumbH = 100, kThumbTallH = 140;
constexpr int kMakeupThumbW = 68, kMakeupThumbH = 96;

// Rotated hue of the i-th of n items, saturated (item colours spread around the wheel).
Col itemHue(int i, int n, double s = 0.72, double v = 0.95, double offset = 330);

}  // namespace artgen
