// Message box and review prompt: routing to the installed port, or one log line without one.
#include "engine/dialogs.h"

#include "engine/log.h"

namespace engine {

namespace {
DialogPort* g_port = nullptr;
}

// Keeps only the pointer: the port must clear it before it goes away, as the destructor of
// DrawnDialogs does.
void setDialogPort(DialogPort* port) { g_port = port; }
DialogPort* dialogPort() { return g_port; }

void MessageBox::show(const std::string& text, const std::string& title) {
    logLine("MessageBox: [%s] %s", title.c_str(), text.c_str());
    if (g_port) g_port->showMessage(title, text);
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
    // A forced show counts too, so a later unforced one in the same run stays silent.
    if (!force && shown_ > 0) return;  // the prompt's own schedule: once per run
    ++shown_;
    logLine("ReviewPrompt: [%s] %s (%s | %s | %s)", title_.c_str(), message_.c_str(), cancel_.c_str(), rate_.c_str(),
            later_.c_str());
    if (!g_port) return;
    // The order must match the button list below, as the answer is a position in it. Back gives
    // -1, which is none of these.
    enum { Cancel, Rate, Later };
    // An answer that comes after reset() is dropped: a prompt shown in run 0 finds run_ at 1.
    const unsigned run = run_;
    g_port->showChoice(title_, message_, {cancel_, rate_, later_}, [this, run](int choice) {
        if (choice != Rate || run != run_) return;
        if (onRate)
            onRate();
        else
            logLine("ReviewPrompt: rate chosen but no rate action is set");
    });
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
    ++run_;
}

}  // namespace engine
