/*
 * Defines the look's global variables and the tables that describe them, both expanded from the
 * same lists, so a variable and its table row cannot drift apart. Each table row points at its
 * global, and copying, applying, checking, resetting and dumping are loops over those rows. A set
 * of values is matched to the rows by index alone, so list order is part of the contract between
 * current, problem and apply. A static object at the end registers every row for inspection while
 * the program starts.
 */
#include "LookState.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/engine.h"

// Each macro turns one list row into one definition: X(HairNo, 0, MakeUp, ...) becomes int32_t
// HairNo = 0. The types must match the extern declarations made from the same lists in the header.
#define GLIMMER_DEFINE_ITEM_(name, initial, group, largest) int32_t name = initial;
#define GLIMMER_DEFINE_FLAG_(name, initial, group) bool name = initial;
#define GLIMMER_DEFINE_HUE_(name, initial, group) float name = initial;
#define GLIMMER_DEFINE_NUMBER_(name, initial, group) int32_t name = initial;
#define GLIMMER_DEFINE_MANAGER_(name, group) engine::RefPtr<HueManger> name;
GLIMMER_LOOK_ITEMS(GLIMMER_DEFINE_ITEM_)
GLIMMER_LOOK_FLAGS(GLIMMER_DEFINE_FLAG_)
GLIMMER_LOOK_HUES(GLIMMER_DEFINE_HUE_)
GLIMMER_SHELL_NUMBERS(GLIMMER_DEFINE_NUMBER_)
GLIMMER_HUE_MANAGERS(GLIMMER_DEFINE_MANAGER_)

namespace look {

// The inner braces fill the Entry base and the outer ones add largest. The #name text becomes the
// name shown in dumps and in refusal messages.
#define GLIMMER_ITEM_ENTRY_(name, initial, group, largest) {{#name, &name, initial, Group::group}, largest},
#define GLIMMER_ENTRY_(name, initial, group) {#name, &name, initial, Group::group},
#define GLIMMER_MANAGER_ENTRY_(name, group) {#name, &name, nullptr, Group::group},

const std::vector<Item>& items() {
    // Built on the first call, so the table is ready even when another static object asks for it
    // during start-up. The returned reference stays valid for the rest of the run.
    static const std::vector<Item> all = {GLIMMER_LOOK_ITEMS(GLIMMER_ITEM_ENTRY_)};
    return all;
}

const std::vector<Entry<bool>>& flags() {
    static const std::vector<Entry<bool>> all = {GLIMMER_LOOK_FLAGS(GLIMMER_ENTRY_)};
    return all;
}

const std::vector<Entry<float>>& hues() {
    static const std::vector<Entry<float>> all = {GLIMMER_LOOK_HUES(GLIMMER_ENTRY_)};
    return all;
}

const std::vector<Entry<int32_t>>& shellNumbers() {
    static const std::vector<Entry<int32_t>> all = {GLIMMER_SHELL_NUMBERS(GLIMMER_ENTRY_)};
    return all;
}

const std::vector<Entry<engine::RefPtr<HueManger>>>& hueManagers() {
    static const std::vector<Entry<engine::RefPtr<HueManger>>> all = {GLIMMER_HUE_MANAGERS(GLIMMER_MANAGER_ENTRY_)};
    return all;
}

Values current() {
    Values v;
    for (const Item& e : items()) v.items.push_back(*e.value);
    for (const auto& e : flags()) v.flags.push_back(*e.value);
    for (const auto& e : hues()) v.hues.push_back(*e.value);
    return v;
}

void apply(const Values& v) {
    // A set with any list too short or too long is dropped whole, before the first write, so the
    // globals never end up half changed. Only the sizes are checked here; ranges are the business
    // of problem().
    if (v.items.size() != items().size() || v.flags.size() != flags().size() || v.hues.size() != hues().size())
        return;
    for (size_t i = 0; i < v.items.size(); ++i) *items()[i].value = v.items[i];
    for (size_t i = 0; i < v.flags.size(); ++i) *flags()[i].value = v.flags[i];
    for (size_t i = 0; i < v.hues.size(); ++i) *hues()[i].value = v.hues[i];
}

std::string problem(const Values& v) {
    // This must come first, because the loops below use each index of v to look up a table row.
    // Only the first problem found is reported.
    if (v.items.size() != items().size() || v.flags.size() != flags().size() || v.hues.size() != hues().size())
        return "not every value of the look is there";
    char why[160];
    int32_t family = 0, lashes = 0;
    for (size_t i = 0; i < v.items.size(); ++i) {
        const Item& e = items()[i];
        // The two lash rows are recognised by the address of their global, so reordering the list
        // does not break the cross-check after the loop.
        if (e.value == &WhichEyelash) family = v.items[i];
        if (e.value == &EyelashNo) lashes = v.items[i];
        if (v.items[i] >= 0 && v.items[i] <= e.largest) continue;
        std::snprintf(why, sizeof why, "%s is %d, outside 0..%d", e.name, int(v.items[i]), int(e.largest));
        return why;
    }
    // By now both numbers are within their own ranges, so lashStyles gets a family from the list.
    // With family 0 this check is skipped, and a style number only has to meet its general limit.
    if (family > 0 && lashes > glimmer::assets::lashStyles(family)) {
        std::snprintf(why, sizeof why, "EyelashNo is %d, but lash family %d has %d styles", int(lashes), int(family),
                      glimmer::assets::lashStyles(family));
        return why;
    }
    for (size_t i = 0; i < v.hues.size(); ++i) {
        const float h = v.hues[i];
        // NaN and infinities are refused along with fractions: 37 equals its floor and passes,
        // while 37.5 has floor 37 and is reported as not a whole percent.
        if (std::isfinite(h) && h >= 0 && h <= 100 && h == std::floor(h)) continue;
        std::snprintf(why, sizeof why, "%s is %g, not a whole percent 0..100", hues()[i].name, double(h));
        return why;
    }
    return "";
}

}  // namespace look

void resetLookState() {
    for (const look::Item& v : look::items()) *v.value = v.initial;
    for (const auto& v : look::flags()) *v.value = v.initial;
    for (const auto& v : look::hues()) *v.value = v.initial;
    for (const auto& v : look::shellNumbers()) *v.value = v.initial;
    // This clears the global RefPtr itself, so only the reference held here is dropped. The
    // nullptr in the manager rows is not used for it.
    for (const auto& v : look::hueManagers()) v.value->reset();
}

namespace {

std::string managerJson(const engine::RefPtr<HueManger>& m) {
    if (!m) return "null";
    std::string out = "[";
    for (int i = 0; i < 9; ++i) {
        char buf[32];
        // Walks the 3 by 3 matrix row by row: i = 5 gives row 1, column 2. Every number but the
        // first is preceded by a comma.
        std::snprintf(buf, sizeof buf, "%s%.6g", i ? ", " : "", double(m->hueMat[i / 3][i % 3]));
        out += buf;
    }
    return out + "]";
}

// The dumps of the desktop host show the look as the game holds it.
struct RegisterLookState {
    RegisterLookState() {
        auto& in = engine::Inspect::instance();
        // The lambdas capture the pointer to the global, not its value, so a dump reads whatever
        // the global holds at that time. For the managers it points at the RefPtr, so one assigned
        // later shows up too.
        for (const look::Item& v : look::items()) in.add(v.name, [p = v.value] { return std::to_string(*p); });
        for (const auto& v : look::shellNumbers()) in.add(v.name, [p = v.value] { return std::to_string(*p); });
        for (const auto& v : look::flags())
            in.add(v.name, [p = v.value] { return std::string(*p ? "true" : "false"); });
        for (const auto& v : look::hues())
            in.add(v.name, [p = v.value] {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.6g", double(*p));
                return std::string(buf);
            });
        for (const auto& v : look::hueManagers()) in.add(v.name, [p = v.value] { return managerJson(*p); });
    }
};
// Its constructor does the registering before main runs. It has to stay below the definitions at
// the top of this file, since objects in one file are constructed in order and the registered
// pointers refer to those globals.
const RegisterLookState registerLookState;

}  // namespace
