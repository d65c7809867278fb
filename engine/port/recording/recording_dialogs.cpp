// The recording dialog port.
#include "port/recording/recording_dialogs.h"

namespace engine {

void RecordingDialogs::showMessage(const std::string& title, const std::string& text) {
    DialogCall c;
    c.kind = DialogCall::Message;
    c.title = title;
    c.text = text;
    calls.push_back(c);
}

void RecordingDialogs::showChoice(const std::string& title, const std::string& text,
                                  const std::vector<std::string>& buttons, std::function<void(int)> chosen) {
    DialogCall c;
    c.kind = DialogCall::Choice;
    c.title = title;
    c.text = text;
    c.buttons = buttons;
    // A real dialog can only answer one of its buttons or "dismissed".
    c.answer = (answer >= 0 && size_t(answer) < buttons.size()) ? answer : -1;
    calls.push_back(c);
    if (chosen) chosen(c.answer);
}

}  // namespace engine
