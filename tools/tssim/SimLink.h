// The endpoints the simulators talk on: a raw pseudo-terminal (named by a
// symbolic link when asked) and a listening socket on the loopback address.
#pragma once

#include <string>

namespace tssim {

// Opens a pseudo-terminal with raw line settings, its master side not
// blocking, both sides closed on exec. With a link path, a symbolic link
// there names the terminal; it is replaced in one step, so that a client
// never finds it missing. False (nothing left open) on failure.
bool OpenRawPty(int& master, int& slave, std::string& slavePath, const std::string& linkPath);

// A socket listening on 127.0.0.1 at the port (0: any free port), closed on
// exec; -1 on failure. `boundPort` gets the port it listens on.
int ListenOnLoopback(int port, int& boundPort);

// Closes the descriptor when it is open and marks it closed (-1).
void CloseFd(int& fd);

} // namespace tssim
