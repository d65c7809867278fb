// The message box and the review prompt: forwarding to the port, the log line without one, the
// texts and button order of the prompt, and which answer rates.
#include "port/recording/recording_dialogs.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

// The prompt is one shared object, so each test sets it up afresh and resets it afterwards;
// otherwise its texts, count and schedule would carry over into the next test.
class DialogTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // Tests start with no port, where a dialog is only logged, and install their own when they
        // need one.
        setDialogPort(nullptr);
        ReviewPrompt& p = prompt();
        p.initialise();
        p.setTitle("Glimmerloft");
        p.setMessage("If You Enjoy It. Rate Us!! Thanks For Your Support");
        p.setCancelButton("No Thanks!");
        p.setRateButton("Rate it Now");
        p.setRateLaterButton("Remind Me Later");
        // This holds a pointer to the fixture, so the reset in TearDown, which clears onRate, must
        // come before the fixture is gone.
        p.onRate = [this] { ++rated; };
    }
    void TearDown() override {
        // The recording dialogs are locals of the test body and no longer exist here, so the port
        // must not go on pointing at them.
        setDialogPort(nullptr);
        prompt().reset();
        StageFixture::TearDown();
    }
    ReviewPrompt& prompt() { return ReviewPrompt::instance(); }
    int rated = 0;
};

TEST_F(DialogTest, MessageBoxLogsAndForwardsToThePort) {
    MessageBox::show("Image has been downloaded", "Image Downloaded...");
    ASSERT_EQ(log.sink.lines.size(), 1u);
    EXPECT_NE(log.sink.lines[0].find("Image Downloaded..."), std::string::npos);
    EXPECT_NE(log.sink.lines[0].find("Image has been downloaded"), std::string::npos);

    RecordingDialogs dialogs;
    setDialogPort(&dialogs);
    MessageBox::show("There is some problem", "");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, DialogCall::Message);
    EXPECT_EQ(dialogs.calls[0].title, "");
    EXPECT_EQ(dialogs.calls[0].text, "There is some problem");
    ASSERT_EQ(log.sink.lines.size(), 2u);  // the same line with a box as without one
    EXPECT_EQ(log.sink.lines[1], "MessageBox: [] There is some problem");
}

TEST_F(DialogTest, ReviewPromptShowsItsTextsAndRatesOnlyOnTheRateButton) {
    struct Case {
        int answer;
        int rates;
    };
    // -1 dismissed, 0 cancel, 1 rate, 2 later, 7 an index no dialog can return.
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 0}, {7, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer);
        // A new recorder for each case, which gives the case's answer to whatever it is asked, so
        // exactly one call is expected every time.
        RecordingDialogs dialogs(k.answer);
        setDialogPort(&dialogs);
        rated = 0;
        // Forced, because the prompt's own schedule would show it for the first case only.
        prompt().show(true);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        const DialogCall& c = dialogs.calls[0];
        EXPECT_EQ(c.kind, DialogCall::Choice);
        EXPECT_EQ(c.title, "Glimmerloft");
        EXPECT_EQ(c.text, "If You Enjoy It. Rate Us!! Thanks For Your Support");
        // The order fixes what an answer means: index 1 is the rate button, though SetUp gives the
        // texts one by one through separate setters.
        EXPECT_EQ(c.buttons, (std::vector<std::string>{"No Thanks!", "Rate it Now", "Remind Me Later"}));
        EXPECT_EQ(rated, k.rates);
    }
    // The count belongs to the prompt, not the port, so it adds up over the five cases.
    EXPECT_EQ(prompt().timesShown(), 5u);
}

TEST_F(DialogTest, ReviewPromptScheduleForceAndInitialisation) {
    // Answers "later", so no rating comes into this test.
    RecordingDialogs dialogs(2);
    setDialogPort(&dialogs);
    prompt().show(false);
    prompt().show(false);  // its own schedule asks once per run
    EXPECT_EQ(dialogs.calls.size(), 1u);
    // Forcing passes over the schedule each time: one scheduled call and two forced ones make
    // three.
    prompt().show(true);
    prompt().show(true);
    EXPECT_EQ(dialogs.calls.size(), 3u);

    prompt().reset();
    // After a reset even a forced show stops at the log line, and the port's count stays at three.
    prompt().show(true);
    EXPECT_EQ(dialogs.calls.size(), 3u);
    EXPECT_TRUE(log.sink.contains("before initialise"));
    EXPECT_FALSE(prompt().onRate);
}

TEST_F(DialogTest, ReviewPromptWithoutAPortLogsWhatItWouldShow) {
    prompt().show(true);
    // Title, message and all three buttons share a single line.
    ASSERT_EQ(log.sink.lines.size(), 1u);
    for (const char* part : {"Glimmerloft", "If You Enjoy It. Rate Us!! Thanks For Your Support", "No Thanks!",
                             "Rate it Now", "Remind Me Later"})
        EXPECT_NE(log.sink.lines[0].find(part), std::string::npos) << part;
    // With no port nobody answers, so nothing is rated, yet the prompt still counts as shown.
    EXPECT_EQ(rated, 0);
    EXPECT_EQ(prompt().timesShown(), 1u);
}

TEST_F(DialogTest, RateWithNoActionIsLogged) {
    // Answer 1 is the rate button, the only answer that leads to onRate; with that empty, the
    // prompt must log instead of calling it.
    RecordingDialogs dialogs(1);
    setDialogPort(&dialogs);
    prompt().onRate = nullptr;
    prompt().show(true);
    EXPECT_TRUE(log.sink.contains("no rate action"));
}

}  // namespace
