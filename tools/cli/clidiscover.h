#pragma once

#include <QString>

// rureruvud-cli discover: the printers on the local network that announce raw printing, as a
// JSON array of {name, host, address, port} on stdout. It needs no printer and no port option.
namespace CliDiscover {

constexpr const char *Name = "discover";
// Long enough for the daemon's first answers (about a second) and for slow printers to
// resolve; --timeout bounds the wait otherwise.
constexpr int DefaultTimeoutMs = 5000;
constexpr int MaxTimeoutMs = 600000;

// Runs discovery until the daemon has reported what it knows or timeoutMs has passed, prints
// the printers and returns the exit code: 0, also when discovery is unavailable (an empty
// array, and a one-line note on stderr).
int run(int timeoutMs);

} // namespace CliDiscover
