// The look as the activity keeps it while the system ends a game in the background: a short,
// versioned text of every value the player chose (look::Values: item numbers, flags with
// Sound_flag, stored hues), which the activity stores with its saved state and hands back when the
// system makes it again, so the game comes back with the doll as she was. A start by the player
// has no kept look and shows the default doll.
// The text is ASCII, single spaces between its words: "glimmerloft-look/1", then name=number for
// every value of the lists in LookState.h (any order, each once; flags 0 or 1, hues whole percents),
// then "end". Reading takes all of it or nothing: another version, a name it does not know or
// lacks, a number out of range, a text cut short or longer than kMaxBytes is refused with the
// reason, and the globals stay as they were. Plain functions: no thread, no lock, no file.
#pragma once

#include <cstddef>
#include <string>

#include "LookState.h"

namespace kept_look {

constexpr const char* kMagic = "glimmerloft-look/";
constexpr int kVersion = 1;
// A kept look of this version is well under 1 KiB; anything longer is not one.
constexpr size_t kMaxBytes = 4096;

// The text for `v`.
std::string write(const look::Values& v);
// Reads `text` into `out`; false with `why` (one line) when it is refused, `out` then unchanged.
bool read(const std::string& text, look::Values& out, std::string* why);
// Reads `text` and sets the globals to it, logging either "look: the kept look is restored" or
// why it is refused ("the default doll is shown": the globals stay as they are). Game thread.
bool restore(const std::string& text);

}  // namespace kept_look
