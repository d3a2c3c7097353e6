// Temporary until DevicePath.cpp lands.
#include "DevicePath.h"
namespace vl::path {
static std::string g_root;
const std::string& DeviceRoot() { return g_root; }
void SetDeviceRoot(const std::string& h) { g_root = h; }
}
