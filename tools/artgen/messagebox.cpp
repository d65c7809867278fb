// The engine's message box in the pack's style: a cream card with a plum rim and sparkles in its
// corners, a glossy pink button (and its pressed look), and a font of white DejaVu Sans Bold
// glyphs, one frame per printable ASCII character. The card and the button are cut in nine parts
// by the game, so only their corners carry detail and their middles are plain where they stretch;
// every glyph is a cell of the font's line height, its advance wide plus the padding each side.
#include <cmath>

#include "artgen.h"

#include "AssetNames.h"

namespace artgen {

namespace A = glimmer::assets;

namespace {

const std::string kSheet = sheetStem(A::kSheetMessageBox);

// The font size of the glyphs, in the art's pixels (1.5 per design unit).
constexpr double kGlyphSize = 44;

Surf panel() {
    const int S = 240, m = 10;
    Surf s(S, S);
    Ctx c(s);
    // A soft shadow under the card, within the margin.
    for (int i = 0; i < 4; ++i) {
        roundRect(c, m - 6 + i * 1.5, m - 3 + i * 1.5, S - 2 * m + 12 - i * 3, S - 2 * m + 12 - i * 3, 46);
        set(c, alpha(hex(0x3A0A30), 0.05));
        cairo_fill(c);
    }
    roundRect(c, m, m, S - 2 * m, S - 2 * m, 40);
    set(c, pal::cream);
    cairo_fill_preserve(c);
    set(c, pal::panelDark);
    cairo_set_line_width(c, 6);
    cairo_stroke(c);
    roundRect(c, m + 9, m + 9, S - 2 * m - 18, S - 2 * m - 18, 32);
    set(c, alpha(pal::pink, 0.8));
    cairo_set_line_width(c, 3);
    cairo_stroke(c);
    // A sparkle on each corner of the rim, inside the part that keeps its shape.
    const double at[4][2] = {{m + 14, m + 14}, {S - m - 14, m + 14}, {m + 14, S - m - 14}, {S - m - 14, S - m - 14}};
    for (const auto& p : at) {
        gloss(c, p[0], p[1], 12, 12, 0.5);
        sparkle(c, p[0], p[1], 11);
        set(c, pal::white);
        cairo_fill_preserve(c);
        set(c, pal::panelDark);
        cairo_set_line_width(c, 1.5);
        cairo_stroke(c);
    }
    return s;
}

Surf button(bool pressed) {
    const int W = 200, H = 126;
    Surf s(W, H);
    Ctx c(s);
    const Col tint = pressed ? darken(pal::rose, 0.15) : pal::rose;
    const double dy = pressed ? 3 : 0;
    if (!pressed) {
        roundRect(c, 6, 12, W - 12, H - 16, 34);
        set(c, alpha(hex(0x5A0A3A), 0.25));
        cairo_fill(c);
    }
    roundRect(c, 6, 6 + dy, W - 12, H - 18, 34);
    buttonFill(c, tint, 6 + dy, H - 12 + dy, 5);
    if (!pressed) {
        // The gloss runs the button's whole length, so it stretches with it.
        roundRect(c, 24, 16, W - 48, 26, 13);
        set(c, alpha(pal::white, 0.35));
        cairo_fill(c);
    }
    return s;
}

}  // namespace

void registerMessageBox(std::vector<Job>& jobs) {
    addJob(jobs, [](Output& o) {
        o.frame(kSheet, A::kMessageBoxPanel, panel());
        o.frame(kSheet, A::kMessageBoxButton, button(false));
        o.frame(kSheet, A::kMessageBoxButtonPressed, button(true));
    });
    addJob(jobs, [](Output& o) {
        const double pad = A::kMessageBoxGlyphPadding;
        Surf probe(8, 8);
        Ctx pc(probe);
        cairo_select_font_face(pc, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(pc, kGlyphSize);
        cairo_font_extents_t fe;
        cairo_font_extents(pc, &fe);
        const int cellH = int(std::ceil(fe.ascent + fe.descent));
        for (int code = A::kMessageBoxGlyphs.first; code <= A::kMessageBoxGlyphs.last; ++code) {
            const char text[2] = {char(code), 0};
            cairo_text_extents_t e;
            cairo_text_extents(pc, text, &e);
            const int cellW = int(std::lround(e.x_advance)) + 2 * int(pad);
            Surf s(cellW, cellH);
            Ctx c(s);
            cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(c, kGlyphSize);
            cairo_move_to(c, pad, fe.ascent);
            cairo_text_path(c, text);
            set(c, pal::white);
            cairo_fill(c);
            o.frame(kSheet, fmt(A::kMessageBoxGlyph, code), s);
        }
    });
}

}  // namespace artgen
