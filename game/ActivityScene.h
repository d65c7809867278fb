// What the make-up and the dress-up scene do alike, as one base layer both derive from: the
// design canvas, the side and bottom panels, the catalogue strip and its click handler with the
// busy guard and one pending application per category, the generic application step, the
// flights and bursts, the hue slider's recolouring, the hue restore, the page carousel,
// blinking, the bobbing hint hand, and the in-scene menu.
// The handlers both scenes share (the menu items, the slider, the delayed application steps, the
// touch wiring) are defined here once under the names the scenes are known by. Each scene
// describes its catalogue in one category table, one Row expression per category; what differs
// between the scenes is the table, their tools and a few small hooks. The base owns no node by
// hand: every picture, widget and effect it makes is a child of the scene layer (or of the
// side-panel layer).
// The hue managers it makes are kept in the scene's holder global and by the sprites using them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CatalogueStrip.h"
#include "DesignCanvas.h"
#include "HueManger.h"
#include "PageCarousel.h"
#include "SceneMenu.h"
#include "engine/engine.h"

// A point where an effect plays: (x, y) in the scene's effect space (design units in the
// dress-up scene, the body picture's own units in the make-up scene), then `i5` times the
// launch offset I5 added to x in pixels.
struct Spot {
    float x = 0, y = 0;
    float i5 = 0;
};

// The sparkle burst of an application, with its sound.
struct Burst {
    const char* plist = nullptr;   // nullptr: the category has no burst
    std::vector<Spot> spots;       // one system per spot
    // When set and true for the item number, `leftSpots` play instead.
    bool (*onLeft)(int item) = nullptr;
    std::vector<Spot> leftSpots;
};

// How a choice travels from its thumbnail to the doll.
enum class Flight { Sparkle, Copy };

// A layer that takes the chosen item's picture: pattern formatted with the values of `args`.
struct Picture {
    engine::Sprite* layer = nullptr;
    const char* pattern = nullptr;
    bool file = false;                       // a file texture, else a sprite-sheet frame
    std::vector<const int32_t*> args;        // one or two look values
};

// The back layer some items have: shown when `has(item)`, with `pattern` of the item when given.
struct BackLayer {
    engine::Sprite* layer = nullptr;
    bool (*has)(int item) = nullptr;
    const char* pattern = nullptr;
    bool file = false;
};

// The category button of the dress-up scene's bottom panel (the make-up tools are the scene's own).
struct CategoryButton {
    const char* member = nullptr;            // node name; nullptr: no button
    const char* picture = nullptr;
    float x = 0;                             // design x; every button sits at y 158
};

// When a line of the hue restore applies. The shown tests ask the layer rather than the item
// number, so the default items the doll wears before any is chosen (and the natural lips) keep the
// colour the slider shows for them.
enum class RestoreWhen {
    Always,
    Set,          // the stored percent is above 0
    Shown,        // the doll shows the line's first layer (opacity above 0)
    ShownAndSet,  // both
};

// One line of the hue restore at creation: a fresh manager for `sprites` at `*percent`.
struct HueRestore {
    std::vector<engine::Sprite*> sprites;
    const float* percent = nullptr;
    RestoreWhen when = RestoreWhen::Always;
};

// One catalogue category of a scene.
struct Category {
    int number = 0;                          // the scene's currentCategory value
    int32_t* item = nullptr;                 // the look value its thumbnails set
    float* percent = nullptr;                // its stored hue
    std::vector<Strip> strips;               // its thumbnail strips (none for the pencils)
    int page = 0;                            // the page its button or tool sits on
    bool clickNeedsPage = false;             // a thumbnail click acts only while `page` is on screen
    CategoryButton button;
    bool sliderWhenOpened = true;            // opening it shows the hue slider
    bool panelWhenOpened = true;             // opening it shows the side panel
    std::function<void()> chosen;            // runs after a click set the look value
    Flight flight = Flight::Sparkle;
    Spot flightTarget;                       // where the flying sparkle ends
    Burst burst;
    // Application.
    bool removable = false;                  // item 0 takes it off
    bool sliderWhenApplied = false;          // applying it shows the hue slider
    bool revealsLayer = false;               // applying it shows its first layer at full opacity
    bool firstWhenNone = false;              // with no item chosen the doll wears item 1
    std::vector<Picture> pictures;
    BackLayer back;
    std::vector<engine::Sprite*> shows, hides, fades;  // fades: to opacity 0
    std::vector<int32_t*> clears;            // look values set to 0
    // Hue: the layers the slider recolours, with one manager; `whenWorn`: only while the first
    // of them is not at opacity 0.
    std::vector<engine::Sprite*> recolours;
    bool whenWorn = false;
    // The stored hue coming back when the scene is built: one line of `recolours` under
    // `restoreWhen`, or `restoreLines` when a row's layers restore apart.
    RestoreWhen restoreWhen = RestoreWhen::Always;
    std::vector<HueRestore> restoreLines;
    // Its hue restore lines, in order.
    std::vector<HueRestore> restore() const;
};

// Writes one category row as a single expression: Row(number, item, percent) then what the row
// has, each setter returning the row.
class Row {
public:
    Row(int number, int32_t* item, float* percent);
    Row& strip(const Strip& s);
    // Its button or tool sits on `page`; with `clickNeedsPage` a click acts only while it shows.
    Row& onPage(int page, bool clickNeedsPage = true);
    Row& button(const char* member, const char* picture, float x);
    Row& noSliderWhenOpened();
    // Opening it leaves the side panel as it is (a tool that draws straight on).
    Row& noPanelWhenOpened();
    Row& chosen(std::function<void()> f);
    // The chosen item flies over as a tinted copy instead of a sparkle.
    Row& fliesAsCopy();
    Row& flyTo(Spot target);
    Row& burst(const char* plist, std::vector<Spot> spots);
    // Items for which `onLeft` holds burst at `spots` instead.
    Row& burstOnLeft(bool (*onLeft)(int item), std::vector<Spot> spots);
    Row& removable();
    Row& sliderWhenApplied();
    Row& revealsLayer();
    // With no item chosen the doll wears item 1 (else nothing of it shows).
    Row& wearsFirstWhenNone();
    // The chosen item shows on `layer` as `pattern` of the item number (a file texture when `file`),
    // and the slider recolours that layer.
    Row& showsOn(engine::Sprite* layer, const char* pattern, bool file = false);
    Row& pictures(std::vector<Picture> p);
    Row& back(BackLayer b);
    // Applying it hides `hide` and shows `show`.
    Row& swaps(std::vector<engine::Sprite*> hide, std::vector<engine::Sprite*> show);
    Row& fades(std::vector<engine::Sprite*> f);
    Row& clears(std::vector<int32_t*> v);
    Row& recolours(std::vector<engine::Sprite*> r);
    // The slider recolours it only while its first layer is worn.
    Row& whenWorn();
    // Its stored hue comes back at creation only `when` (by default always).
    Row& restores(RestoreWhen when);
    // Its layers' stored hue comes back as these lines instead, each with a manager of its own.
    Row& restoresAs(std::vector<HueRestore> lines);
    // An item the doll can take off: item 0 removes it, putting one on shows it at full opacity
    // with the slider, and the slider recolours it only while it is worn; its hue comes back when
    // it is worn and set.
    Row& wornItem(engine::Sprite* layer, const char* pattern);
    operator Category() const { return c_; }

private:
    Category c_;
};

class ActivityScene : public engine::Layer {
public:
    // The timer key of the pending application of `category`.
    static std::string applyKey(int category);
    // The largest category number of the scene's table.
    int lastCategory() const;
    // The scene's category table (tests and the monkey walk it).
    const std::vector<Category>& table() const { return categories; }
    // The last page a row's button or tool sits on: the next arrow dims there.
    int lastPage() const;

    // The click handler every thumbnail is wired to: the scene logs the tag in its own words, then
    // hands the click to clickThumbnail.
    virtual void onOptionButtonCallback(engine::Button* sender) = 0;

    // ---- catalogue ----
    // Collapses every thumbnail to scale 0.
    void HideAllscrolls(float);

    // ---- application ----
    // Puts the chosen item of the category remembered at the click on the doll; ends the busy time.
    void ApplyItem(float);
    // A tinted copy of the chosen item flying from the thumbnail to the centre.
    void MoveItem(float);
    // Ends the busy time after a thumbnail click.
    void ApplyEnable(float);
    // The sparkle flying from the thumbnail to where the item lands.
    void MoveParticle(float);

    // ---- input ----
    // The hue slider's listener: a fresh manager; the open category's layers take the new hue.
    void sliderEvent(engine::Slider* sender, engine::SliderEvent type);
    virtual bool onTouchBegan(engine::Touch* touch) = 0;
    virtual void onTouchMoved(engine::Touch* touch) = 0;
    virtual void onTouchEnded(engine::Touch* touch) = 0;

    // ---- the in-scene menu (the items call these; each hands over to gameMenu) ----
    void menuSettingsCallback(engine::MenuItem* sender);
    void menuChooseOptionCallback(engine::MenuItem* sender);
    void menuMusicCallback(engine::MenuItem* sender);
    void menuPreviewCallback(engine::MenuItem* sender);
    // Save: the picture without the interface, then the gallery copy.
    void menuShareCallbackAndroid(engine::MenuItem* sender);
    // Share: the same picture with the title, then the share dialog.
    void menuShareCallback(engine::MenuItem* sender);

    // ---- shared state (read by tests and the monkey) ----
    engine::Size winSize;
    float sx = 1, sy = 1;
    int currentPage = 1;
    int currentCategory = 1;
    // The category of the choice being flown or applied; the application and its effects use it,
    // so opening another category meanwhile cannot send the item elsewhere.
    int pendingCategory = 1;
    bool isApplying = false;
    engine::Node* sidePanelLayer = nullptr;
    engine::Sprite* sidePanel = nullptr;
    engine::Sprite* bottomPanel = nullptr;
    engine::ScrollView* thumbScroll = nullptr;
    float thumbRowHeight = 0;
    engine::Sprite* nextPageButton = nullptr;
    engine::Sprite* prevPageButton = nullptr;
    engine::Sprite* hintHand = nullptr;
    engine::Slider* hueSlider = nullptr;
    // The in-scene menu; the menu handlers above hand over to it.
    SceneMenu gameMenu;

protected:
    // `hueHolder` is the global keeping the scene's latest hue manager.
    explicit ActivityScene(engine::RefPtr<HueManger>& hueHolder) : hueHolder_(hueHolder) {}

    // Purges the texture cache, reads the window into the canvas factors and logs its size.
    void readCanvas();
    DesignCanvas canvas() const;

    // A named picture from a file / a sheet frame added to the scene layer. The frame version
    // sits centred at scale sy, as every doll layer does.
    engine::Sprite* addFile(const std::string& name, const std::string& file, engine::Vec2 at, float scale,
                            int z = 0);
    engine::Sprite* addFrame(const std::string& name, const std::string& frame);
    // The side-panel layer with its picture, and the bottom panel.
    void buildPanels();
    // The two full-window particle backdrops, sparkles then glow, stretched to the whole window.
    void addBackdropParticles();
    // The two arrows at (723, 159) and (45, 159), the previous one turned 180 degrees.
    void addArrows(float scale);
    // The catalogue strip `viewRows` high with every strip of the table, all collapsed, each
    // thumbnail wired to onOptionButtonCallback.
    void buildCatalogue(float viewRows);
    // The hue slider at the stored percent of category 1, then the stored hues back: every row's
    // restore lines in table order, then `carried` (layers the scene shows but has no row for).
    void addHueSlider(const std::vector<HueRestore>& carried = {});
    // The doll closes her eyes for 0.2 s every 3.2 s.
    void blink(std::initializer_list<engine::Sprite*> open, engine::Sprite* closed);
    // The hint hand at (129, 765), bobbing 100 units down and back forever; the last child at z 0.
    void addHintHand();
    // Takes key input and ignores every key.
    void ignoreKeys();
    // One single-touch listener on this layer, calling the three touch handlers.
    void listenForTouches();
    // Hands the in-scene menu what a preview or a capture hides: the arrows, the slider, every page
    // of the carousel, the panels and the hint hand. `sidePanelBack` says when the side-panel layer
    // may come back (null: always).
    void handInterfaceToMenu(std::function<bool()> sidePanelBack = nullptr);

    // ---- the table ----
    std::vector<Category> categories;
    const Category* category(int number) const;

    // ---- catalogue ----
    // Shows the panel (and the slider if the category says so), sets the slider to the stored
    // percent without recolouring, remembers the category, clicks and opens strip `strip`.
    void openCategory(const Category& c, size_t strip = 0);
    void collapseStrips() { catalogue_.collapseAll(); }
    // Opens strip `strip` of `c` without any of the rest (the scene's first category at creation).
    void showStrip(const Category& c, size_t strip = 0) { catalogue_.open(c.strips.at(strip)); }
    // The thumbnail click after the scene logged it: hides the hint hand; unless busy, finds the
    // strip accepting the tag whose page is on screen, sets the look value, then takes the item
    // off (item 0 of a removable category) or starts its flight and its own pending
    // application. Every click is busy for 0.5 s.
    void clickThumbnail(engine::Button* sender);
    // What taking an item off at the click does in this scene.
    virtual void takeOff(const Category& c) = 0;
    // The generic application of `c` (the scene's ApplyItem runs it for the pending category).
    void apply(const Category& c);
    // Shows the hue slider, except during preview: preview shows it again when it ends.
    void showSlider();
    // Ends the busy time after a click.
    void endBusy() { isApplying = false; }

    // ---- effects ----
    // The scene-layer point of an effect spot.
    virtual engine::Vec2 effectPoint(Spot s) const = 0;
    // Plays the particle sound and the category's bursts (named "sparkle").
    void burst(const Category& c);
    // The application's burst, played through the scene's own named step (which bursts the
    // pending category).
    virtual void applicationBurst() = 0;
    // The flying sparkle from the touched thumbnail to the category's target.
    void flySparkle(const Category& c);
    // A copy of the chosen item, tinted with the stored hue, growing from the touched thumbnail to
    // scale sy at the window centre in 0.5 s, then removed.
    void flyCopy(const Category& c);

    // ---- pages ----
    PageCarousel carousel;
    // Hides the panel and the slider, clicks and turns the page; false when there is no such page.
    bool turnPage(int direction, float park, float restScale);

    // ApplyItem for `category` in 0.5 s, with that category pending; one timer per category.
    void scheduleApply(int category);
    // Drops the pending application of `category`, if any (its item was wiped meanwhile).
    void cancelApply(int category) { cancelCall(applyKey(category)); }

private:
    engine::RefPtr<HueManger>& hueHolder_;
    CatalogueStrip catalogue_;
};
