// The profile fields the receiver driver reads from "GNSS_Profiles", and
// the rate it found written back.
#include "GPSConfig.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

const char kProfilesXml[] = R"(<TSettings>
  <GNSS_Profiles>
    <Selected_Rover>1</Selected_Rover>
    <Selected_Reference>0</Selected_Reference>
    <Selected_Demo>-1</Selected_Demo>
    <Profile00>
      <Description>Base</Description>
      <Model>4194305</Model>
      <Mode>16</Mode>
      <PositionUpdateRate>2</PositionUpdateRate>
      <Port><Port>2</Port><Baud>38400</Baud><Parity>0</Parity><DataBits>8</DataBits><StopBits>1</StopBits>
        <Flow>0</Flow></Port>
      <Tilt><Enable>TRUE</Enable><Mode>1</Mode><TiltCompensated>TRUE</TiltCompensated></Tilt>
    </Profile00>
    <Profile01>
      <Description>Simulator (NMEA)</Description>
      <Mode>4</Mode>
      <Port><Port>5</Port><Baud>1</Baud><BluetoothAddress>0x0000000000AB</BluetoothAddress></Port>
      <Correction><Mode>3</Mode><Port>4</Port><Baud>19200</Baud><Message>7</Message><Network>2</Network></Correction>
      <NTRIP><CasterMountpoint>MOUNT1</CasterMountpoint><CasterFormat>5</CasterFormat><CasterNMEA>TRUE</CasterNMEA>
        <IPAddress>caster.example.org</IPAddress><Port>2102</Port><Username>rover</Username>
        <Password>s3cret</Password></NTRIP>
      <Internet><Mode>8</Mode><DataPort>3</DataPort></Internet>
      <Network><IPAddress>10.0.0.7</IPAddress><Port>9000</Port><Username>u7</Username><Password>p7</Password>
        <NMEA>TRUE</NMEA></Network>
      <GSM><APN>apn.example</APN><Username>gsmuser</Username><Password>gsmpass</Password></GSM>
      <Radio><Model>32</Model><Channel>10</Channel></Radio>
      <DepthSounder><AutoConnect>TRUE</AutoConnect><Port>6</Port><Baud>4800</Baud><Model>1</Model></DepthSounder>
    </Profile01>
  </GNSS_Profiles>
</TSettings>)";

// Each profile takes what it holds and the values of the one before for the
// rest; activating a kind takes its selected profile; a rate found is
// written into that profile's "Port" when the section is saved.
TEST(GpsConfigProfiles, DriverFieldsAndTheRateFound)
{
    TiXmlDocument document;
    document.Parse(kProfilesXml);
    ASSERT_FALSE(document.Error());
    CGPSConfig config;
    config.LoadProfilesXml(document.RootElement(), 1.0, nullptr);
    EXPECT_EQ(config.GetProfileCount(), 2);
    EXPECT_EQ(config.GetSelectedProfileName(4), CString(L"Simulator (NMEA)")) << "the stored selection names the rover";

    config.ActivateSelectedProfile(4);
    const structProfileG2* rover = config.GetActiveProfile();
    EXPECT_EQ(rover->Description, CString(L"Simulator (NMEA)"));
    EXPECT_EQ(rover->Model, 0x00400001u);   // from the profile before
    EXPECT_EQ(rover->Mode, 4);
    EXPECT_EQ(rover->PositionUpdateRate, 2);
    EXPECT_EQ(rover->Port.Port, 5);
    EXPECT_EQ(rover->Port.Baud, 1);
    EXPECT_EQ(rover->Port.BluetoothAddress, CString(L"0x0000000000AB"));
    EXPECT_EQ(rover->Correction.Mode, 3);
    EXPECT_EQ(rover->Correction.Baud, 19200);
    EXPECT_EQ(rover->Correction.Message, 7);
    EXPECT_EQ(rover->Correction.Network, 2);
    EXPECT_EQ(rover->NTRIP.CasterMountpoint, CString(L"MOUNT1"));
    EXPECT_EQ(rover->NTRIP.CasterFormat, 5);
    EXPECT_EQ(rover->NTRIP.CasterNMEA, 1);
    // Where the link's services are.
    const structProfileG2::InternetLink& net = rover->Internet;
    EXPECT_EQ(net.Kind, 8);
    EXPECT_EQ(net.DataPort, 3);
    EXPECT_EQ(net.CasterHost, CString(L"caster.example.org"));
    EXPECT_EQ(net.CasterPort, 2102);
    EXPECT_EQ(net.CasterUser, CString(L"rover"));
    EXPECT_EQ(net.CasterPassword, CString(L"s3cret"));
    EXPECT_EQ(net.NetworkHost, CString(L"10.0.0.7"));
    EXPECT_EQ(net.NetworkPort, 9000);
    EXPECT_EQ(net.NetworkUser, CString(L"u7"));
    EXPECT_EQ(net.NetworkPassword, CString(L"p7"));
    EXPECT_EQ(net.SendGga, 1);
    EXPECT_EQ(net.Apn, CString(L"apn.example"));
    EXPECT_EQ(net.ApnUser, CString(L"gsmuser"));
    EXPECT_EQ(net.ApnPassword, CString(L"gsmpass"));
    EXPECT_EQ(rover->Radio.Model, 32);
    EXPECT_EQ(rover->Radio.Channel, 10);
    EXPECT_EQ(rover->Tilt.Enable, 1);
    EXPECT_EQ(rover->Tilt.TiltCompensated, 1);
    EXPECT_EQ(config.m_ActiveSounder.Enabled, 1);
    EXPECT_EQ(config.m_ActiveSounder.Port.Port, 6);
    EXPECT_EQ(config.m_ActiveSounder.Kind, 1);

    config.StoreActiveBaud(9600);
    TiXmlDocument saved;
    saved.LinkEndChild(new TiXmlElement("TSettings"));
    ASSERT_EQ(config.SaveProfilesXml(saved.RootElement()), 1);
    const TiXmlElement* section = saved.RootElement()->FirstChildElement("GNSS_Profiles");
    ASSERT_NE(section, nullptr);
    EXPECT_STREQ(section->FirstChildElement("Profile01")->FirstChildElement("Port")->FirstChildElement("Baud")->GetText(),
                 "9600");
    EXPECT_STREQ(section->FirstChildElement("Profile00")->FirstChildElement("Port")->FirstChildElement("Baud")->GetText(),
                 "38400");
    EXPECT_STREQ(section->FirstChildElement("Selected_Rover")->GetText(), "1");

    // The reference kind takes profile 0; a kind with no stored profile
    // keeps the active one, marked with the kind.
    config.ActivateSelectedProfile(16);
    EXPECT_EQ(config.GetActiveProfile()->Port.Baud, 38400);
    config.ActivateSelectedProfile(32);
    EXPECT_EQ(config.GetActiveProfile()->Mode, 32);
}

} // namespace
