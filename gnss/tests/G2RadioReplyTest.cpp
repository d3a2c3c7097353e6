// The radio and modem reply parsers on single frames: what each family's
// replies store and which verdict they give, frames whose lengths do not
// fit, and the relayed Satel replies that arrive in pieces.
#include "GnssTestSupport.h"

#include <cstring>

namespace {

// A driver whose awaited command and radio family a test sets.
class ReplyDriver : public G2Base {
public:
    void Await(int radioType, const std::string& command)
    {
        m_RadioType = radioType;
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        std::memcpy(m_LastCommand, command.data(), command.size());
        m_LastCommandLength = static_cast<int>(command.size());
    }
    // 1 taken with the verdict, 0 not taken.
    int Radio(const std::string& frame, int& verdict)
    {
        verdict = VERDICT_NO_REPLY;
        return ParseRadioReply(frame.data(), static_cast<int>(frame.size()), verdict);
    }
    int Modem(const std::string& frame, int& verdict)
    {
        verdict = VERDICT_NO_REPLY;
        return ParseGsmModuleReply(frame.data(), static_cast<int>(frame.size()), verdict);
    }
    int Text(const std::string& frame, int& verdict)
    {
        verdict = VERDICT_NO_REPLY;
        return ParseNtripReply(frame.data(), static_cast<int>(frame.size()), verdict);
    }
    void SetModemOpen(int open) { m_ModemOpen = open; }
};

std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

class RadioReplyTest : public ::testing::Test {
protected:
    void TearDown() override { driver.StopThreads(); }
    G2DataRadioConfig& Rc() { return driver.GetRadioConfig(); }
    ReplyDriver driver;
    int verdict = 0;
};

// Pacific Crest replies, as a table: the taken flag and verdict, and what
// the record holds afterwards.
TEST_F(RadioReplyTest, PacificCrestReplies)
{
    struct Case {
        int type;
        std::string frame;
        int taken;
        int verdict;
    };
    const Case cases[] = {
        {G2Base::RADIO_PACCREST, B({1, 0x88, 3}), 1, 0},
        {G2Base::RADIO_PACCREST, B({1, 0x8C, 5}), 1, 0},
        {G2Base::RADIO_PACCREST, B({1, 0x87, 0}), 1, 0},
        {G2Base::RADIO_PACCREST, B({1, 0x87, 1}), 1, 1},
        {G2Base::RADIO_PACCREST, B({2, 0x87, 0}), 0, 2},
        {G2Base::RADIO_PACCREST, B({1, 0x87}), 0, 2},           // no status byte
        {G2Base::RADIO_PACCREST, B({1, 0xB4, 9}), 0, 2},        // extended replies only
        {G2Base::RADIO_PACCREST_EXT, B({1, 0xB3, 0, 2, 0, 5, 0, 10}), 1, 0},
        {G2Base::RADIO_PACCREST_EXT, B({1, 0xB3, 0, 2, 0, 5}), 0, 2},   // cut short
        {G2Base::RADIO_PACCREST_EXT, B({1, 0xB4, 12}), 1, 0},
        {G2Base::RADIO_PACCREST_EXT, B({1, 0xB8, 0, 0x1A, 0x1D}), 0, 2}, // frequency cut short
        {G2Base::RADIO_PACCREST_EXT, B({1, 0xF0, 0}), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.frame));
        driver.Await(c.type, B({1, 0x38, 4, 0}));
        EXPECT_EQ(driver.Radio(c.frame, verdict), c.taken);
        EXPECT_EQ(verdict, c.verdict);
    }
    EXPECT_EQ(Rc().GetSelectedProtocolName(), CString(L"Auto-repeater"));
    EXPECT_EQ(Rc().m_Scrambler, 1);
    EXPECT_EQ(Rc().m_FirmwareValue, CString(L"2.05.10"));
    EXPECT_EQ(Rc().m_ModelValue, CString(L"Unknown"));
    EXPECT_EQ(Rc().m_Channels.GetCount(), 0);
}

// Satel text: "0" channels rejects and stores 0; "SL@E?" answered 0,1,2
// adds three protocols; a frequency with fewer than nine characters before
// " MHz" is read from the reply's start; a reply naming no unit is not taken.
TEST_F(RadioReplyTest, SatelReplies)
{
    driver.Await(G2Base::RADIO_SATEL, "SL$C?\r\n");
    EXPECT_EQ(driver.Radio("0\r\n", verdict), 1);
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(Rc().m_StartInt, 0);
    // A count beyond an int is no count.
    driver.Await(G2Base::RADIO_SATEL, "SL$C?\r\n");
    EXPECT_EQ(driver.Radio("4294967301\r\n", verdict), 1);
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(Rc().m_StartInt, 0);
    driver.Await(G2Base::RADIO_SATEL, "SL@E?\r\n");
    EXPECT_EQ(driver.Radio("0,1,2\r\n", verdict), 1);
    EXPECT_EQ(Rc().m_Protocols.GetCount(), 3);
    driver.Await(G2Base::RADIO_SATEL, "SL&F?\r\n");
    EXPECT_EQ(driver.Radio("438.1 MHz\r\n", verdict), 1);
    EXPECT_DOUBLE_EQ(Rc().m_StartValue, 438100000.0);
    EXPECT_EQ(driver.Radio("438.1\r\n", verdict), 0);
    EXPECT_EQ(driver.Radio(" MHz", verdict), 0);
    // The channel spacing; one whose hertz lie beyond an int selects none.
    driver.Await(G2Base::RADIO_SATEL, "SL&W?\r\n");
    EXPECT_EQ(driver.Radio("12.5 kHz\r\n", verdict), 1);
    EXPECT_EQ(Rc().m_ChannelSpacings.GetSelectedValue(-1), 12500);
    EXPECT_EQ(driver.Radio("4294979.796 kHz\r\n", verdict), 1);
    EXPECT_EQ(Rc().m_ChannelSpacings.GetSelectedValue(-1), -1);
    EXPECT_EQ(Rc().m_Title, CString(L"SATEL"));
}

// Relayed Satel: a piece that matches nothing waits and is put before the
// next one; a frame without "#PASS" is not taken and leaves it waiting.
TEST_F(RadioReplyTest, RelayedSatelJoinsPieces)
{
    driver.Await(G2Base::RADIO_SATEL_RELAYED, "$PASHS,\"SL&F?\"\r\n");
    EXPECT_EQ(driver.Radio("#PASS;x,438.1*1A", verdict), 0);
    EXPECT_EQ(driver.Radio("$GPGGA,1,2*00", verdict), 0);
    EXPECT_EQ(driver.Radio("#PASS;x,2500 MHz\\x0D\\\\*2B", verdict), 1);
    EXPECT_EQ(verdict, 0);
    EXPECT_DOUBLE_EQ(driver.GetRadioState().Frequency, 438125000.0);
    // The pending text was emptied by the verdict.
    EXPECT_EQ(driver.Radio("#PASS;x, MHz*00", verdict), 0);
    EXPECT_EQ(driver.Radio("#PASS;x,OK*00", verdict), 1);
    // A power beyond an int leaves the power read before.
    driver.Await(G2Base::RADIO_SATEL_RELAYED, "$PASHS,\"SL@P?\"\r\n");
    EXPECT_EQ(driver.Radio("#PASS;x,500 mW*00", verdict), 1);
    EXPECT_EQ(driver.GetRadioState().CurrentPower, 500);
    driver.Await(G2Base::RADIO_SATEL_RELAYED, "$PASHS,\"SL@P?\"\r\n");
    driver.Radio("#PASS;x,9e99 mW*00", verdict);
    EXPECT_EQ(driver.GetRadioState().CurrentPower, 500);
}

// Tervane: "@00" acknowledges except for "state temp"; the power-list rule;
// a hopping base outside 1 to 5 and an unknown family send nothing.
TEST_F(RadioReplyTest, TervaneRepliesAndPowerLists)
{
    driver.Await(G2Base::RADIO_TERVANE1, "state temp\r\n");
    EXPECT_EQ(driver.Radio("@00", verdict), 0);
    EXPECT_EQ(driver.Radio("30.5C", verdict), 1);
    driver.Await(G2Base::RADIO_TERVANE1, "link pwrw 30\r\n");
    EXPECT_EQ(driver.Radio("@03", verdict), 1);
    EXPECT_EQ(verdict, 1);

    struct Case {
        int minimum, maximum;
        std::vector<int> values;
    };
    const Case cases[] = {
        {30, 2000, {100, 250, 500, 1000, 2000}},
        {100, 15000, {100, 3080, 6060, 9040, 15000}},
        {320, 35000, {500, 1000, 5000, 10000, 15000, 20000, 35000}},
    };
    for (const Case& c : cases) {
        G2DataRadioConfig config;
        G2Base::FillTervanePowers(config, c.minimum, c.maximum);
        std::vector<int> values;
        for (int i = 0; i < config.m_Powers.GetCount(); ++i)
            values.push_back(config.m_Powers.GetAt(i)->m_Value);
        EXPECT_EQ(values, c.values);
    }
    G2DataRadioConfig config;
    G2Base::FillTervanePowers(config, 100, 15000);
    EXPECT_EQ(config.m_Powers.GetAt(1)->m_Name, CString(L"3080 mW"));

    EXPECT_EQ(driver.ConfigureInternalRadio(G2Base::RADIO_HOPPING, nullptr, 1, 6, 0, nullptr), 0);
    EXPECT_EQ(driver.ReadRadioSettings(12345), 0);
    EXPECT_EQ(driver.GetRadioType(), 1);
}

// Caret replies: the data must lie inside the frame its length byte names;
// the battery; a 51 reply is taken without a verdict.
TEST_F(RadioReplyTest, CaretReplies)
{
    driver.Await(1, B({0x5E, 5, 0xFA, 0, 0}));
    EXPECT_EQ(driver.Modem(B({0x5E, 5, 0xFA, 2, 0x01, 0x2C, 0}), verdict), 1);
    EXPECT_EQ(driver.GetHardware().m_GroupB[3], CString(L"3.73V"));
    EXPECT_EQ(driver.Modem(B({0x5E, 5, 0xFA, 9, 0x01, 0x2C, 0}), verdict), 0);   // length beyond the frame
    driver.Await(1, B({0x5E, 67, 0xBC, 1, 3, 0}));
    EXPECT_EQ(driver.Modem(B({0x5E, 66, 0xBD, 1, 0, 0}), verdict), 0);          // another id
    EXPECT_EQ(driver.Modem(B({0x5E, 67, 0xBC, 1, 1, 0}), verdict), 1);
    EXPECT_EQ(verdict, 1);
    driver.Await(1, B({0x5E, 50, 0xCD, 0, 0}));
    EXPECT_EQ(driver.Modem(B({0x5E, 51, 0xCC, 3, 'S', 'T', 'R', 0}), verdict), 1);
    EXPECT_EQ(verdict, 2);
}

// "ARDENO," replies: ",OK" only while no open is pending; a CSQ of 99 is a
// refusal; the dollar packet's echo acknowledges it.
TEST_F(RadioReplyTest, ModemTextReplies)
{
    driver.Await(1, "ARDENO,CSQ\r\n");
    EXPECT_EQ(driver.Text("ARDENO,CSQ,99", verdict), 1);
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(driver.Text("ARDENO,CSQ,12", verdict), 1);
    EXPECT_EQ(verdict, 0);
    driver.Await(1, "ARDENO,OPEN\r\n");
    driver.SetModemOpen(1);
    EXPECT_EQ(driver.Text("ARDENO,OPEN,OK", verdict), 0);
    EXPECT_EQ(driver.Text("ENDSOURCETABLE", verdict), 1);
    driver.SetModemOpen(0);
    EXPECT_EQ(driver.Text("ARDENO,OPEN,OK", verdict), 1);
    const std::string packet = B({'$', '5', 0xCA, 1, 0, 2, 0x24 ^ 0x35 ^ 0xCA ^ 1 ^ 2});
    driver.Await(1, packet);
    EXPECT_EQ(driver.Text("xx" + packet.substr(0, 3), verdict), 1);
    EXPECT_EQ(driver.Text("$5", verdict), 0);
    EXPECT_EQ(G2Base::IsModemFieldText(L"internet.example"), 1);
    EXPECT_EQ(G2Base::IsModemFieldText(L"a b"), 0);
    EXPECT_EQ(G2Base::IsModemFieldText(L"a b", true), 1);
}

} // namespace
