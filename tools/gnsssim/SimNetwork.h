// The internet side of the receivers' own modems in the simulator: a TCP
// connection to a caster or server, reads that wait a little, and a
// caster's source table fetched as a modem would.
#pragma once

#include <string>

namespace gnsssim {

// A TCP connection to the host and port; -1 when none could be made.
int ConnectTcp(const std::string& host, const std::string& port);
// Appends what the socket holds within the wait; false once the far end has
// closed (or the read failed).
bool ReadSome(int fd, int waitMs, std::string& out);
// The source table of a caster over plain TCP ("GET /"); empty when the
// caster does not answer.
std::string FetchSourceTable(const std::string& host, const std::string& port);

} // namespace gnsssim
