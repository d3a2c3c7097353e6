// Receiver status records and the radio and mobile configuration records.
#include "G2Data.h"
#include "G2DataRadioConfig.h"
#include "G2DataStatus.h"

#include "WinSync.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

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
    EXPECT_EQ(files.GetAt(2), nullptr);
    CString current;
    files.SetCurrentFile(L"C.dat");   // not listed yet: pending
    files.GetCurrentFile(current);
    EXPECT_EQ(current, CString(L"C.dat"));
    files.AddFile(NamedFile(L"C.dat"));
    files.SetCurrentFile(L"C.dat");
    EXPECT_EQ(files.m_PendingCurrentName, CString());
    EXPECT_EQ(files.GetAt(2)->m_Current, 1);
    files.GetCurrentFile(current);
    EXPECT_EQ(current, CString(L"C.dat"));
    files.SetCurrentFile(L"b.dat");   // exact comparison
    EXPECT_EQ(files.GetAt(2)->m_Current, 0);
    EXPECT_EQ(files.GetAt(1)->m_Current, 0);
    files.GetCurrentFile(current);
    EXPECT_EQ(current, CString(L"b.dat"));

    long long kb = -1;
    EXPECT_EQ(files.GetTotalSpace(kb), 0);
    EXPECT_EQ(kb, -1);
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
        WaitForSingleObject(other, INFINITE);
        SetEvent(held);
        WaitForSingleObject(release, 10000);
        ReleaseMutex(other);
    });
    ASSERT_EQ(WaitForSingleObject(held, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    files.SetTotalSpace(100);   // gives up after 100 ms
    long long kb = 0;
    EXPECT_EQ(files.GetTotalSpace(kb), 0);
    SetEvent(release);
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
    const int expected[6] = {4, 10, -8, 2, 1, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r[i], expected[i]) << i;
    compass.Reset();
    compass.SetCollecting(1);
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
    wifi.AddNetwork(L"site");
    EXPECT_EQ(wifi.GetCount(), 2);
    EXPECT_EQ(wifi.GetNameAt(1), CString(L"office"));
    EXPECT_EQ(wifi.GetNameAt(2), CString());

    G2DataLBandConfig lband;
    EXPECT_EQ(lband.m_Value3, 7);
    EXPECT_EQ(lband.m_Value10, 2000);
    lband.AddBeam(L"AORE", 1545.5425, 1200, L"x");
    lband.m_ServiceActive = 1;
    lband.Reset();
    EXPECT_EQ(lband.GetBeamCount(), 0);
    EXPECT_EQ(lband.m_ServiceActive, 0);
    EXPECT_EQ(lband.m_Value3, 7);

    G2DataHardware hardware;
    hardware.m_GroupC[14] = L"serial";
    hardware.Clear();
    EXPECT_EQ(hardware.m_GroupC[14], CString());
}

G2DataRadioPowerConfig Power(int value)
{
    G2DataRadioPowerConfig power;
    power.m_Value = value;
    return power;
}

TEST(G2DataRadioConfig, SelectionsOfTheOptionLists)
{
    G2DataRadioConfig radio;
    EXPECT_EQ(radio.m_Title, CString(L"Radio Setup"));

    // Nearest power; a tie takes the first.
    for (int value : {100, 500, 1000, 2000})
        radio.m_Powers.Add(Power(value));
    EXPECT_TRUE(radio.SelectNearestPower(700));
    EXPECT_EQ(radio.m_Powers.GetSelectedValue(0), 500);
    EXPECT_TRUE(radio.SelectNearestPower(750));
    EXPECT_EQ(radio.m_Powers.GetSelectedValue(0), 500);
    EXPECT_EQ(radio.m_Powers.GetAt(2)->m_Selected, 0);

    // A channel exactly 100 Hz away is not selected, 99.9 Hz away is.
    radio.AddChannel(1, L"Ch 1", 450000000.0, 0);
    radio.AddChannel(2, L"Ch 2", 450012500.0, 1);
    EXPECT_FALSE(radio.SelectChannelByFrequency(450000100.0));
    EXPECT_EQ(radio.GetSelectedChannel(), -1);
    EXPECT_EQ(radio.GetSelectedFrequency(), 0.0);
    EXPECT_TRUE(radio.SelectChannelByFrequency(450012599.9));
    EXPECT_EQ(radio.GetSelectedChannel(), 2);
    EXPECT_TRUE(radio.AnyChannelFlagged());
    EXPECT_EQ(radio.GetChannelFlag(2), 1);
    radio.RemoveChannelAt(1);
    EXPECT_EQ(radio.GetSelectedChannel(), 1);

    // A protocol value nobody has unselects them all.
    G2DataRadioConfig::AddValue(radio.m_Protocols, 3, L"Transparent");
    EXPECT_TRUE(radio.m_Protocols.SelectByValue(3));
    EXPECT_EQ(radio.GetSelectedProtocolName(), CString(L"Transparent"));
    EXPECT_FALSE(radio.m_Protocols.SelectByValue(5));
    EXPECT_EQ(radio.m_Protocols.GetSelectedValue(-1), -1);
    EXPECT_EQ(radio.GetSelectedProtocolName(), CString());
    EXPECT_EQ(radio.GetSelectedSensitivity(), nullptr);

    // A reset keeps the devices, bands, regions and the matrix.
    G2DataRadioDeviceConfig device;
    device.m_Name = L"Internal UHF";
    radio.m_Devices.Add(device);
    EXPECT_TRUE(radio.SelectDeviceByName(L"Internal UHF"));
    radio.AddCfgMatrix(3, 1, 1, 9, 1, 4, 5, 6);
    radio.SetModel(L"Model", L"X1");
    radio.m_Title = L"Other";
    radio.Reset();
    EXPECT_EQ(radio.m_Devices.GetCount(), 1);
    EXPECT_EQ(radio.GetSelectedDevice(), 0);
    EXPECT_TRUE(radio.HasCfgMatrix());
    EXPECT_EQ(radio.m_Powers.GetCount(), 0);
    EXPECT_EQ(radio.m_Channels.GetCount(), 0);
    EXPECT_EQ(radio.m_ModelValid, 0);
    EXPECT_EQ(radio.m_Title, CString(L"Radio Setup"));
}

TEST(G2DataRadioConfig, ConfigurationMatrix)
{
    G2DataRadioConfig radio;
    int a = -1, b = -1, c = -1;
    radio.GetProperties(3, a, b, c);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
    radio.AddCfgMatrix(3, 10, 1, 20, 1, 7, 8, 9);
    radio.AddCfgMatrix(3, 11, 1, 21, 0, 1, 2, 3);
    radio.AddCfgMatrix(4, 10, 0, 20, 1, 0, 0, 0);
    EXPECT_TRUE(radio.IsProtocolAllowed(3));
    EXPECT_FALSE(radio.IsProtocolAllowed(4));
    EXPECT_TRUE(radio.IsSecondKeyAllowed(3, 11));
    EXPECT_FALSE(radio.IsSecondKeyEnabled(3, 11));
    EXPECT_TRUE(radio.IsSecondKeyEnabled(3, 10));
    EXPECT_TRUE(radio.IsThirdKeyAllowed(3, 10, 20));
    EXPECT_FALSE(radio.IsThirdKeyAllowed(3, 11, 21));
    radio.GetProperties(3, a, b, c);   // the last row of the protocol
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 3);
    radio.RemoveAllCfgMatrix();
    EXPECT_FALSE(radio.HasCfgMatrix());

    G2DataMobileConfig mobile;
    G2DataMobileDeviceConfig modem;
    modem.m_Name = L"Modem";
    mobile.m_Devices.Add(modem);
    EXPECT_FALSE(mobile.SelectDeviceByName(L"modem"));
    EXPECT_EQ(mobile.GetSelectedDevice(), -1);
    EXPECT_TRUE(mobile.SelectDeviceByIndex(0));
    EXPECT_EQ(mobile.GetSelectedDevice(), 0);
}

} // namespace
