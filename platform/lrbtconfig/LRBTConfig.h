// Stand-in for the long-range Bluetooth radio configurator library until a
// radio of that kind can be reached from this system: it finds no device, so
// every port handle request fails. A test may name a serial device (such as a
// pseudo-terminal) that then plays the paired radio.
#pragma once

#include <list>
#include <string>

namespace LRBT {

class LRBTConfiguratorC {
public:
    explicit LRBTConfiguratorC(bool flag);
    ~LRBTConfiguratorC();

    // An open descriptor of the radio's data channel, or -1.
    static int createPortHandle(bool flag);
    static void closePortHandle(int handle, bool flag);
    // Fills `names` with the radios in reach; false when none was found.
    bool searchDevices(std::list<std::string>& names);
    bool pairDevice(const std::string& name);
    bool switchToDataMode();

    // Tests: the device path that plays the radio and its name ("" removes it).
    static void SetDeviceForTests(const std::string& path, const std::string& name);

private:
    bool m_flag;
};

} // namespace LRBT
