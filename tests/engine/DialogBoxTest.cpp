// The engine's drawn dialogs: boxes one after another in order, modal for touches and the back
// key, not for time; choices answered by their buttons; the layout from the window size; no box
// without its art; and the labels' line breaking.
#include <cmath>

#include "port/recording/recording_dialogs.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

// Flat pictures stand in for the art: the card, the buttons, and 10-pixel glyphs (plus 2 clear
// pixels each side) 20 pixels high for the characters the texts use.
class DialogBoxTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        addFrame("panel", 60, 60);
        addFrame("button", 30, 30);
        addFrame("pressed", 30, 30);
        for (char c : std::string(" ?OKABCDEFGHIJabcdefghij.")) addFrame(glyphName(c), 14, 20);
        scene = Scene::create();
        stage().runScene(scene);
        dialogs = std::make_unique<DrawnDialogs>(style());
        setDialogPort(dialogs.get());
    }
    void TearDown() override {
        setDialogPort(nullptr);
        dialogs.reset();
        StageFixture::TearDown();
    }
    static std::string glyphName(int code) { return "glyph_" + std::to_string(code); }
    void addFrame(const std::string& name, int w, int h) {
        Image img;
        img.width = w;
        img.height = h;
        img.pixels.assign(size_t(w) * size_t(h) * 4, 255);
        stage().frames().add(name, SpriteFrame::createFromTexture(Texture::createFromImage(img, name)));
    }
    static DialogStyle style() {
        DialogStyle s;
        s.panelFrame = "panel";
        s.panelInset = 20;
        s.buttonFrame = "button";
        s.buttonPressedFrame = "pressed";
        s.buttonInset = 10;
        s.glyphFrame = glyphName;
        s.glyphPadding = 2;
        s.shade = Color4B(0, 0, 0, 64);
        return s;
    }
    DialogBox* box() const { return dialogs->current(); }
    Node* overlayNode(const std::string& name) { return stage().overlay()->findByName(name); }
    static Vec2 centreOf(const Node* n) {
        const Rect r = n->worldBoundingBox();
        return Vec2(r.midX(), r.midY());
    }
    void tapAt(Vec2 p) {
        stage().events().touchBegan(0, p);
        frames(1);
        stage().events().touchEnded(0, p);
        frames(1);
    }
    void back() {
        stage().events().keyPressed(KeyCode::Back);
        stage().events().keyReleased(KeyCode::Back);
    }
    // A listener on the scene that counts what reaches it.
    void listenOnScene() {
        TouchListener* t = TouchListener::create();
        t->began = [this](Touch*) {
            ++sceneTouches;
            return true;
        };
        t->ended = [this](Touch*) { ++sceneEnds; };
        t->cancelled = [this](Touch*) { ++sceneCancels; };
        stage().events().addTouchListener(t, scene);
        // One that would hear every touch before any node's.
        TouchListener* first = TouchListener::create();
        first->began = [this](Touch*) {
            ++firstTouches;
            return false;
        };
        stage().events().addTouchListener(first, -5);
        KeyListener* k = KeyListener::create();
        k->released = [this](KeyCode) { ++sceneKeys; };
        stage().events().addKeyListener(k, scene);
    }

    Scene* scene = nullptr;
    std::unique_ptr<DrawnDialogs> dialogs;
    int sceneTouches = 0, sceneEnds = 0, sceneCancels = 0, sceneKeys = 0, firstTouches = 0;
};

TEST_F(DialogBoxTest, BoxesShowOneAfterAnotherInOrderAndOkClosesEach) {
    MessageBox::show("BAD", "ABC");
    MessageBox::show("bad", "");
    frames(1);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->name(), "messageBox");
    EXPECT_EQ(box()->title(), "ABC");
    EXPECT_EQ(box()->text(), "BAD");
    EXPECT_EQ(dialogs->waiting(), 1u);
    EXPECT_EQ(static_cast<Label*>(overlayNode("messageBoxTitle"))->text(), "ABC");
    EXPECT_EQ(static_cast<Label*>(overlayNode("messageBoxText"))->text(), "BAD");
    // The log reads as it does with no box at all.
    EXPECT_EQ(log.sink.lines, (std::vector<std::string>{"MessageBox: [ABC] BAD", "MessageBox: [] bad"}));

    Node* ok = overlayNode("messageBoxOk");
    ASSERT_NE(ok, nullptr);
    tapAt(centreOf(ok));
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), "bad");
    EXPECT_EQ(box()->title(), "");
    EXPECT_FALSE(overlayNode("messageBoxTitle")->isVisible());
    EXPECT_EQ(dialogs->waiting(), 0u);
    tapAt(centreOf(overlayNode("messageBoxOk")));
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(overlayNode("messageBox"), nullptr);
    EXPECT_EQ(stage().events().modalRoot(), nullptr);
}

TEST_F(DialogBoxTest, TouchesAndTheBackKeyGoToTheBoxAlone) {
    listenOnScene();
    // A finger already down on the scene when the box comes is cancelled, not ended in a click.
    stage().events().touchBegan(0, Vec2(10, 10));
    MessageBox::show("BAD", "ABC");
    EXPECT_EQ(sceneCancels, 1);
    stage().events().touchEnded(0, Vec2(10, 10));
    EXPECT_EQ(sceneEnds, 0);

    const Rect card = box()->cardRect();
    // Beside the box, on the card beside the button, and a press that slides off the button.
    for (Vec2 p : {Vec2(10, 10), Vec2(card.minX() + 5, card.maxY() - 5)}) tapAt(p);
    const Vec2 ok = centreOf(overlayNode("messageBoxOk"));
    stage().events().touchBegan(0, ok);
    stage().events().touchMoved(0, Vec2(10, 10));
    stage().events().touchEnded(0, Vec2(10, 10));
    EXPECT_NE(box(), nullptr);
    EXPECT_EQ(sceneTouches, 1);  // only the finger from before the box
    EXPECT_EQ(firstTouches, 1);

    back();
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(sceneKeys, 0);  // the release that closed the box reaches nothing else
    tapAt(Vec2(10, 10));
    back();
    EXPECT_EQ(sceneTouches, 2);
    EXPECT_EQ(firstTouches, 2);
    EXPECT_EQ(sceneKeys, 1);
}

TEST_F(DialogBoxTest, TheSceneBehindGoesOnAndTheBoxFollowsTheWindowSize) {
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->run(actions::moveBy(1.0f, Vec2(60, 0)));
    MessageBox::show("BAD", "ABC");
    Node* card = overlayNode("messageBoxCard");
    EXPECT_FLOAT_EQ(card->scale(), 0.8f);  // it pops in
    seconds(0.5f);
    EXPECT_NEAR(mover->position().x, 30, 1e-3);
    EXPECT_NE(box(), nullptr);
    EXPECT_FLOAT_EQ(card->scale(), 1.0f);

    auto centred = [this](Size w) {
        const Rect card = box()->cardRect();
        EXPECT_NEAR(card.midX(), w.width / 2, 1) << w.width << "x" << w.height;
        EXPECT_NEAR(card.midY(), w.height / 2, 1) << w.width << "x" << w.height;
        // 600 design units at the smaller of the two scales.
        EXPECT_NEAR(card.size.width, std::round(600 * std::min(w.width / 768, w.height / 1024)), 1);
        const Rect ok = overlayNode("messageBoxOk")->worldBoundingBox();
        EXPECT_TRUE(card.contains(ok.origin) && card.contains(Vec2(ok.maxX(), ok.maxY())));
    };
    centred(Size(768, 1024));
    for (Size w : {Size(720, 1280), Size(1080, 2400), Size(1024, 768)}) {
        stage().setWindowSize(w);
        frames(1);
        centred(w);
        EXPECT_EQ(box()->contentSize(), w);  // the shade covers the window
    }
}

TEST_F(DialogBoxTest, ATextTooLongForTheWindowIsSetSmallerSoOkStaysOnTheScreen) {
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "abc ";
    MessageBox::show(longText, "ABC");
    const Rect card = box()->cardRect();
    EXPECT_GE(card.minY(), 0);
    EXPECT_LE(card.maxY(), 1024);
    const Label* text = static_cast<Label*>(overlayNode("messageBoxText"));
    EXPECT_LT(text->contentSize().height / float(text->lines().size()), 34.0f);
    tapAt(centreOf(overlayNode("messageBoxOk")));
    EXPECT_EQ(box(), nullptr);
}

TEST_F(DialogBoxTest, AChoiceIsAnsweredByItsButtonsAndTheBackKeyDismissesIt) {
    ReviewPrompt& prompt = ReviewPrompt::instance();
    prompt.initialise();
    prompt.setTitle("ABC");
    prompt.setMessage("abc");
    prompt.setCancelButton("A");
    prompt.setRateButton("B");
    prompt.setRateLaterButton("C");
    int rated = 0;
    prompt.onRate = [&] { ++rated; };
    for (int button : {0, 1, 2, -1}) {
        SCOPED_TRACE(button);
        prompt.show(true);
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->buttons(), (std::vector<std::string>{"A", "B", "C"}));
        for (int i = 0; i < 3; ++i) EXPECT_NE(overlayNode("messageBoxButton" + std::to_string(i)), nullptr);
        // In a column, in their order from the top.
        EXPECT_GT(box()->button(0)->position().y, box()->button(1)->position().y);
        EXPECT_GT(box()->button(1)->position().y, box()->button(2)->position().y);
        rated = 0;
        if (button >= 0)
            tapAt(centreOf(box()->button(size_t(button))));
        else
            back();
        EXPECT_EQ(box(), nullptr);
        EXPECT_EQ(rated, button == 1 ? 1 : 0);
    }
    // A prompt still up when the game ends is never answered.
    prompt.show(true);
    rated = 0;
    stage().shutdown();
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(stage().overlayIfAny(), nullptr);
    EXPECT_EQ(rated, 0);
}

TEST_F(DialogBoxTest, WithoutItsArtNoBoxHoldsTheGame) {
    DialogStyle bare = style();
    bare.panelFrame = "missing_panel";
    bare.sheet = "missing.plist";
    DrawnDialogs without(bare);
    setDialogPort(&without);
    int answer = 7;
    without.showChoice("ABC", "abc", {"A", "B"}, [&](int a) { answer = a; });
    MessageBox::show("BAD", "ABC");
    EXPECT_EQ(without.current(), nullptr);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(log.sink.count("missing_panel"), 1u);
    EXPECT_TRUE(log.sink.contains("MessageBox: [ABC] BAD"));
    setDialogPort(dialogs.get());
}

TEST_F(DialogBoxTest, LabelsBreakAtSpacesAndCutWordsLongerThanALine) {
    RefPtr<BitmapFont> font(BitmapFont::create(glyphName, 2));
    // Each glyph advances 10 pixels at line height 20; '~' has no glyph and is drawn as '?'.
    struct Case {
        const char* text;
        float wrap;
        std::vector<std::string> lines;
        float width;
    } cases[] = {
        {"abc abc", 0, {"abc abc"}, 70},
        {"abc abc", 70, {"abc abc"}, 70},
        {"abc abc", 69, {"abc", "abc"}, 30},
        {"abc   abc  ", 35, {"abc", "abc"}, 30},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}, 40},
        {"ab\n\ncd", 0, {"ab", "", "cd"}, 20},
        {"a~b", 0, {"a~b"}, 30},
        {"a\xC3\xA9", 0, {"a\xC3\xA9"}, 20},  // an accented letter is one character
        {"abc", 5, {"a", "b", "c"}, 10},       // not even one character fits: one a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RefPtr<Label> label(Label::create(font.get(), c.text, 20, c.wrap));
        EXPECT_EQ(label->lines(), c.lines);
        EXPECT_FLOAT_EQ(label->contentSize().width, c.width);
        EXPECT_FLOAT_EQ(label->contentSize().height, 20.0f * float(c.lines.size()));
    }
    // At twice the height every advance doubles.
    RefPtr<Label> big(Label::create(font.get(), "abc", 40));
    EXPECT_FLOAT_EQ(big->contentSize().width, 60);
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xFF"), (std::vector<int>{'a', 0xE9, 0xFFFD}));
}

}  // namespace
