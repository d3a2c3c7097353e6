// System queries with Windows names and meanings: memory status, beeps and
// sounds, and the controller's stream devices.
//
// Memory figures come from /proc/meminfo. The fields are 32-bit, as on the
// handheld, so sizes saturate at 0xFFFFFFFF. The page file is physical memory
// plus swap. The virtual address space is reported as a 32-bit process's
// (0x7FFE0000 bytes, all of it available): a 64-bit host process never runs
// short of addresses before it runs short of memory.
//
// Sounds: MessageBeep and vl::sys::PlaySoundRequest hand the request to a
// replaceable sink, which the user-interface layer installs; until then they
// do nothing.
//
// Stream devices ("LID1:", "EFI1:", any name ending in ':') do not exist on
// Linux: CreateFile fails with ERROR_FILE_NOT_FOUND unless a test has injected
// the device with vl::sys::InjectDevice, whose handler then answers
// DeviceIoControl. Device names compare without regard to letter case.
// CreateFile on other names is not offered here and fails with
// ERROR_NOT_SUPPORTED. Device handles are kernel handles: CloseHandle closes
// them.
#pragma once

#include "WinTypes.h"

#include <functional>
#include <string>
#include <vector>

struct MEMORYSTATUS {
    DWORD dwLength = sizeof(MEMORYSTATUS);
    DWORD dwMemoryLoad = 0;   // percent of physical memory in use
    DWORD dwTotalPhys = 0;
    DWORD dwAvailPhys = 0;
    DWORD dwTotalPageFile = 0;
    DWORD dwAvailPageFile = 0;
    DWORD dwTotalVirtual = 0;
    DWORD dwAvailVirtual = 0;
};

void GlobalMemoryStatus(MEMORYSTATUS* status);

// MessageBeep types.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_SIMPLE_BEEP = 0xFFFFFFFF;

// Sound flags, as the program passes them.
inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_MEMORY = 0x0004;
inline constexpr DWORD SND_LOOP = 0x0008;
inline constexpr DWORD SND_NOSTOP = 0x0010;
inline constexpr DWORD SND_NOWAIT = 0x00002000;
inline constexpr DWORD SND_ALIAS = 0x00010000;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr DWORD SND_RESOURCE = 0x00040004;

BOOL MessageBeep(UINT type);

// CreateFile arguments.
inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

HANDLE CreateFile(LPCTSTR name, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                  HANDLE templateFile);

BOOL DeviceIoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                     DWORD* returned, void* overlapped);

namespace vl::sys {

struct SoundRequest {
    enum class Kind {
        Beep,       // MessageBeep: beepType
        Resource,   // a sound resource: resourceId (or name) in module
        File,       // a sound file: name (device path)
        Memory,     // a sound image: data
        Stop,       // stop the sound playing
    };
    Kind kind = Kind::Beep;
    UINT beepType = MB_OK;
    UINT resourceId = 0;
    std::wstring name;
    const void* module = nullptr;   // the resource library's handle
    std::vector<BYTE> data;
    DWORD flags = 0;                // SND_* as given
};

using SoundSink = std::function<void(const SoundRequest&)>;

// Installs the sink (null: requests are dropped again).
void SetSoundSink(SoundSink sink);
// Hands a request to the sink; false when none is installed.
bool PlaySoundRequest(const SoundRequest& request);

// A device's answer to DeviceIoControl: return value and *returned as the
// driver would give them.
using DeviceHandler = std::function<BOOL(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                                         DWORD* returned)>;

// Makes a stream device present for tests (a null handler removes it again).
// Handles opened before a change keep the handler they were opened with.
void InjectDevice(const std::wstring& name, DeviceHandler handler);

} // namespace vl::sys
