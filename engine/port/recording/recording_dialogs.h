// A dialog port for tests: it shows nothing, keeps every message and choice it is asked for, in
// order, and answers every choice at once with a preset button index (-1: dismissed).
#pragma once

#include <string>
#include <vector>

#include "engine/dialogs.h"

namespace engine {

struct DialogCall {
    enum Kind { Message, Choice } kind = Message;
    std::string title;
    std::string text;
    std::vector<std::string> buttons;  // Choice only
    int answer = -1;                   // Choice only: what was answered
};

class RecordingDialogs : public DialogPort {
public:
    explicit RecordingDialogs(int answer = -1) : answer(answer) {}
    void showMessage(const std::string& title, const std::string& text) override;
    void showChoice(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                    std::function<void(int)> chosen) override;

    // The index every choice is answered with; an index outside the buttons answers -1.
    int answer;
    std::vector<DialogCall> calls;
};

}  // namespace engine
