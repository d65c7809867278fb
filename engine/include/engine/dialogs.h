// Platform dialogs: the message box and the app-review prompt.
// Both forward to a small port so the desktop host can show SDL message boxes (or log when
// headless) and tests can record what would be shown. With no port installed each shows as one
// log line. They draw nothing themselves and own nothing they are given; opening the store link
// is the game's, through onRate.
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
    // A choice between buttons; returns the index of the chosen one, -1 when dismissed.
    virtual int showChoice(const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons) = 0;
};

class MessageBox {
public:
    // Shows (or, with no port installed, logs) a message box.
    static void show(const std::string& text, const std::string& title);
};

// Installs the platform's dialogs (not owned); null logs instead of showing.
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
    // the rate button calls `onRate`; the other answers do nothing. Not before initialise().
    void show(bool force);
    // What the rate button does (the game wires it to its store link).
    std::function<void()> onRate;
    size_t timesShown() const { return shown_; }
    // Forgets texts, onRate, the count and the initialisation.
    void reset();

private:
    bool initialised_ = false;
    std::string title_, message_, cancel_, rate_, later_;
    size_t shown_ = 0;
};

}  // namespace engine
