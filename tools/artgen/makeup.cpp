// The make-up doll: body, cloth, hair files, face layers in the make-up sheets, thumbnails,
// tool buttons, zones, probe and sponges.
#include <cmath>

#include "doll.h"

#include "AssetNames.h"

namespace artgen {

namespace A = glimmer::assets;

// ---------------------------------------------------------------------------------------------
// Shared thumbnail pieces
Col itemHue(int i, int n, double s, double v, double offset) {
    // Spaces n items evenly round the hue circle, starting at offset: with n = 10, item 3 lies 108
    // degrees past it.
    return hsv(offset + 360.0 * i / n, s, v);
}

void thumbCard(cairo_t* cr, int w, int h, Col tint) {
    softShadow(cr, w / 2.0, h / 2.0 + 3, w / 2.0, h / 2.0, 0.25);
    roundRect(cr, 4, 3, w - 8, h - 8, 16);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    Col a = lighten(tint, 0.82), b = lighten(tint, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can be dropped here.
    cairo_pattern_destroy(g);
    set(cr, pal::white);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    roundRect(cr, 7, 6, w - 14, h - 14, 13);
    set(cr, alpha(tint, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Maps the source window (sx0, sy0, sw, sh) into the target box with one scale for both axes,
// centred on the axis with room to spare. An 80 x 84 window in a 160 x 84 box gets k = min(2, 1) =
// 1 and a 40 px gap on each side. The changed transform stays on the context, so the caller must
// save and restore around it.
void fitInto(cairo_t* cr, double sx0, double sy0, double sw, double sh, double dx, double dy,
             double dw, double dh) {
    double k = std::min(dw / sw, dh / sh);
    cairo_translate(cr, dx + (dw - sw * k) / 2, dy + (dh - sh * k) / 2);
    cairo_scale(cr, k, k);
    // Cairo applies the latest transform to points first: the window's corner moves to the origin,
    // then scales, then moves into the box.
    cairo_translate(cr, -sx0, -sy0);
}

void takeOffIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    set(cr, alpha(pal::white, 0.9));
    cairo_fill_preserve(cr);
    set(cr, hex(0xE53950));
    cairo_set_line_width(cr, r * 0.22);
    cairo_stroke(cr);
    // 0.7071 is the cosine of 45 degrees, so both ends of the slash lie on the ring.
    double d = r * 0.7071;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Shows one window of a full-canvas drawing on a card. fn draws in its usual canvas coordinates;
// the window alone decides which part is seen and how large.
Surf makeThumb(int w, int h, Col tint, double sx0, double sy0, double sw, double sh,
               const std::function<void(cairo_t*)>& fn) {
    Surf s(w, h);
    Ctx c(s);
    thumbCard(c, w, h, tint);
    cairo_save(c);
    // The clip and fitInto use the same inner box, 8 px in from the left and right and 7 px down.
    // Whatever fn draws outside the window is cut there instead of running over the card's border.
    roundRect(c, 8, 7, w - 16, h - 16, 12);
    cairo_clip(c);
    fitInto(c, sx0, sy0, sw, sh, 8, 7, w - 16, h - 16);
    fn(c);
    cairo_restore(c);
    return s;
}

// Finds a window around whatever fn paints, by drawing it alone on a blank canvas and measuring
// the trimmed rectangle. Padding, minimum size and aspect are then applied about the same centre.
Win autoWindow(const std::function<void(cairo_t*)>& fn, double minW, double minH, double aspect,
               double pad) {
    Surf s(kCanvasW, kCanvasH);
    {
        // The inner scope ends the context's life before trimRect reads the surface.
        Ctx c(s);
        fn(c);
    }
    Rect r = trimRect(s);
    double w = r.w * (1 + 2 * pad), h = r.h * (1 + 2 * pad);
    double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    // The minimum size keeps a tiny item from being magnified until it fills the card.
    w = std::max(w, minW);
    h = std::max(h, minH);
    // Only the side that is too short grows, so the aspect step never crops. With aspect 1, a
    // padded size of 120 x 60 becomes 120 x 120.
    if (w / h < aspect) w = h * aspect;
    else h = w / aspect;
    return {cx - w / 2, cy - h / 2, w, h};
}

Surf itemThumb(int w, int h, Col tint, const std::function<void(cairo_t*)>& context,
               const std::function<void(cairo_t*)>& item, double minW, double minH) {
    // The item is drawn twice, here to be measured and below to be shown, so it must paint the
    // same both times. The context drawing does not affect the window. The aspect is that of the
    // thumbnail's inner box, which lets the window fill it without side gaps.
    Win win = autoWindow(item, minW, minH, double(w - 16) / (h - 16));
    return makeThumb(w, h, tint, win.x, win.y, win.w, win.h, [&](cairo_t* c) {
        // An empty context is allowed; calling an empty std::function would throw.
        if (context) context(c);
        item(c);
    });
}

Surf takeOffThumb(int w, int h) {
    Surf s(w, h);
    Ctx c(s);
    thumbCard(c, w, h, hex(0xE53950));
    takeOffIcon(c, w / 2.0, h / 2.0 - 2, std::min(w, h) * 0.3);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Body
static void torsoPath(cairo_t* cr) {
    // The outline runs down the left side and back up the right, mirrored about x = 412. A changed
    // control point needs its mirror changed too, and the order of points is reversed on the way
    // up. The neck starts at y 540, above the chin at 394 + 182 = 576, so the head drawn later
    // covers its top edge.
    const double c = 412;
    // This adds to the current path and does not clear it, so callers must come here with an empty
    // path.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, c - 44, 540);
    cairo_line_to(cr, c - 47, 650);
    cairo_curve_to(cr, c - 62, 690, c - 190, 702, c - 262, 758);
    cairo_curve_to(cr, c - 302, 790, c - 318, 900, c - 322, 1030);
    cairo_line_to(cr, c + 322, 1030);
    cairo_curve_to(cr, c + 318, 900, c + 302, 790, c + 262, 758);
    cairo_curve_to(cr, c + 190, 702, c + 62, 690, c + 47, 650);
    cairo_line_to(cr, c + 44, 540);
    cairo_close_path(cr);
}

// Fills with whatever source and operator the caller has set. mkHairBack relies on that to use the
// silhouette as an eraser.
void mkBodySilhouette(cairo_t* cr) {
    // filled part by part: the parts overlap with opposite windings
    cairo_new_path(cr);
    torsoPath(cr);
    cairo_fill(cr);
    cairo_save(cr);
    applyXf(cr, kMakeupHead);
    facePath(cr);
    cairo_fill(cr);
    earPath(cr, -1);
    cairo_fill(cr);
    earPath(cr, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Runs fn in head space of the make-up doll: the eye at (60, 0) lands on canvas (472, 394). The
// save and restore pair keeps fn's transform, clip, source and line settings from leaking into the
// next layer.
void mkFace(cairo_t* cr, const std::function<void(cairo_t*)>& fn) {
    cairo_save(cr);
    applyXf(cr, kMakeupHead);
    fn(cr);
    cairo_restore(cr);
}
// Same as mkFace but in neck space, whose origin is canvas (412, 668), 274 px below the eye line.
void mkNeck(cairo_t* cr, const std::function<void(cairo_t*)>& fn) {
    cairo_save(cr);
    applyXf(cr, kMakeupNeck);
    fn(cr);
    cairo_restore(cr);
}

// Paints the skin layer from back to front: torso, shading clipped to the torso, then the head,
// which hides the top of the neck and part of the chin shadow.
void mkBody(cairo_t* cr) {
    torsoPath(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(412, 760, 40, 412, 820, 360);
    Col a = lighten(pal::skin, 0.25), b = pal::skin, d = pal::skinShade;
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.6, b.r, b.g, b.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, d.r, d.g, d.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, alpha(pal::skinLine, 0.85));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // shadow under the chin and collarbones
    cairo_save(cr);
    // The stroke above used up the path, so the outline is built again for the clip.
    torsoPath(cr);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_translate(cr, 412, 585);
    // The unit circle and its gradient are stretched together into an ellipse of radii 70 and 45.
    // Centred at y 585, it shows just below the chin at 576.
    cairo_scale(cr, 70, 45);
    cairo_pattern_t* sg = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    Col s = pal::skinLine;
    cairo_pattern_add_color_stop_rgba(sg, 0, s.r, s.g, s.b, 0.45);
    cairo_pattern_add_color_stop_rgba(sg, 1, s.r, s.g, s.b, 0);
    cairo_set_source(cr, sg);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(sg);
    cairo_restore(cr);
    for (int side : {-1, 1}) {
        // side mirrors one collarbone: it runs from x 442 to 592 for +1 and from 382 to 232 for
        // -1.
        cairo_move_to(cr, 412 + side * 30.0, 712);
        cairo_curve_to(cr, 412 + side * 80.0, 722, 412 + side * 140.0, 716, 412 + side * 180.0, 726);
        set(cr, alpha(pal::skinLine, 0.45));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // The torso clip has to go before the head is drawn, or the part of the head outside the torso
    // would be cut away.
    cairo_restore(cr);
    mkFace(cr, [](cairo_t* c) { drawHeadSkin(c, true); });
}

void mkCloth(cairo_t* cr) {
    const double c = 412;
    Col col = hex(0xF06AB0);
    // off-shoulder top with a ruffle
    cairo_new_path(cr);
    cairo_move_to(cr, c - 330, 1030);
    cairo_line_to(cr, c - 318, 840);
    cairo_curve_to(cr, c - 200, 820, c - 120, 850, c, 842);
    cairo_curve_to(cr, c + 120, 850, c + 200, 820, c + 318, 840);
    cairo_line_to(cr, c + 330, 1030);
    cairo_close_path(cr);
    shade(cr, col, 830, 1030, 2.4);
    // polka dots
    cairo_save(cr);
    // The outline of the top is traced a second time as the clip for the dots. The two copies must
    // stay the same, or dots will spill over the edge or stop short of it.
    cairo_move_to(cr, c - 330, 1030);
    cairo_line_to(cr, c - 318, 840);
    cairo_curve_to(cr, c - 200, 820, c - 120, 850, c, 842);
    cairo_curve_to(cr, c + 120, 850, c + 200, 820, c + 318, 840);
    cairo_line_to(cr, c + 330, 1030);
    cairo_close_path(cr);
    cairo_clip(cr);
    // y / 38 goes up by one per row, so its parity shifts every other row by 19, half the spacing.
    // Row 880 gives 23 and starts at x 119; row 918 gives 24 and starts at x 100.
    for (int y = 880; y < 1030; y += 38)
        for (int x = 100 + ((y / 38) % 2) * 19; x < 740; x += 38) {
            cairo_arc(cr, x, y, 6, 0, 2 * M_PI);
            set(cr, alpha(pal::white, 0.55));
            cairo_fill(cr);
        }
    cairo_restore(cr);
    // ruffle band
    for (int i = 0; i < 16; ++i) {
        // Centres run from x 92 to 732.5, evenly about 412. The sine makes the band wavy, and the
        // part within 140 px of the centre sits 6 px lower than the shoulders. The loop only
        // gathers the path; the shade call after it paints all the ellipses together.
        double x = c - 320 + i * 42.7, y = 842 + 8 * std::sin(i * 0.9) - (std::abs(x - c) < 140 ? 2 : 8);
        ellipse(cr, x, y, 26, 16);
    }
    shade(cr, lighten(col, 0.35), 820, 864, 2, 0.45);
    // little bow at the centre
    cairo_new_path(cr);
    ellipse(cr, c - 18, 852, 18, 11);
    ellipse(cr, c + 18, 852, 18, 11);
    shade(cr, hex(0xFFD24D), 840, 864, 2);
    // The knot comes after the two loops so that it covers the place where they meet.
    ellipse(cr, c, 852, 7, 8);
    shade(cr, hex(0xFFC21A), 844, 860, 2);
}

void mkHair(cairo_t* cr, int n, double dx) {
    cairo_save(cr);
    // This translation is set before the head transform, so dx counts canvas pixels whatever the
    // scale of the head.
    cairo_translate(cr, dx, 0);
    applyXf(cr, kMakeupHead);
    drawHairFront(cr, n);
    cairo_restore(cr);
}

// Draws the back hair with the body cut out of it. It can then be painted over a finished body and
// still look as if it hangs behind, which both drawMakeupDoll and the separate hair file need.
void mkHairBack(cairo_t* cr, int n, double dx) {
    // The group gives the hair a blank layer of its own. Without it the erasing below would also
    // wipe out the body already on the canvas.
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_translate(cr, dx, 0);
    cairo_save(cr);
    applyXf(cr, kMakeupHead);
    drawHairBack(cr, n);
    // Only the head transform is dropped here, because mkBodySilhouette applies its own. The dx
    // shift stays, so the hole moves together with the hair.
    cairo_restore(cr);
    // DEST_OUT removes what is already there in proportion to the alpha of the new paint. Alpha
    // must therefore be 1 for a full cut, while the colour does not matter.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    set(cr, {0, 0, 0, 1});
    mkBodySilhouette(cr);
    // Must come before the pop, since saves made inside a group have to be closed inside it.
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Composes a complete doll in the order the layers overlap. A zero for shadow, glow, necklace or
// earring leaves that layer out, while brows, lashes, lips and front hair are drawn for every
// look.
void drawMakeupDoll(cairo_t* cr, const MakeupLook& L) {
    mkBody(cr);
    // The back hair follows the body because mkHairBack cuts the body's shape out of it, and it
    // precedes the cloth so that the top covers hair on the shoulders.
    if (hairHasBack(L.hair)) mkHairBack(cr, L.hair, 0);
    mkCloth(cr);
    mkFace(cr, [&](cairo_t* c) {
        // Eye shadow goes under the whites, which would otherwise be tinted by it.
        if (L.shadow) drawShadow(c, L.shadow);
        if (L.eyeGlow) drawEyeGlow(c);
        drawBrows(c, L.brow);
        // Closed eyes have no whites or iris; drawLashes gets the same flag and draws its closed
        // form.
        if (!L.eyesClosed) {
            drawEyeWhites(c);
            drawIris(c, L.lens);
        }
        drawLashes(c, L.lashF, L.lashS, !L.eyesClosed);
        drawLips(c, L.lips);
        if (L.glow) drawCheeks(c, L.glow);
        if (L.cheekShine) drawCheekShine(c);
    });
    if (L.necklace) mkNeck(cr, [&](cairo_t* c) { drawNecklace(c, L.necklace); });
    // Front hair lies over the face and necklace, and the earrings come last so that hair does not
    // hide them.
    mkHair(cr, L.hair, 0);
    if (L.earring) mkFace(cr, [&](cairo_t* c) { drawEarrings(c, L.earring); });
}

// ---------------------------------------------------------------------------------------------
// Tool buttons (frames of ZephyneMakeupBtn)
namespace {

void buttonBase(cairo_t* cr, double w, double h, Col tint) {
    softShadow(cr, w / 2, h / 2 + 4, w / 2 - 2, h / 2 - 4, 0.3);
    // The plate ends 6 px above the lower edge of the surface, which leaves room for the shadow.
    roundRect(cr, 4, 3, w - 8, h - 9, 22);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    Col a = lighten(tint, 0.65), b = tint;
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, pal::white);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    gloss(cr, w / 2, h * 0.22, w * 0.36, h * 0.1, 0.45);
}

Surf toolButton(int w, int h, Col tint, const std::string& text,
                const std::function<void(cairo_t*, double, double, double)>& icon) {
    Surf s(w, h);
    Ctx c(s);
    buttonBase(c, w, h, tint);
    cairo_save(c);
    // Icons may draw past the button, and iconEye and the earrings icon rely on this clip to cut
    // the surplus. The label is drawn after the restore, so it is not clipped and stays on top.
    roundRect(c, 8, 7, w - 16, h - 17, 18);
    cairo_clip(c);
    icon(c, w / 2.0, h * 0.42, std::min(w, h) * 0.3);
    cairo_restore(c);
    label(c, text, w / 2.0, h - 22, 17, pal::white, darken(tint, 0.45), 4);
    return s;
}

void iconHead(cairo_t* cr, double cx, double cy, double r, int hair) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 0.1);
    // r stands for 230 head units. The hair button passes 37.2 * 1.1 = 40.92, a scale of about
    // 0.178.
    double k = r / 230.0;
    cairo_scale(cr, k, k);
    // No cut-out is needed here, unlike in mkHairBack, because the head is painted over the back
    // hair straight afterwards.
    if (hairHasBack(hair)) drawHairBack(cr, hair);
    drawHeadSkin(cr, true);
    drawEyeWhites(cr);
    drawIris(cr, 1);
    drawLashes(cr, 1, 1, true);
    drawBrows(cr, 1);
    drawLips(cr, 1);
    drawHairFront(cr, hair);
    cairo_restore(cr);
}

void iconEye(cairo_t* cr, double cx, double cy, double r, int lens) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    double k = r / 50.0;
    cairo_scale(cr, k, k);
    // Puts head point (60, -4), the centre of the skin patch, at (cx, cy). On the 150 px button
    // the scale is 37.2 / 50 = 0.744, so the centre of the other eye falls at 75 - 120 * 0.744,
    // about -14, off the button.
    cairo_translate(cr, -kEyeX, 4);
    cairo_new_path(cr);
    ellipse(cr, kEyeX, -4, 56, 48);
    set(cr, pal::skin);
    cairo_fill(cr);
    drawEyeWhites(cr);
    drawIris(cr, lens);
    drawLashes(cr, 1, 2, true);
    cairo_restore(cr);
}

void iconSponge(cairo_t* cr, double cx, double cy, double r, Col col, bool sparkles) {
    cairo_new_path(cr);
    roundRect(cr, cx - r, cy - r * 0.62, 2 * r, r * 1.24, r * 0.45);
    shade(cr, col, cy - r * 0.6, cy + r * 0.6, 2.5);
    // Seeding from the position gives a sponge the same pores on each run; at (48, 40) the seed is
    // 48 * 7 + 40 = 376.
    Rng rng(uint64_t(cx * 7 + cy));
    for (int i = 0; i < 10; ++i) {
        cairo_arc(cr, cx + rng.range(-r * 0.8, r * 0.8), cy + rng.range(-r * 0.4, r * 0.45),
                  rng.range(1.5, 3.5), 0, 2 * M_PI);
        set(cr, alpha(darken(col, 0.2), 0.5));
        cairo_fill(cr);
    }
    if (sparkles) {
        // Both sparkles go into one path, so a single fill and stroke covers the pair.
        sparkle(cr, cx + r * 0.8, cy - r * 0.7, r * 0.45);
        sparkle(cr, cx - r * 0.6, cy - r * 0.75, r * 0.28);
        set(cr, hex(0xFFF3A0));
        cairo_fill_preserve(cr);
        set(cr, hex(0xE0A020));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void emptySlot(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    // Same outline as the body in iconSponge. With equal centre and radius the empty frame matches
    // the full one, and a change to one shape belongs in the other.
    roundRect(cr, cx - r, cy - r * 0.62, 2 * r, r * 1.24, r * 0.45);
    set(cr, alpha(pal::white, 0.35));
    cairo_fill_preserve(cr);
    double dash[] = {7, 5};
    cairo_set_dash(cr, dash, 2, 0);
    set(cr, alpha(pal::white, 0.95));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The dash pattern stays on the context until it is changed, so it is cleared here to keep
    // later strokes solid.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A pencil pointing up: body w x h.
Surf pencil(Col col) {
    const int W = 60, H = 150;
    Surf s(W, H);
    Ctx c(s);
    softShadow(c, W / 2.0 + 3, H / 2.0 + 4, 22, 70, 0.25);
    double x0 = 16, x1 = 44;
    // body
    cairo_new_path(c);
    roundRect(c, x0, 46, x1 - x0, 96, 6);
    // A gradient across the width, lightest at 35 percent, makes the flat rectangle look round.
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    Col l = lighten(col, 0.45), d = darken(col, 0.2);
    cairo_pattern_add_color_stop_rgba(g, 0, col.r, col.g, col.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.35, l.r, l.g, l.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, d.r, d.g, d.b, 1);
    cairo_set_source(c, g);
    cairo_fill_preserve(c);
    cairo_pattern_destroy(g);
    set(c, darken(col, 0.45));
    cairo_set_line_width(c, 2);
    cairo_stroke(c);
    // gold band
    cairo_new_path(c);
    cairo_rectangle(c, x0, 112, x1 - x0, 10);
    shade(c, pal::gold, 112, 122, 1.5);
    // wood cone and lead
    cairo_move_to(c, x0, 48);
    cairo_line_to(c, 30, 10);
    cairo_line_to(c, x1, 48);
    cairo_close_path(c);
    shade(c, hex(0xF6D2A2), 10, 48, 2, 0.4);
    // The lead's tip is at y 8, 2 px above the cone's apex, so the pencil's colour shows at the
    // very point.
    cairo_move_to(c, 25, 22);
    cairo_line_to(c, 30, 8);
    cairo_line_to(c, 35, 22);
    cairo_close_path(c);
    set(c, darken(col, 0.1));
    cairo_fill(c);
    gloss(c, 24, 80, 3, 26, 0.5);
    return s;
}

// Mascara: tube with a wand and a brush on top.
Surf mascara(Col col, int family) {
    const int W = 64, H = 150;
    Surf s(W, H);
    Ctx c(s);
    softShadow(c, W / 2.0 + 3, H / 2.0 + 6, 24, 70, 0.25);
    cairo_new_path(c);
    roundRect(c, 16, 74, 32, 70, 10);
    shade(c, col, 74, 144, 2.2);
    gloss(c, 25, 104, 4, 26, 0.55);
    cairo_new_path(c);
    roundRect(c, 14, 62, 36, 16, 5);
    shade(c, pal::gold, 62, 78, 1.5);
    cairo_move_to(c, 32, 62);
    // The wand stops at y 40 because the brush, drawn next, covers its upper end.
    cairo_line_to(c, 32, 40);
    set(c, hex(0x9A8AA0));
    cairo_set_line_width(c, 3);
    cairo_stroke(c);
    // brush: shape differs per family
    cairo_new_path(c);
    // The brush outline tells the families apart, and any family other than 1, 2 or 3 gets the
    // star. Each branch only builds the path; the fill and outline below are common to all of
    // them.
    if (family == 1) ellipse(c, 32, 24, 7, 18);
    else if (family == 2) roundRect(c, 25, 6, 14, 36, 3);
    else if (family == 3) {
        cairo_move_to(c, 32, 4);
        cairo_curve_to(c, 44, 14, 44, 34, 32, 42);
        cairo_curve_to(c, 26, 34, 26, 14, 32, 4);
    } else {
        star(c, 32, 22, 15, 7, 6);
    }
    set(c, darken(lashColour(family), 0.1));
    cairo_fill_preserve(c);
    set(c, darken(lashColour(family), 0.5));
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
    // Seven bristle lines from y 10 to 40 are collected in one path and stroked once.
    for (int i = 0; i < 7; ++i) {
        cairo_move_to(c, 22, 10 + i * 5.0);
        cairo_line_to(c, 42, 10 + i * 5.0);
    }
    set(c, alpha(lighten(lashColour(family), 0.4), 0.7));
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    // family number badge
    cairo_arc(c, 32, 110, 10, 0, 2 * M_PI);
    set(c, alpha(pal::white, 0.9));
    cairo_fill(c);
    // The badge shows the lash family, which is not the number in the frame's file name:
    // registerMakeup numbers those frames in reverse.
    label(c, std::to_string(family), 32, 110, 13, darken(col, 0.3), pal::white, 0);
    return s;
}

// Draws a slanted lipstick in a gold case or, with gloss_ set, a see-through tube with a cap. The
// trailing underscore keeps the parameter from hiding the gloss function, which is called in the
// second branch.
void iconLipstick(cairo_t* cr, double cx, double cy, double r, Col col, bool gloss_) {
    cairo_new_path(cr);
    if (!gloss_) {
        roundRect(cr, cx - r * 0.34, cy + r * 0.1, r * 0.68, r * 0.95, 4);
        shade(cr, pal::gold, cy, cy + r, 2);
        cairo_move_to(cr, cx - r * 0.25, cy + r * 0.12);
        // The left edge stops at 0.6 r and the right at 0.95 r above the centre, which gives the
        // slanted tip.
        cairo_line_to(cr, cx - r * 0.25, cy - r * 0.6);
        cairo_line_to(cr, cx + r * 0.25, cy - r * 0.95);
        cairo_line_to(cr, cx + r * 0.25, cy + r * 0.12);
        cairo_close_path(cr);
        shade(cr, col, cy - r, cy, 2);
    } else {
        roundRect(cr, cx - r * 0.3, cy - r * 0.35, r * 0.6, r * 1.35, r * 0.25);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r * 0.35, 0, cy + r);
        // The stops keep alpha between 0.7 and 0.9, so the button shows faintly through the tube.
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 0.3, col.r, col.g, col.b, 0.75);
        cairo_pattern_add_color_stop_rgba(g, 1, col.r * 0.8, col.g * 0.8, col.b * 0.8, 0.9);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set(cr, darken(col, 0.4));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_new_path(cr);
        roundRect(cr, cx - r * 0.22, cy - r * 1.0, r * 0.44, r * 0.7, 4);
        shade(cr, hex(0xE9E0F0), cy - r, cy - r * 0.3, 1.5);
        gloss(cr, cx - r * 0.1, cy + r * 0.2, r * 0.08, r * 0.4, 0.9);
        sparkle(cr, cx + r * 0.55, cy - r * 0.6, r * 0.25);
        set(cr, hex(0xFFF3A0));
        cairo_fill(cr);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
void registerMakeup(std::vector<Job>& jobs) {
    const std::string MK = kSheetMakeup;
    // Renders one layer on a canvas of full size. Since every layer uses the same canvas
    // coordinates, they line up when stacked without separate offsets.
    auto full = [](const std::function<void(cairo_t*)>& fn) {
        Surf s(kCanvasW, kCanvasH);
        Ctx c(s);
        fn(c);
        return s;
    };

    // Jobs run after registerMakeup has returned, so they copy what they use, including the helper
    // lambdas. The inner lambdas may capture by reference because full calls them before it
    // returns.
    addJob(jobs, [=](Output& o) {
        o.png(A::kMakeupBody, full([](cairo_t* c) { mkBody(c); }));
        o.png(A::kMakeupCloth, full([](cairo_t* c) { mkCloth(c); }));
    });
    for (int n = 1; n <= A::kHairStyles; ++n) {
        // Each hair style is a job of its own, which lets the pool draw several styles at once.
        addJob(jobs, [=](Output& o) {
            o.png(fmt(A::kMakeupHair, n), full([&](cairo_t* c) { mkHair(c, n, 0); }));
            // hairBack is placed at x = 383, one unit left of the centre: draw it 1 px right.
            if (A::hairHasBack(n))
                o.png(fmt(A::kMakeupHairBack, n),
                      full([&](cairo_t* c) { mkHairBack(c, n, 1); }));
        });
    }
    // face frames
    addJob(jobs, [=](Output& o) {
        o.frame(MK, A::kMakeupEyes, full([](cairo_t* c) { mkFace(c, drawEyeWhites); }));
        for (int n = 1; n <= A::kLensColours; ++n)
            o.frame(MK, fmt(A::kMakeupEyeColor, n),
                    full([&](cairo_t* c) { mkFace(c, [&](cairo_t* cc) { drawIris(cc, n); }); }));
        for (int n = 1; n <= A::kEyebrows; ++n)
            o.frame(MK, fmt(A::kMakeupEyebrow, n),
                    full([&](cairo_t* c) { mkFace(c, [&](cairo_t* cc) { drawBrows(cc, n); }); }));
    });
    for (int f = 1; f <= A::kLashFamilies; ++f) {
        addJob(jobs, [=](Output& o) {
            // The number of styles depends on the family, and each style yields two frames, one
            // with the eyes open and one with them closed.
            for (int s = 1; s <= A::lashStyles(f); ++s)
                for (bool open : {true, false})
                    o.frame(MK, fmt(open ? A::kMakeupLashesOpen : A::kMakeupLashesClose, f, s),
                            full([&](cairo_t* c) {
                                mkFace(c, [&](cairo_t* cc) { drawLashes(cc, f, s, open); });
                            }));
        });
    }
    addJob(jobs, [=](Output& o) {
        // Lipsticks and glosses form one numbered run of lips frames; drawLips tells them apart by
        // n alone.
        for (int n = 1; n <= A::kLipsFrames; ++n)
            o.frame(MK, fmt(A::kMakeupLips, n),
                    full([&](cairo_t* c) { mkFace(c, [&](cairo_t* cc) { drawLips(cc, n); }); }));
        for (int n = 1; n <= A::kCheekColours; ++n)
            o.frame(MK, fmt(A::kMakeupCheek, n),
                    full([&](cairo_t* c) { mkFace(c, [&](cairo_t* cc) { drawCheeks(cc, n); }); }));
        o.frame(MK, A::kMakeupCheekShine, full([](cairo_t* c) { mkFace(c, drawCheekShine); }));
        // Eye shadows and the eye glow go into a sheet of their own, apart from the other face
        // frames.
        for (int n = 1; n <= A::kEyeShadows; ++n)
            o.frame(kSheetEyeShadows, fmt(A::kMakeupEyeShadow, n),
                    full([&](cairo_t* c) { mkFace(c, [&](cairo_t* cc) { drawShadow(cc, n); }); }));
        o.frame(kSheetEyeShadows, A::kMakeupEyeGlow,
                full([](cairo_t* c) { mkFace(c, drawEyeGlow); }));
    });
    addJob(jobs, [=](Output& o) {
        static_assert(A::kEarrings == A::kNecklaces, "one loop draws the earrings and the necklaces");
        // Earrings hang from the head and necklaces from the neck, so the same n is drawn through
        // mkFace in one case and mkNeck in the other.
        for (int n = 1; n <= A::kEarrings; ++n) {
            o.frame(MK, fmt(A::kMakeupEarring, n),
                    full([&](cairo_t* c) { mkFace(c, [&](cairo_t* cc) { drawEarrings(cc, n); }); }));
            o.frame(MK, fmt(A::kMakeupNecklace, n),
                    full([&](cairo_t* c) { mkNeck(c, [&](cairo_t* cc) { drawNecklace(cc, n); }); }));
        }
    });

    // ---- thumbnails
    const double ex = 412 + kEyeX, ey = 394;
    // Each thumbnail is written as a file and also handed to keepThumb under the same name, so the
    // two cannot get different names.
    auto keep = [](Output& o, const std::string& name, const Surf& s) {
        o.png(name, s);
        o.keepThumb(name, s);
    };
    addJob(jobs, [=](Output& o) {
        for (int n = A::kHairThumbs.first; n <= A::kHairThumbs.last; ++n) {
            // The window covers x 182 to 642 and y 104 to 664, which takes in the head and the
            // neck.
            Surf t = makeThumb(kMakeupThumbW, kMakeupThumbH, hairColour(n), 412 - 230, 394 - 290, 460, 560,
                               [&](cairo_t* c) {
                                   // Only the hair differs from the default look, so the strip
                                   // compares hair styles on the same face.
                                   MakeupLook L;
                                   L.hair = n;
                                   drawMakeupDoll(c, L);
                               });
            keep(o, fmt(A::kThumbHair, n), t);
        }
    });
    addJob(jobs, [=](Output& o) {
        // Bare skin is enough behind an eye close-up, so the cloth and hair are left out.
        auto eyeBase = [](cairo_t* c) { mkBody(c); };
        // The window is 74 x 90 and centred on the eye at canvas (472, 394), so it spans x 435 to
        // 509 and y 349 to 439.
        for (int n = A::kEyeColorThumbs.first; n <= A::kEyeColorThumbs.last; ++n)
            keep(o, fmt(A::kThumbEyeColor, n),
                 makeThumb(kMakeupThumbW, kMakeupThumbH, irisColour(n), ex - 37, ey - 45, 74, 90, [&](cairo_t* c) {
                     eyeBase(c);
                     mkFace(c, [&](cairo_t* cc) {
                         drawEyeWhites(cc);
                         drawIris(cc, n);
                         drawLashes(cc, 1, 1, true);
                     });
                 }));
        // These windows reach 78 px above the eye line but only 46 below, giving most of the room
        // to the upper lashes.
        for (int f = 1; f <= A::kLashFamilies; ++f)
            for (int s = A::lashThumbs(f).first; s <= A::lashThumbs(f).last; ++s)
                keep(o, fmt(A::kThumbLashes[f], s),
                     makeThumb(kMakeupThumbW, kMakeupThumbH, lashColour(f), ex - 44, ey - 78, 88, 124, [&](cairo_t* c) {
                         eyeBase(c);
                         mkFace(c, [&](cairo_t* cc) {
                             drawEyeWhites(cc);
                             drawIris(cc, 1);
                             drawLashes(cc, f, s, true);
                         });
                     }));
        for (int n = A::kEyeShadowThumbs.first; n <= A::kEyeShadowThumbs.last; ++n)
            keep(o, fmt(A::kThumbEyeShadow, n),
                 makeThumb(kMakeupThumbW, kMakeupThumbH, shadowColour(n), ex - 46, ey - 80, 92, 128, [&](cairo_t* c) {
                     eyeBase(c);
                     mkFace(c, [&](cairo_t* cc) {
                         // Shadow before whites, the same order as in drawMakeupDoll, so the
                         // thumbnail matches the doll.
                         drawShadow(cc, n);
                         drawEyeWhites(cc);
                         drawIris(cc, 1);
                         drawLashes(cc, 1, 1, true);
                     });
                 }));
    });
    addJob(jobs, [=](Output& o) {
        static_assert(A::kCheekThumbs.last == A::kLipstickThumbs.last && A::kLipstickThumbs.last == A::kLipGlossThumbs.last,
                      "one loop draws the cheek, lipstick and gloss thumbnails");
        for (int n = 1; n <= A::kCheekThumbs.last; ++n) {
            // Centred on the cheek at canvas (412 + 84, 394 + 60) = (496, 454), so only one of the
            // two cheeks is shown.
            keep(o, fmt(A::kThumbCheek, n),
                 makeThumb(kMakeupThumbW, kMakeupThumbH, cheekColour(n), 412 + kCheekX - 45, 394 + kCheekY - 56, 90, 112,
                           [&](cairo_t* c) {
                               mkBody(c);
                               mkFace(c, [&](cairo_t* cc) { drawCheeks(cc, n); });
                           }));
            // Centred on the mouth at canvas (412, 509): the window is 80 x 84 and starts 42 px
            // above it.
            keep(o, fmt(A::kThumbLipstick, n),
                 makeThumb(kMakeupThumbW, kMakeupThumbH, lipColour(n), 412 - 40, 394 + kLipsY - 42, 80, 84, [&](cairo_t* c) {
                     mkBody(c);
                     mkFace(c, [&](cairo_t* cc) { drawLips(cc, n); });
                 }));
            keep(o, fmt(A::kThumbLipGloss, n),
                 makeThumb(kMakeupThumbW, kMakeupThumbH, lighten(lipColour(n), 0.2), 412 - 40, 394 + kLipsY - 42, 80, 84,
                           [&](cairo_t* c) {
                               mkBody(c);
                               // Glosses follow the lipsticks in the drawLips numbering, so gloss
                               // 1 is lips number kLipsticks + 1. Passing n alone would draw a
                               // lipstick.
                               mkFace(c, [&](cairo_t* cc) { drawLips(cc, n + A::kLipsticks); });
                           }));
        }
    });
    addJob(jobs, [=](Output& o) {
        // Number 0 of each jewellery strip is the take-off picture, which is why the loop below
        // starts at 1.
        keep(o, fmt(A::kThumbEarring, 0), takeOffThumb(kMakeupThumbW, kMakeupThumbH));
        keep(o, fmt(A::kThumbNecklace, 0), takeOffThumb(kMakeupThumbW, kMakeupThumbH));
        static_assert(A::kEarringThumbs.last == A::kNecklaceThumbs.last, "one loop draws both strips");
        for (int n = 1; n <= A::kEarringThumbs.last; ++n) {
            // The window starts 40 px above the ear lobe at canvas (537, 456) and ends 70 px below
            // it, leaving space for long earrings.
            keep(o, fmt(A::kThumbEarring, n),
                 makeThumb(kMakeupThumbW, kMakeupThumbH, earringColour(n), 412 + kEarX - 36, 394 + kEarLobeY - 40, 72, 110,
                           [&](cairo_t* c) {
                               mkBody(c);
                               mkFace(c, [&](cairo_t* cc) { drawEarrings(cc, n); });
                           }));
            // The window starts 80 px above the base of the neck at y 668 and runs 170 px below
            // it.
            keep(o, fmt(A::kThumbNecklace, n),
                 makeThumb(kMakeupThumbW, kMakeupThumbH, necklaceColour(n), 412 - 95, 668 - 80, 190, 250, [&](cairo_t* c) {
                     mkBody(c);
                     mkNeck(c, [&](cairo_t* cc) { drawNecklace(cc, n); });
                 }));
        }
    });

    // ---- tool buttons
    const std::string BT = kSheetMakeupBtn;
    addJob(jobs, [=](Output& o) {
        Col hairT = hex(0xE46AB8), eyeT = hex(0x7D6BE8), remT = hex(0x56B8E8), shT = hex(0xB66AE0),
            chT = hex(0xF0708A), lipT = hex(0xE8507A), jewT = hex(0xE8A030);
        o.frame(BT, A::kBtnHairstyle,
                toolButton(150, 124, hairT, "HAIR", [](cairo_t* c, double x, double y, double r) { iconHead(c, x, y, r * 1.1, 1); }));
        o.frame(BT, A::kBtnEyeColor,
                toolButton(150, 124, eyeT, "EYES", [](cairo_t* c, double x, double y, double r) { iconEye(c, x, y, r, 1); }));
        o.frame(BT, A::kBtnCleaner,
                toolButton(124, 124, remT, "REMOVE", [](cairo_t* c, double x, double y, double r) {
                    iconSponge(c, x, y, r * 1.1, hex(0xBFE8FF), false);
                    // A bar across the sponge makes a minus sign, which sets this button apart
                    // from the shimmer sponge.
                    cairo_move_to(c, x - r * 0.5, y);
                    cairo_line_to(c, x + r * 0.5, y);
                    set(c, hex(0x3A8AD0));
                    cairo_set_line_width(c, 5);
                    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
                    cairo_stroke(c);
                }));
        // The radius factor 1.1 equals that of the full button, so the outline does not jump when
        // one frame replaces the other.
        o.frame(BT, A::kBtnCleanerEmpty,
                toolButton(124, 124, remT, "REMOVE", [](cairo_t* c, double x, double y, double r) { emptySlot(c, x, y, r * 1.1); }));
        for (int i = 1; i <= A::kEyebrows; ++i) o.frame(BT, fmt(A::kBtnPencil, i), pencil(browColour(i)));
        // "btn_makeup_maskara_4.png" is lash family 1, ..., "_1" is family 4.
        for (int f = 1; f <= A::kLashFamilies; ++f)
            o.frame(BT, fmt(A::kBtnMascara, A::kLashFamilies + 1 - f), mascara(lighten(lashColour(f), 0.25), f));
        o.frame(BT, A::kBtnEyeShadow,
                toolButton(140, 124, shT, "SHADOW", [](cairo_t* c, double x, double y, double r) {
                    cairo_new_path(c);
                    roundRect(c, x - r * 1.2, y - r * 0.75, r * 2.4, r * 1.5, 10);
                    shade(c, hex(0x3A2A4A), y - r, y + r, 2);
                    for (int k = 0; k < 6; ++k) {
                        // Six pans in three columns and two rows: k % 3 picks the column and k / 3
                        // the row. For k = 4 that is column 1, row 1, so the pan sits at (x, y +
                        // 0.35 r).
                        double px = x - r * 0.8 + (k % 3) * r * 0.8, py = y - r * 0.35 + (k / 3) * r * 0.7;
                        cairo_new_path(c);
                        cairo_arc(c, px, py, r * 0.3, 0, 2 * M_PI);
                        shadeRadial(c, shadowColour(k * 2 + 1), px, py, r * 0.3, 1);
                    }
                }));
        auto shimmer = [](cairo_t* c, double x, double y, double r) { iconSponge(c, x, y, r * 1.05, hex(0xFFC8E4), true); };
        o.frame(BT, A::kBtnShimmer, toolButton(140, 124, hex(0xF0A040), "SHIMMER", shimmer));
        // Uses the factor 1.05 of the shimmer sponge for the same reason as the empty remover
        // button.
        o.frame(BT, A::kBtnShimmerEmpty,
                toolButton(140, 124, hex(0xF0A040), "SHIMMER",
                           [](cairo_t* c, double x, double y, double r) { emptySlot(c, x, y, r * 1.05); }));
        o.frame(BT, A::kBtnCheek,
                toolButton(140, 124, chT, "BLUSH", [](cairo_t* c, double x, double y, double r) {
                    cairo_new_path(c);
                    cairo_arc(c, x, y, r, 0, 2 * M_PI);
                    shadeRadial(c, hex(0xF4F0F8), x, y, r, 2);
                    cairo_arc(c, x, y, r * 0.75, 0, 2 * M_PI);
                    // The powder is a smaller disc over the pale one, which is left showing as the
                    // rim of the compact.
                    shadeRadial(c, cheekColour(1), x, y, r * 0.75, 1.5);
                    heart(c, x, y, r * 0.7);
                    set(c, alpha(pal::white, 0.5));
                    cairo_fill(c);
                }));
        o.frame(BT, A::kBtnLipstick,
                toolButton(140, 124, lipT, "LIPSTICK", [](cairo_t* c, double x, double y, double r) {
                    iconLipstick(c, x, y, r * 1.1, lipColour(2), false);
                }));
        o.frame(BT, A::kBtnLipGloss,
                toolButton(140, 124, hex(0xF07AC0), "GLOSS", [](cairo_t* c, double x, double y, double r) {
                    iconLipstick(c, x, y, r * 1.1, lipColour(8), true);
                }));
        o.frame(BT, A::kBtnEarrings,
                toolButton(150, 124, jewT, "EARRINGS", [](cairo_t* c, double x, double y, double r) {
                    cairo_save(c);
                    cairo_translate(c, x, y - r * 0.7);
                    cairo_scale(c, r / 30, r / 30);
                    for (int s : {-1, 1}) {
                        cairo_save(c);
                        // drawEarrings draws both ears, so each pass moves one lobe from (s * 125,
                        // 62) to (s * 22, 0), bringing the pair close together. The other ear of
                        // that pass lands 228 units out on the opposite side, about 283 px at the
                        // scale of 1.24, where the button's clip removes it.
                        cairo_translate(c, s * 22.0 - s * kEarX, -kEarLobeY);
                        drawEarrings(c, 3);
                        cairo_restore(c);
                    }
                    cairo_restore(c);
                }));
        o.frame(BT, A::kBtnNecklace,
                toolButton(150, 124, hex(0x40B0A0), "NECKLACE", [](cairo_t* c, double x, double y, double r) {
                    cairo_save(c);
                    cairo_translate(c, x, y - r * 0.5);
                    // A radius of 37.2 gives a scale of 0.496, so the necklace is drawn at about
                    // half its size on the doll.
                    cairo_scale(c, r / 75, r / 75);
                    drawNecklace(c, 1);
                    cairo_restore(c);
                }));
    });

    // ---- zones, probe, sponges (files)
    addJob(jobs, [](Output& o) {
        // A zone is a flat rectangle at 35 percent opacity, so its size in pixels is all that
        // tells one from another besides the tint.
        auto zone = [](int w, int h, Col c) {
            Surf s(w, h);
            Ctx cc(s);
            set(cc, alpha(c, 0.35));
            cairo_paint(cc);
            return s;
        };
        // eye zone at (414, 632): covers both eyes and brows
        o.png(A::kEyeZone, zone(260, 130, hex(0xFFE060)));
        // cheek zone at (384, 512): both cheeks
        o.png(A::kCheekZone, zone(330, 170, hex(0xFF80A0)));
        // lips zone at (384, 472): the mouth at (395, 515)
        o.png(A::kLipsZone, zone(170, 150, hex(0xE04060)));
        o.png(A::kToolProbe, zone(20, 20, hex(0xFFE000)));
        {
            Surf s(96, 76);
            Ctx c(s);
            // The sponge spans x 8 to 88 and sits 2 px below the middle of the surface, which
            // leaves more room above for the sparkles.
            iconSponge(c, 48, 40, 40, hex(0xFFC8E4), true);
            o.png(A::kShimmerSponge, s);
        }
        {
            Surf s(104, 80);
            Ctx c(s);
            iconSponge(c, 52, 42, 44, hex(0xBFE8FF), false);
            // A fixed seed repeats the foam on each run, and a separate generator keeps it
            // independent of the pores drawn by iconSponge.
            Rng r(5);
            for (int i = 0; i < 6; ++i) {
                // The ranges keep the bubbles on the sponge's upper edge, near y 14.7, and inside
                // the 104 x 80 surface: at the extremes they reach x 11 and 93 and y 7.
                cairo_arc(c, r.range(20, 84), r.range(16, 30), r.range(4, 9), 0, 2 * M_PI);
                set(c, alpha(pal::white, 0.8));
                cairo_fill(c);
            }
            o.png(A::kRemoverSponge, s);
        }
    });
}

}  // namespace artgen
