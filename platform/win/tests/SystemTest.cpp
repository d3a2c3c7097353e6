#include "WinSystem.h"
#include "WinSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <unistd.h>

TEST(System, MemoryStatusMatchesTheHost)
{
    MEMORYSTATUS ms;
    ms.dwLength = 0;
    GlobalMemoryStatus(&ms);
    EXPECT_EQ(ms.dwLength, sizeof(MEMORYSTATUS));
    unsigned long long total =
        static_cast<unsigned long long>(sysconf(_SC_PHYS_PAGES)) * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    // The field has 32 bits, so larger totals stick at the maximum: a host with 8 GiB (8589934592
    // bytes) must report 4294967295, not the wrapped value 0.
    EXPECT_EQ(ms.dwTotalPhys, static_cast<DWORD>(std::min<unsigned long long>(total, 0xFFFFFFFFull)));
    EXPECT_GT(ms.dwAvailPhys, 0u);
    EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
    EXPECT_LE(ms.dwMemoryLoad, 100u);
    EXPECT_GE(ms.dwTotalPageFile, ms.dwTotalPhys);
    EXPECT_GE(ms.dwAvailPageFile, ms.dwAvailPhys);
    EXPECT_EQ(ms.dwTotalVirtual, 0x7FFE0000u);
}

TEST(System, SoundsGoToTheInstalledSink)
{
    vl::sys::SoundRequest resource;
    resource.kind = vl::sys::SoundRequest::Kind::Resource;
    resource.resourceId = 74;
    resource.flags = SND_RESOURCE | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT;
    EXPECT_FALSE(vl::sys::PlaySoundRequest(resource));   // nobody listens yet
    // A beep succeeds even without a sink, while a sound request reports whether a sink took it.
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));

    std::vector<vl::sys::SoundRequest> heard;
    vl::sys::SetSoundSink([&](const vl::sys::SoundRequest& r) { heard.push_back(r); });
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_TRUE(vl::sys::PlaySoundRequest(resource));
    vl::sys::SetSoundSink(nullptr);
    EXPECT_FALSE(vl::sys::PlaySoundRequest(resource));

    // Two entries show that the calls before the sink was set and after it was cleared left no
    // trace. The check must stop the test, because the lines below index the vector.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, vl::sys::SoundRequest::Kind::Beep);
    EXPECT_EQ(heard[0].beepType, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(heard[1].kind, vl::sys::SoundRequest::Kind::Resource);
    EXPECT_EQ(heard[1].resourceId, 74u);
    EXPECT_EQ(heard[1].flags, resource.flags);
}

TEST(System, StreamDevicesAreAbsentUnlessInjected)
{
    EXPECT_EQ(CreateFile(L"LID1:", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, 0, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateFile(L"\\Windows\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

    std::vector<DWORD> codes;
    vl::sys::InjectDevice(L"EFI1:", [&](DWORD code, const void*, DWORD inSize, void* out, DWORD outSize,
                                        DWORD* returned) -> BOOL {
        codes.push_back(code);
        // The reply is six DWORDs of 4 bytes, hence the 24 byte minimum before the copy.
        if (code != 3 || inSize != 0 || outSize < 24)
            return FALSE;
        DWORD answer[6] = {17, 0, 0, 0, 0, 0};
        std::memcpy(out, answer, sizeof answer);
        *returned = 1;
        return TRUE;
    });
    HANDLE h = CreateFile(L"efi1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_HIDDEN, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD out[6] = {};
    DWORD returned = 99;
    EXPECT_TRUE(DeviceIoControl(h, 3, nullptr, 0, out, sizeof out, &returned, nullptr));
    // The handler's own count comes through unchanged: 1, not the 24 bytes copied and not the
    // initial 99.
    EXPECT_EQ(returned, 1u);
    EXPECT_EQ(out[0], 17u);
    EXPECT_FALSE(DeviceIoControl(h, 0xC500D1, nullptr, 0, out, 8, &returned, nullptr));
    // The refused code is listed too, so that FALSE came from the handler and not from an earlier
    // check.
    EXPECT_EQ(codes, (std::vector<DWORD>{3, 0xC500D1}));
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);   // not a waitable object

    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(DeviceIoControl(h, 3, nullptr, 0, out, sizeof out, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    vl::sys::InjectDevice(L"EFI1:", nullptr);
    EXPECT_EQ(CreateFile(L"EFI1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
