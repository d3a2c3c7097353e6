// Receiver status records.
#include "G2Data.h"
#include "G2DataStatus.h"

#include "WinSync.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The other fields keep their reset values, which is why the test below can expect the GPS epoch
// as the time of an added file.
G2DataFile NamedFile(const wchar_t* name)
{
    G2DataFile file;
    file.m_Name = name;
    return file;
}

TEST(G2DataStatus, CurrentFileAndPendingName)
{
    G2DataFileList files;
    EXPECT_EQ(files.m_Columns, 15);
    files.AddFile(NamedFile(L"A.dat"));
    files.AddFile(NamedFile(L"B.dat"));
    EXPECT_EQ(files.GetAt(0)->m_Time, G2GpsEpoch());
    // With two entries, index 2 is one past the end: the answer is a null pointer that callers
    // have to check.
    EXPECT_EQ(files.GetAt(2), nullptr);
    CString current;
    files.SetCurrentFile(L"C.dat");   // not listed yet: pending
    files.GetCurrentFile(current);
    EXPECT_EQ(current, CString(L"C.dat"));
    files.AddFile(NamedFile(L"C.dat"));
    // Setting the name again once the entry exists ties it to entry 2 and empties the pending
    // name.
    files.SetCurrentFile(L"C.dat");
    EXPECT_EQ(files.m_PendingCurrentName, CString());
    EXPECT_EQ(files.GetAt(2)->m_Current, 1);
    files.GetCurrentFile(current);
    EXPECT_EQ(current, CString(L"C.dat"));
    // "b.dat" differs from the listed "B.dat" in case, so it matches no entry. Entry 2 loses its
    // mark, entry 1 gains none, and GetCurrentFile answers with the unlisted name.
    files.SetCurrentFile(L"b.dat");   // exact comparison
    EXPECT_EQ(files.GetAt(2)->m_Current, 0);
    EXPECT_EQ(files.GetAt(1)->m_Current, 0);
    files.GetCurrentFile(current);
    EXPECT_EQ(current, CString(L"b.dat"));

    // The -1 shows that a failed query leaves its argument alone.
    long long kb = -1;
    EXPECT_EQ(files.GetTotalSpace(kb), 0);
    EXPECT_EQ(kb, -1);
    // 2^40 does not fit in 32 bits, so a narrowing on the way in or out would show.
    files.SetTotalSpace(1LL << 40);
    EXPECT_EQ(files.GetTotalSpace(kb), 1);
    EXPECT_EQ(kb, 1LL << 40);
    files.SetFreeSpace(5);
    files.ClearFreeSpace();
    EXPECT_EQ(files.GetFreeSpace(kb), 0);
}

TEST(G2DataStatus, SizesWaitForTheSharedDataMutex)
{
    // The mutex is shared by name: another holder of "MutexForData" keeps
    // the list from writing until it lets go.
    G2DataFileList files;
    HANDLE other = CreateMutex(nullptr, FALSE, L"MutexForData");
    HANDLE held = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        // A mutex belongs to a thread and its owner can take it again, so the holder has to be a
        // second thread for the list to be blocked.
        WaitForSingleObject(other, INFINITE);
        SetEvent(held);
        WaitForSingleObject(release, 10000);
        ReleaseMutex(other);
    });
    // Without this wait the write below could get the mutex before the holder does.
    ASSERT_EQ(WaitForSingleObject(held, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    files.SetTotalSpace(100);   // gives up after 100 ms
    long long kb = 0;
    // The write that timed out is dropped, not queued: there is still no value to read.
    EXPECT_EQ(files.GetTotalSpace(kb), 0);
    SetEvent(release);
    // After the join the mutex has been released, so the next write cannot time out on this
    // holder.
    holder.join();
    files.SetTotalSpace(100);
    EXPECT_EQ(files.GetTotalSpace(kb), 1);
    EXPECT_EQ(kb, 100);
    CloseHandle(other);
    CloseHandle(held);
    CloseHandle(release);
}

TEST(G2DataStatus, CompassRangesWhileCollecting)
{
    G2DataTiltCompass compass;
    // If this sample counted, the maximum of the second axis would be 5 and not 2.
    compass.AddSample(5, 5, 5);   // not collecting: ignored
    compass.SetCollecting(1);
    compass.AddSample(10, -3, 7);
    compass.AddSample(4, 2, 9);
    compass.AddSample(6, -8, 1);
    int r[6] = {99, 99, 99, 99, 99, 99};
    EXPECT_EQ(compass.GetRanges(r[0], r[1], r[2], r[3], r[4], r[5]), 0);
    EXPECT_EQ(r[0], 99);
    compass.SetCollecting(0);
    EXPECT_EQ(compass.GetRanges(r[0], r[1], r[2], r[3], r[4], r[5]), 1);
    // Minimum and maximum for each axis in turn: 10, 4, 6 give 4 and 10; -3, 2, -8 give -8 and 2;
    // 7, 9, 1 give 1 and 9.
    const int expected[6] = {4, 10, -8, 2, 1, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r[i], expected[i]) << i;
    compass.Reset();
    compass.SetCollecting(1);
    // All values are negative, so a maximum that started from zero would stay at 0 instead of
    // becoming -1.
    compass.AddSample(-1, -1, -1);
    compass.SetCollecting(0);
    compass.GetRanges(r[0], r[1], r[2], r[3], r[4], r[5]);
    EXPECT_EQ(r[1], -1);   // the first sample after a reset sets the ranges
}

TEST(G2DataStatus, SmallLists)
{
    G2DataWiFiList wifi;
    wifi.AddNetwork(L"site");
    wifi.AddNetwork(L"office");
    // A name already in the list is not added again, so the count stays at 2 and index 2 is past
    // the end.
    wifi.AddNetwork(L"site");
    EXPECT_EQ(wifi.GetCount(), 2);
    EXPECT_EQ(wifi.GetNameAt(1), CString(L"office"));
    EXPECT_EQ(wifi.GetNameAt(2), CString());

    G2DataLBandConfig lband;
    EXPECT_EQ(lband.m_Value3, 7);
    EXPECT_EQ(lband.m_Value10, 2000);
    lband.AddBeam(L"AORE", 1545.5425, 1200, L"x");
    lband.m_ServiceActive = 1;
    // Reset goes back to starting values, not to zero throughout: the beams and the service flag
    // go, while m_Value3 is 7.
    lband.Reset();
    EXPECT_EQ(lband.GetBeamCount(), 0);
    EXPECT_EQ(lband.m_ServiceActive, 0);
    EXPECT_EQ(lband.m_Value3, 7);

    G2DataHardware hardware;
    hardware.m_GroupC[14] = L"serial";
    hardware.Clear();
    EXPECT_EQ(hardware.m_GroupC[14], CString());
}

} // namespace
