// The doll's head, drawn in "head space": origin between the eyes on the eye line, y down,
// one unit = one pixel of the make-up doll. The make-up, dress-up and main-menu dolls draw the
// same head at different transforms, so every face item looks the same in all three.
#pragma once

#include "artgen.h"

namespace artgen {

struct HeadXf {
    double cx, cy, s;  // head space (x, y) -> canvas (cx + s x, cy + s y)
};
// Make-up doll: face centre x 412, eyes at y 394 (design y 630), ears at design (291/537, 571).
constexpr HeadXf kMakeupHead{412, 394, 1.0};
// Dress-up doll: ears at design (355.5/449, 785.5), head top near (391, 839).
constexpr HeadXf kDressupHead{402.25, 216.1, 0.38};
// Neck space: origin at the base of the neck, same unit as head space.
constexpr HeadXf kMakeupNeck{412, 668, 1.0};
constexpr HeadXf kDressupNeck{402.25, 313.5, 0.38};

void applyXf(cairo_t* cr, HeadXf x);

// Geometry in head space.
constexpr double kEyeX = 60;      // eye centres at (+-kEyeX, 0)
constexpr double kLipsY = 115;    // mouth centre
constexpr double kCheekX = 84, kCheekY = 60;
constexpr double kEarX = 125, kEarLobeY = 62;
constexpr double kChinY = 182;

void facePath(cairo_t* cr);                  // face oval (skull included)
void earPath(cairo_t* cr, int side);         // side -1 left, +1 right
void drawHeadSkin(cairo_t* cr, bool nose);   // face + ears, shaded
void drawEyeWhites(cairo_t* cr);             // "default_*_eyes.png"
void drawIris(cairo_t* cr, int lens);        // 1..5
void drawLashes(cairo_t* cr, int family, int style, bool open);
void drawBrows(cairo_t* cr, int n);          // 1..5
void drawShadow(cairo_t* cr, int n);         // 1..10
void drawEyeGlow(cairo_t* cr);
void drawLips(cairo_t* cr, int n);           // 1..20 (11..20 glosses)
void drawCheeks(cairo_t* cr, int n);         // 1..10
void drawCheekShine(cairo_t* cr);
bool hairHasBack(int n);
Col hairColour(int n);
void drawHairFront(cairo_t* cr, int n);      // 1..15
void drawHairBack(cairo_t* cr, int n);       // only for hairHasBack(n)
void drawEarrings(cairo_t* cr, int n);       // 1..15, both ears (head space)
void drawNecklace(cairo_t* cr, int n);       // 1..15 (neck space)
Col earringColour(int n);
Col necklaceColour(int n);
Col lashColour(int family);
Col browColour(int n);
Col lipColour(int n);
Col shadowColour(int n);
Col cheekColour(int n);
Col irisColour(int n);

}  // namespace artgen
