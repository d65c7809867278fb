// Platform dialogs: the message box and the app-review prompt.
// Both forward to a small port: the engine's own box drawn over the screen (dialog_box.h), which
// both platforms install, or in tests a recording port. Either way each writes its one log line
// first, so a run reads the same with or without a box. Showing never waits: the game goes on
// while a box is up, and a choice is answered later through a function. This module draws nothing
// itself and owns nothing it is given; opening the store link is the game's, through onRate.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// What a platform can show.
class DialogPort {
public:
    virtual ~DialogPort() = default;
    // A message box with one OK button.
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
    // A choice between buttons; `chosen` gets the index of the chosen one, -1 when dismissed, once
    // the player has answered (never, when the port is told to dismiss everything first).
    virtual void showChoice(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                            std::function<void(int)> chosen) = 0;
    // Drops every box shown or waiting, answering none (the stage's shutdown calls it).
    virtual void dismissAll() {}
};

class MessageBox {
public:
    // Logs, then shows through the installed port (if any), a message box.
    static void show(const std::string& text, const std::string& title);
};

// Installs the platform's dialogs (not owned); null leaves only the log lines.
void setDialogPort(DialogPort* port);
DialogPort* dialogPort();

// The app-review prompt service: configured at launch, shown on demand.
class ReviewPrompt {
public:
    static ReviewPrompt& instance();
    void initialise();
    bool isInitialised() const { return initialised_; }
    void setTitle(const std::string& s) { title_ = s; }
    void setMessage(const std::string& s) { message_ = s; }
    void setCancelButton(const std::string& s) { cancel_ = s; }
    void setRateButton(const std::string& s) { rate_ = s; }
    void setRateLaterButton(const std::string& s) { later_ = s; }
    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::string& cancelButton() const { return cancel_; }
    const std::string& rateButton() const { return rate_; }
    const std::string& rateLaterButton() const { return later_; }
    // Shows the prompt: the title and message with the buttons cancel, rate, rate later, in that
    // order. Its own schedule shows it once per run; `force` shows it whatever that says. Choosing
    // the rate button calls `onRate` (as it is when the answer comes); the other answers do
    // nothing. Not before initialise().
    void show(bool force);
    // What the rate button does (the game wires it to its store link).
    std::function<void()> onRate;
    size_t timesShown() const { return shown_; }
    // Forgets texts, onRate, the count and the initialisation; an answer still to come is ignored.
    void reset();

private:
    bool initialised_ = false;
    std::string title_, message_, cancel_, rate_, later_;
    size_t shown_ = 0;
    unsigned run_ = 0;  // changes with every reset, so an answer from before one is dropped
};

}  // namespace engine
