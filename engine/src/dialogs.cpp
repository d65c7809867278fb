// Message box and review prompt: routing to the installed port, or one log line without one.
#include "engine/dialogs.h"

#include "engine/log.h"

namespace engine {

namespace {
// Borrowed: the pointer is stored and never deleted here, so the port must outlive its use or be
// replaced with null first.
DialogPort* g_port = nullptr;
}

void setDialogPort(DialogPort* port) { g_port = port; }
DialogPort* dialogPort() { return g_port; }

void MessageBox::show(const std::string& text, const std::string& title) {
    if (g_port) {
        g_port->showMessage(title, text);
        return;
    }
    logLine("MessageBox: [%s] %s", title.c_str(), text.c_str());
}

ReviewPrompt& ReviewPrompt::instance() {
    static ReviewPrompt prompt;
    return prompt;
}

void ReviewPrompt::initialise() { initialised_ = true; }

void ReviewPrompt::show(bool force) {
    if (!initialised_) {
        logLine("ReviewPrompt: show() before initialise(); nothing shown");
        return;
    }
    if (!force && shown_ > 0) return;  // the prompt's own schedule: once per run
    // Counted before the port is looked at, so a prompt that only reached the log also uses up the
    // one unforced show.
    ++shown_;
    if (!g_port) {
        logLine("ReviewPrompt: [%s] %s (%s | %s | %s)", title_.c_str(), message_.c_str(), cancel_.c_str(),
                rate_.c_str(), later_.c_str());
        return;
    }
    // The values follow the order of the labels passed to showChoice: 0 is cancel_, 1 is rate_, 2
    // is later_. A result other than 1 ends here without any action.
    enum { Cancel, Rate, Later };
    const int choice = g_port->showChoice(title_, message_, {cancel_, rate_, later_});
    if (choice != Rate) return;
    if (onRate)
        onRate();
    else
        logLine("ReviewPrompt: rate chosen but no rate action is set");
}

void ReviewPrompt::reset() {
    initialised_ = false;
    title_.clear();
    message_.clear();
    cancel_.clear();
    rate_.clear();
    later_.clear();
    onRate = nullptr;
    shown_ = 0;
}

}  // namespace engine
