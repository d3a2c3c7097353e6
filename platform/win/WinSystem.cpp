#include "WinSystem.h"
#include "WinSync.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

DWORD Saturate(unsigned long long bytes) { return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(bytes); }

struct SystemState {
    std::mutex lock;
    vl::sys::SoundSink sink;
    std::map<std::wstring, vl::sys::DeviceHandler> devices;   // by upper-case name
};

SystemState& State()
{
    static SystemState* s = new SystemState;   // never destroyed
    return *s;
}

std::wstring DeviceKey(std::wstring_view name)
{
    std::wstring key(name);
    for (auto& c : key)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return key;
}

class DeviceObject : public vl::kernel::Object {
public:
    explicit DeviceObject(vl::sys::DeviceHandler h) : handler(std::move(h)) {}
    const vl::sys::DeviceHandler handler;
};

} // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status)
{
    if (!status)
        return;
    std::map<std::string, unsigned long long> kb;
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        std::string key;
        unsigned long long value = 0;
        if (ss >> key >> value && !key.empty() && key.back() == ':')
            kb[key.substr(0, key.size() - 1)] = value;
    }
    unsigned long long total = kb["MemTotal"] * 1024;
    unsigned long long avail = (kb.count("MemAvailable") ? kb["MemAvailable"] : kb["MemFree"]) * 1024;
    avail = std::min(avail, total);
    unsigned long long swapTotal = kb["SwapTotal"] * 1024;
    unsigned long long swapFree = kb["SwapFree"] * 1024;

    *status = MEMORYSTATUS{};
    status->dwMemoryLoad = total ? static_cast<DWORD>((total - avail) * 100 / total) : 0;
    status->dwTotalPhys = Saturate(total);
    status->dwAvailPhys = Saturate(avail);
    status->dwTotalPageFile = Saturate(total + swapTotal);
    status->dwAvailPageFile = Saturate(avail + swapFree);
    status->dwTotalVirtual = 0x7FFE0000;
    status->dwAvailVirtual = 0x7FFE0000;
}

BOOL MessageBeep(UINT type)
{
    vl::sys::SoundRequest r;
    r.kind = vl::sys::SoundRequest::Kind::Beep;
    r.beepType = type;
    vl::sys::PlaySoundRequest(r);
    return TRUE;
}

HANDLE CreateFile(LPCTSTR name, DWORD, DWORD, void*, DWORD, DWORD, HANDLE)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring_view n(name);
    if (n.back() != L':') {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    vl::sys::DeviceHandler handler;
    {
        SystemState& s = State();
        std::lock_guard<std::mutex> g(s.lock);
        auto it = s.devices.find(DeviceKey(n));
        if (it != s.devices.end())
            handler = it->second;
    }
    if (!handler) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return vl::kernel::Insert(std::make_shared<DeviceObject>(std::move(handler)));
}

BOOL DeviceIoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                     DWORD* returned, void*)
{
    auto d = vl::kernel::LookupAs<DeviceObject>(device);
    if (!d)
        return FALSE;
    DWORD count = 0;
    BOOL ok = d->handler(code, in, inSize, out, outSize, &count);
    if (returned)
        *returned = count;
    return ok;
}

namespace vl::sys {

void SetSoundSink(SoundSink sink)
{
    SystemState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.sink = std::move(sink);
}

bool PlaySoundRequest(const SoundRequest& request)
{
    SoundSink sink;
    {
        SystemState& s = State();
        std::lock_guard<std::mutex> g(s.lock);
        sink = s.sink;
    }
    if (!sink)
        return false;
    sink(request);
    return true;
}

void InjectDevice(const std::wstring& name, DeviceHandler handler)
{
    SystemState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (handler)
        s.devices[DeviceKey(name)] = std::move(handler);
    else
        s.devices.erase(DeviceKey(name));
}

} // namespace vl::sys
