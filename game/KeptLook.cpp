/*
 * Turns a look into one line of text and back. write puts out a version word, one name=number word
 * per value and an end mark; read accepts a text only if every value is there exactly once and
 * passes all checks, and restore applies the result. The names come from the lists in look, so a
 * value added there is written and expected at once, and texts kept without it are refused as
 * incomplete.
 */
#include "KeptLook.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace kept_look {

namespace {

enum class Kind { Item, Flag, Hue };

// Every value of the look by name, in the order the text is written: items, flags, hues.
struct Slot {
    const char* name;
    Kind kind;
    size_t index;  // in its list
};

// Built on first use and then kept, so the three lists must not change afterwards. A position in
// this list also indexes `given` in read.
const std::vector<Slot>& slots() {
    static const std::vector<Slot> all = [] {
        std::vector<Slot> out;
        for (size_t i = 0; i < look::items().size(); ++i) out.push_back({look::items()[i].name, Kind::Item, i});
        for (size_t i = 0; i < look::flags().size(); ++i) out.push_back({look::flags()[i].name, Kind::Flag, i});
        for (size_t i = 0; i < look::hues().size(); ++i) out.push_back({look::hues()[i].name, Kind::Hue, i});
        return out;
    }();
    return all;
}

// The slot's place in slots(), or slots().size() for a name the look does not have.
size_t findSlot(std::string_view name) {
    size_t i = 0;
    while (i < slots().size() && name != slots()[i].name) ++i;
    return i;
}

// A word of a foreign text as a reason may show it: short, printable ASCII only.
std::string shown(std::string_view word) {
    std::string out;
    for (const char c : word.substr(0, 40)) out += c > 0x20 && c < 0x7f ? c : '?';
    return word.size() > 40 ? out + "..." : out;
}

// The views point into `text`, which must outlive them. An empty text still yields one empty word,
// so all[0] in read always exists; doubled spaces yield empty words, which read refuses.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t from = 0;
    for (;;) {
        const size_t space = text.find(' ', from);
        out.push_back(text.substr(from, space == std::string_view::npos ? std::string_view::npos : space - from));
        if (space == std::string_view::npos) return out;
        from = space + 1;
    }
}

}  // namespace

std::string write(const look::Values& v) {
    std::string out = kMagic + std::to_string(kVersion);
    auto add = [&out](const char* name, long value) {
        out += ' ';
        out += name;
        out += '=';
        out += std::to_string(value);
    };
    // Stops at the shorter list, so a Values with too few items gives a text that read refuses for
    // its missing names.
    for (size_t i = 0; i < std::min(v.items.size(), look::items().size()); ++i) add(look::items()[i].name, v.items[i]);
    for (size_t i = 0; i < std::min(v.flags.size(), look::flags().size()); ++i)
        add(look::flags()[i].name, v.flags[i] ? 1 : 0);
    for (size_t i = 0; i < std::min(v.hues.size(), look::hues().size()); ++i) {
        // Hues are whole percents; anything else (never made by the slider) is written clamped.
        const float h = v.hues[i];
        // 33.6 is written as 34 and 120 as 100; NaN and infinity become 0.
        add(look::hues()[i].name, std::isfinite(h) ? std::lround(std::clamp(h, 0.0f, 100.0f)) : 0);
    }
    // Without the end mark, a text cut inside its last number, such as 100 shortened to 10, would
    // look complete.
    return out + " end";
}

bool read(const std::string& text, look::Values& out, std::string* why) {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (text.size() > kMaxBytes) return refuse("it is longer than " + std::to_string(kMaxBytes) + " bytes");
    const std::vector<std::string_view> all = words(text);
    const std::string magic = kMagic;
    // Checked apart from the version, so that a look of another version gets its own reason.
    if (all[0].substr(0, magic.size()) != magic) return refuse("it is not a kept look");
    if (all[0] != magic + std::to_string(kVersion))
        return refuse("it is version " + shown(all[0].substr(magic.size())) + "; this game reads version " +
                      std::to_string(kVersion));
    if (all.size() < 2 || all.back() != "end") {
        const bool ended = std::find(all.begin() + 1, all.end(), "end") != all.end();
        return refuse(ended ? "something follows its end mark" : "it is cut short: no end mark");
    }

    // Filled in place of `out`, which stays untouched when the text is refused.
    look::Values v;
    v.items.assign(look::items().size(), 0);
    v.flags.assign(look::flags().size(), false);
    v.hues.assign(look::hues().size(), 0.0f);
    std::vector<bool> given(slots().size(), false);
    // Skips the version word and the end mark, both checked above.
    for (size_t w = 1; w + 1 < all.size(); ++w) {
        const std::string_view word = all[w];
        const size_t eq = word.find('=');
        const std::string_view name = word.substr(0, eq);
        const size_t at = findSlot(name);
        if (at == slots().size()) return refuse("'" + shown(name) + "' is no value of the look");
        if (eq == std::string_view::npos) return refuse(std::string(name) + " has no number");
        if (given[at]) return refuse(std::string(name) + " is given twice");
        given[at] = true;
        const std::string_view digits = word.substr(eq + 1);
        // Signs and decimal points fail here, so stoi below gets one to three digits and cannot
        // throw.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return refuse(std::string(name) + "=" + shown(digits) + " is not a whole number");
        // Three digits hold every value of the look; more are out of range whatever they say.
        if (digits.size() > 3) return refuse(std::string(name) + "=" + shown(digits) + " is out of range");
        const int n = std::stoi(std::string(digits));
        const Slot& slot = slots()[at];
        switch (slot.kind) {
            case Kind::Item: v.items[slot.index] = n; break;
            case Kind::Hue: v.hues[slot.index] = float(n); break;
            case Kind::Flag:
                if (n > 1) return refuse(std::string(name) + " is " + std::to_string(n) + ", not 0 or 1");
                v.flags[slot.index] = n == 1;
                break;
        }
    }
    for (size_t i = 0; i < given.size(); ++i)
        if (!given[i]) return refuse(std::string(slots()[i].name) + " is missing");
    // The loop lets items and hues up to 999 through; the finished set is judged here as a whole.
    const std::string problem = look::problem(v);
    if (!problem.empty()) return refuse(problem);
    out = std::move(v);
    return true;
}

bool restore(const std::string& text) {
    look::Values v;
    std::string why;
    // A refused text returns before look::apply, so the current state is left as it was.
    if (!read(text, v, &why)) {
        engine::logLine("look: the kept look is refused (%s); the default doll is shown", why.c_str());
        return false;
    }
    look::apply(v);
    engine::logLine("look: the kept look is restored");
    return true;
}

}  // namespace kept_look
