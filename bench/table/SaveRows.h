// The table's rows for saving a picture from the make-up scene at 720 x 1280, on a surface of
// that size opened for them: the longest frame of a save against a normal frame of the same
// scene, and what a save costs the game thread besides its drawing against a bare read, encode
// and write of the same pixels. The table hands in how it times a pair and records a row.
#pragma once

#include <functional>
#include <string>

namespace bench {

struct SaveRowsSetup {
    std::string art;  // the art pack folder
    int reps = 7;
    // Times ours and the reference alternately `reps` times and records the row (the table's own);
    // `check` looks once at both sides' pictures and says why they are wrong, or nothing.
    std::function<void(const std::string& what, const std::string& target, int reps,
                       const std::function<double()>& ours, const std::function<double()>& reference,
                       const std::function<std::string()>& check)>
        compare;
};

// Runs the save rows; false (with a line on stderr) when no 720 x 1280 surface opens.
bool saveRows(const SaveRowsSetup& setup);

}  // namespace bench
