// The radio and mobile configuration records.
#include "G2DataRadioConfig.h"

#include <gtest/gtest.h>

namespace {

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
