// Starting other programs from the host, never through a shell: the program is found on PATH and
// gets its arguments exactly as given, one string each, so nothing in them is ever interpreted.
// Nothing here knows which programs the host starts.
#pragma once

#include <string>
#include <vector>

namespace host {

// The full path of `program` on PATH ("" when it is not there); a name holding '/' is kept.
std::string findOnPath(const std::string& program);

// Starts argv[0] with the arguments argv[1..] and returns without waiting for it; the program
// runs on after the host (no zombie is left behind), with stdin from /dev/null and no other open
// file of the host but stdout and stderr. False with a reason when it cannot start.
bool startDetached(const std::vector<std::string>& argv, std::string* error);

// Runs argv[0] with stdin from /dev/null, waits for it and gives its standard output. False when
// it cannot start or does not exit with status 0.
bool runForOutput(const std::vector<std::string>& argv, std::string& output);

}  // namespace host
