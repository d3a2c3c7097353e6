#include "ComPorts.h"

namespace {
constexpr int kFirstComPort = 1;
constexpr int kLastComPort = 10;
} // namespace

void ListComPorts(std::vector<int>& ports)
{
    ports.clear();
    for (int n = kFirstComPort; n <= kLastComPort; ++n)
        ports.push_back(n);
}
