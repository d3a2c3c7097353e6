// Radio modems on the receiver's port: reading a radio's settings into the
// radio configuration record, writing the user's choices back, the built-in
// radios of some receivers, and the reply parser of every radio family.
//
// Each routine borrows the port: it saves the port's framing, sets parse
// mode 1 (every frame goes to ParseRadioReply) and the family code, runs the
// family's exchange through SendCommand and puts everything back. A reply
// is only read where its bytes are: lengths, offsets and the text before a
// unit are checked against the frame that arrived.
#include "G2Base.h"

#include "GnssServices.h"
#include "LoadStr.h"
#include "WinSync.h"
#include "WinNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>

namespace {

// The text loaded under this id serves as a format string with the channel number as its one int
// argument, so a translated text needs exactly one matching placeholder.
enum : UINT { IDS_SCANNING_CHANNEL = 64480 };

// Shown when a Satel radio does not acknowledge "SL&F=", whether it refuses the value or never
// answers.
constexpr wchar_t kFrequencyError[] =
    L"An invalid frequency has been entered. Consult the radio specifications for a valid frequency range.";
constexpr wchar_t kPowerError[] =
    L"An invalid power value has been selected. Consult the radio specifications for a valid power value.";

// Satel commands never need more than this many channel queries; a larger
// count from the radio is not believed.
constexpr int kMaxSatelChannels = 100;
// The channel scan of the first Tervane set.
constexpr int kMaxScanChannels = 9601;

// Plain, case-sensitive substring test. The reply parsers use it on the last command, so where one
// command text contains another ("link map" contains "map") the order of the tests decides which
// branch takes the reply.
bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

CString Wide(const std::string& text)
{
    return CString::FromLatin1(text);
}

// Drops CR and LF anywhere in the text, not just at its end, so a reply of several lines is joined
// without a separator: "A\r\nB\r\n" becomes "AB".
std::string WithoutLineEnds(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n')
            out.push_back(c);
    return out;
}

// The search restarts from the beginning after each erase, so a match formed by the joining of two
// remains is removed as well. The part must not be empty: an empty one is found at position 0 each
// time and the loop would not end.
void RemoveAll(std::string& text, const char* part)
{
    const std::size_t n = std::strlen(part);
    for (std::size_t at; (at = text.find(part)) != std::string::npos;)
        text.erase(at, n);
}

// The first number in the text (a sign directly before its digits counts);
// false when the text holds no digit.
bool FirstNumber(const std::string& text, long& out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            // Only a minus directly before the first digit is taken along: "CH -12" gives -12,
            // while "- 12" gives 12. What follows the digits is ignored, so "25,3" gives 25.
            const std::size_t start = i > 0 && text[i - 1] == '-' ? i - 1 : i;
            out = std::strtol(text.c_str() + start, nullptr, 10);
            return true;
        }
    }
    return false;
}

// The first real number in the text, as FirstNumber.
bool FirstReal(const std::string& text, double& out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            const std::size_t start = i > 0 && text[i - 1] == '-' ? i - 1 : i;
            const double value = std::strtod(text.c_str() + start, nullptr);
            // A digit run too large for a double comes back from strtod as infinity. It is
            // rejected before the assignment, so the caller's value stays as it was.
            if (!std::isfinite(value))
                return false;
            out = value;
            return true;
        }
    }
    return false;
}

// The fallback covers both a text without digits and a number that NarrowToInt will not convert.
// Callers pass -1 where the result selects a list entry and 0 where it is stored as a setting.
int NumberOr(const std::string& text, int none)
{
    long value = 0;
    int number = none;
    return FirstNumber(text, value) && vl::num::NarrowToInt(value, number) ? number : none;
}

// The `count` characters before the unit (fewer when the reply starts
// closer to it) as a number; false without the unit or a number there.
bool NumberBeforeUnit(const std::string& text, const char* unit, std::size_t count, double& out)
{
    // With the unit " MHz" and a count of 9, "TX 438.12500 MHz" has the unit at 12, so the window
    // starts at 3 and holds "438.12500". Blanks at the front of the window are skipped by strtod,
    // but any other text there makes the call fail, so the count has to suit the width of the
    // number expected.
    const std::size_t at = text.find(unit);
    if (at == std::string::npos)
        return false;
    const std::size_t start = at > count ? at - count : 0;
    const std::string part = text.substr(start, at - start);
    char* end = nullptr;
    const double value = std::strtod(part.c_str(), &end);
    if (end == part.c_str() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// The arguments must match the format exactly, as with printf, and a literal percent sign is
// written twice. Output beyond 159 characters is cut off, which the short radio commands built
// here do not reach.
template <class... A>
std::string Line(const char* format, A... values)
{
    char line[160];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

CString Formatted(const wchar_t* format, int a)
{
    CString text;
    text.Format(format, a);
    return text;
}

// A Pacific Crest command: 01, the code, the data, and the complement of the
// 8-bit sum of code and data.
std::string PacCrest(std::initializer_list<int> codeAndData)
{
    // The leading 01 stays out of the sum. For {0x03, 5} the sum is 0x08 and its complement 0xF7,
    // so the bytes are 01 03 05 F7. Values are cut to their low eight bits both in the data and in
    // the sum, which keeps the two consistent.
    std::string bytes(1, '\x01');
    unsigned sum = 0;
    for (int b : codeAndData) {
        bytes.push_back(static_cast<char>(b & 0xFF));
        sum += static_cast<unsigned>(b & 0xFF);
    }
    bytes.push_back(static_cast<char>(~sum & 0xFF));
    return bytes;
}

// Builds a 55 AA command: the header, the given bytes and the low byte of their sum, with the
// header left out of the sum. The caller supplies the length byte first, counting the payload
// after it: {0x03, 0x24, 0x00, 0x00} has three payload bytes, sums to 0x27 and becomes 55 AA 03 24
// 00 00 27.
std::string AddSum55AA(std::initializer_list<int> lengthAndPayload)
{
    std::string bytes = "\x55\xAA";
    unsigned sum = 0;
    for (int b : lengthAndPayload) {
        bytes.push_back(static_cast<char>(b & 0xFF));
        sum += static_cast<unsigned>(b & 0xFF);
    }
    bytes.push_back(static_cast<char>(sum & 0xFF));
    return bytes;
}

// Appends in the order given and does not empty the list first; a caller that refills a list has
// to clear it itself or the entries pile up.
void AddValues(G2DataOptionList<G2DataRadioValueConfig>& list, std::initializer_list<std::pair<int, const wchar_t*>> values)
{
    for (const auto& v : values)
        G2DataRadioConfig::AddValue(list, v.first, v.second);
}

// The pending piece of a relayed Satel reply, one for the process.
std::mutex& PendingLock()
{
    static std::mutex lock;
    return lock;
}
// The reference leads to shared text, so it may be read or changed only while PendingLock is held.
std::string& PendingPiece()
{
    static std::string piece;
    return piece;
}

// The shifts put the bytes together independently of the machine's own byte order, and memcpy then
// reads the bits as a float without an aliasing cast. The caller guarantees four readable bytes
// and has to deal with bit patterns that are NaN or infinity.
float BigEndianFloat(const BYTE* bytes)
{
    const DWORD bits = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | DWORD(bytes[3]);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The reverse of BigEndianFloat; the output needs room for four bytes.
void PutBigEndianFloat(float value, BYTE* out)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out[0] = BYTE(bits >> 24);
    out[1] = BYTE(bits >> 16);
    out[2] = BYTE(bits >> 8);
    out[3] = BYTE(bits);
}

} // namespace

// ---- The borrowed port ------------------------------------------------------

G2Base::PortState G2Base::SavePortState(int parseMode)
{
    PortState state;
    // The port's present values are read before anything is changed, since RestorePortState has
    // nothing else to go back to. Inactivity notices are then switched off for the time of the
    // exchange, where long silent pauses are part of the procedure.
    state.Inactivity = m_Port.InactivityNotices.load();
    state.FrameMode = m_Port.GetFrameMode();
    m_Port.GetTerminators(state.Terminators);
    m_Port.InactivityNotices = 0;
    m_ParseMode = parseMode;
    return state;
}

// The parse mode goes back to PARSE_DRIVER and not to a saved mode, so one borrowed exchange must
// not be nested inside another.
void G2Base::RestorePortState(const PortState& state)
{
    m_ParseMode = PARSE_DRIVER;
    m_Port.SetTerminators(state.Terminators);
    m_Port.SetFrameMode(state.FrameMode, 0);
    m_Port.InactivityNotices = state.Inactivity;
}

// Waits in slices of at most 250 ms, so that a cancel or a shutdown ends the wait early with
// false. With a text id the remaining seconds are shown on the wait dialog; with id 0 the wait is
// silent.
bool G2Base::PauseWithProgress(DWORD milliseconds, UINT textId)
{
    const DWORD slice = 250;
    // No remaining time yields this number of seconds, so the first pass through the loop shows
    // the text.
    DWORD shownSecond = 0xFFFFFFFF;
    for (DWORD waited = 0; waited < milliseconds;) {
        if (m_bCancel.load() == 1 || WaitForSingleObject(m_hShutdown, 0) == WAIT_OBJECT_0)
            return false;
        const DWORD left = milliseconds - waited;
        // Seconds are rounded up, and the text changes only when that number does: 2000, 1750,
        // 1500 and 1250 ms left all show 2, and 1000 ms left shows 1.
        if (textId != 0 && (left + 999) / 1000 != shownSecond) {
            shownSecond = (left + 999) / 1000;
            GnssServices::Get().SetWaitStatus(Formatted(CLoadStr(textId), static_cast<int>(shownSecond)));
        }
        const DWORD step = left < slice ? left : slice;
        Pause(step);
        waited += step;
    }
    // The loop looks at the cancel flag before each slice, so a cancel during the last slice is
    // noticed here.
    return m_bCancel.load() != 1;
}

// The length goes in as 0 because the command is zero-terminated text. Binary commands go through
// SendBytes with an explicit count, as they can contain zero bytes. The result is a verdict to
// compare with VERDICT_ACK, not a truth value.
int G2Base::SendText(const char* text, int timeoutSeconds, bool secret)
{
    return SendCommand(text, 0, timeoutSeconds, 1, 1000, secret);
}

int G2Base::SendBytes(const void* bytes, int length, int timeoutSeconds)
{
    return SendCommand(bytes, length, timeoutSeconds, 1, 1000);
}

int G2Base::WithRadioPort(int type, const std::function<int()>& exchange)
{
    // The family code is set before the parse mode changes, because ParseRadioReply picks the
    // parser by it. On the way out the code is cleared first, so a frame arriving before the port
    // is restored finds no family and is left alone. The exchange must report failure by its
    // return value, since the restore is a plain statement after it.
    m_RadioType = type;
    const PortState saved = SavePortState(PARSE_RADIO);
    const int ok = exchange();
    m_RadioType = RADIO_NONE;
    RestorePortState(saved);
    return ok;
}

// Reduces the verdict to yes or no: a refusal and any other verdict that is not an acknowledgement
// both give false.
bool G2Base::BytesAck(const std::string& bytes, int timeoutSeconds)
{
    return SendBytes(bytes.data(), static_cast<int>(bytes.size()), timeoutSeconds) == VERDICT_ACK;
}

bool G2Base::PacCrestAck(std::initializer_list<int> codeAndData)
{
    return BytesAck(PacCrest(codeAndData));
}

bool G2Base::TextAck(const std::string& text, int timeoutSeconds)
{
    return SendText(text.c_str(), timeoutSeconds) == VERDICT_ACK;
}

// ---- Power lists ------------------------------------------------------------

void G2Base::FillTervanePowers(G2DataRadioConfig& config, int m, int M)
{
    auto& list = config.m_Powers;
    // The two limits pick a fixed list and are not themselves entries of it: limits of 30 and 2000
    // give 100, 250, 500, 1000 and 2000 mW, with no entry for 30.
    if ((m == 30 || m == 100) && (M == 1000 || M == 2000)) {
        AddValues(list, {{100, L"100 mW"}, {250, L"250 mW"}, {500, L"500 mW"}, {1000, L"1000 mW"}});
        if (M == 2000)
            G2DataRadioConfig::AddValue(list, 2000, L"2000 mW");
    } else if (m == 320 && M == 35000) {
        AddValues(list, {{500, L"500 mW"}, {1000, L"1 W"}, {5000, L"5 W"}, {10000, L"10 W"}, {15000, L"15 W"},
                         {20000, L"20 W"}, {35000, L"35 W"}});
    } else if (m == 10 && M == 1000) {
        AddValues(list, {{10, L"10 mW"}, {20, L"20 mW"}, {50, L"50 mW"}, {100, L"100 mW"}, {200, L"200 mW"},
                         {500, L"500 mW"}, {1000, L"1000 mW"}});
    } else if (m == 1000 && M == 10000) {
        AddValues(list, {{1000, L"1 W"}, {2000, L"2 W"}, {5000, L"5 W"}, {10000, L"10 W"}});
    } else {
        // Limits without a list of their own get four values in steps of a fifth of the range,
        // then the maximum itself. For 320 and 1000 the step is 136, giving 320, 456, 592, 728 and
        // 1000 mW. Adding the maximum directly keeps it exact even where the division has a
        // remainder.
        const int d = (M - m) / 5;
        for (int k = 0; k < 4; ++k)
            G2DataRadioConfig::AddValue(list, m + k * d, Formatted(L"%d mW", m + k * d));
        G2DataRadioConfig::AddValue(list, M, Formatted(L"%d mW", M));
    }
}

// ---- Reading and writing a radio --------------------------------------------

int G2Base::ReadRadioSettings(int type)
{
    // The record is emptied before the port is touched, so a radio that does not answer leaves no
    // settings of an earlier one behind; the title is set here so that it is present in that case
    // too.
    m_RadioConfig.Reset();
    switch (type) {
    case RADIO_PACCREST: case RADIO_PACCREST_EXT: m_RadioConfig.SetTitle(L"Pacific Crest"); break;
    case RADIO_SATEL: case RADIO_SATEL_ESCAPE: m_RadioConfig.SetTitle(L"SATEL"); break;
    case RADIO_TERVANE1: case RADIO_TERVANE2: case RADIO_TERVANE3: m_RadioConfig.SetTitle(L"Tervane"); break;
    case RADIO_55AA: m_RadioConfig.SetTitle(L"Ardeno"); break;
    default: break;
    }
    return WithRadioPort(type, [&] { return ReadRadioExchange(type); });
}

// Sends the queries of one family. The answers do not come back through the return values: the
// reply parser stores them in the radio configuration while a command waits, and the command
// reports just its verdict. m_StartInt and m_StartValue are overwritten by later replies, so a
// value needed afterwards has to be copied at once.
int G2Base::ReadRadioExchange(int type)
{
    G2DataRadioConfig& rc = m_RadioConfig;
    int ok = 0;
    switch (type) {
    case RADIO_PACCREST:
    case RADIO_PACCREST_EXT: {
        m_Port.SetFrameMode(1, 500);
        Pause(2000);
        SendBytes("+++", 3, 2);
        // If this first query fails, the other settings are not asked for, but the closing 0x1D
        // command is still sent.
        bool all = PacCrestAck({0x08});
        if (all && type == RADIO_PACCREST) {
            rc.m_Channels.RemoveAll();
            // The call stands before "&& all" so that a failed query does not stop the following
            // ones from being sent; the other way round, the short circuit would skip them.
            for (int code : {0x04, 0x0C, 0x2A, 0x59})
                all = PacCrestAck({code}) && all;
        } else if (all) {
            all = PacCrestAck({0x34}) && all;
            all = PacCrestAck({0x33}) && all;
            rc.m_Channels.RemoveAll();
            // The parser takes the channel number from the command just sent, so the channels are
            // asked for one at a time. A channel answered with a nonzero value is acknowledged but
            // not added, and so does not fail the read.
            for (int n = 1; n <= 32; ++n)
                all = PacCrestAck({0x38, n}) && all;
            // Code 0x04 has to come after the channel queries: for this type its reply selects a
            // channel in the list and does not build one.
            for (int code : {0x04, 0x36, 0x0C, 0x2A, 0x59, 0x06})
                all = PacCrestAck({code}) && all;
        }
        all = PacCrestAck({0x1D, 0x00}) && all;
        ok = all ? 1 : 0;
        break;
    }
    case RADIO_SATEL: {
        m_Port.SetFrameMode(1, 500);
        // The model is asked for first because the parser chooses the spacing and power lists by
        // it when the later replies arrive. Only the frequency and the power decide success; the
        // other queries may go unanswered.
        TextAck("SL%D?\r\n");
        TextAck("SL%V?\r\n");
        const bool frequency = TextAck("SL&F?\r\n");
        const bool power = TextAck("SL@P?\r\n");
        TextAck("SL&W?\r\n");
        TextAck("SL@S?\r\n");
        ok = frequency && power ? 1 : 0;
        break;
    }
    case RADIO_SATEL_ESCAPE: {
        SatelEscape();
        TextAck("SL%D?\r\n");
        TextAck("SL%V?\r\n");
        // Acknowledged only when the radio reports more than zero channels. Otherwise the radio is
        // treated as having a single frequency, which is then read instead of a channel list.
        bool channelsOrFrequency = TextAck("SL$C?\r\n");
        if (channelsOrFrequency) {
            // m_StartInt holds the count from the reply just parsed. It is copied before the loop
            // and limited, which also keeps the index within the two digits of the command: 0 to
            // 99.
            const int count = rc.m_StartInt < kMaxSatelChannels ? rc.m_StartInt : kMaxSatelChannels;
            for (int i = 0; i < count && m_bCancel.load() != 1; ++i)
                TextAck(Line("SL$L?%02d\r\n", i).c_str());
            // Its reply selects the current channel, so the list must have been filled by then.
            TextAck("SL$F?\r\n");
        } else {
            channelsOrFrequency = TextAck("SL&F?\r\n");
        }
        // The current protocol is asked for only once the list of protocols has arrived, as its
        // reply selects an entry in that list.
        if (TextAck("SL@E?\r\n"))
            TextAck("SL@S?\r\n");
        const bool power = TextAck("SL@P?\r\n");
        TextAck("SL&W?\r\n");
        TextAck("SL%F?\r\n");
        // Runs however the queries went, so the radio is not left in its command state after a
        // failed read.
        SatelExit();
        ok = power && channelsOrFrequency ? 1 : 0;
        break;
    }
    case RADIO_TERVANE1: {
        if (!TervaneEntry(type))
            break;
        TextAck("state temp\r\n");
        TextAck("info sw\r\n");
        if (TextAck("link pwrw\r\n")) {
            // Copied because the probing commands below also contain "link pwrw", and a number in
            // one of their replies would overwrite m_StartInt.
            const int current = rc.m_StartInt;
            // The first value accepted going up is the minimum and the first accepted going down
            // is the maximum. A radio that takes 100 to 2000 refuses 30 and accepts 100, then
            // refuses 35000 and 15000 and accepts 2000. The values set here stand where no probe
            // is accepted.
            int minimum = 30, maximum = 1000;
            for (int value : {30, 100, 320, 2000})
                if (TextAck(Line("link pwrw %d\r\n", value).c_str())) {
                    minimum = value;
                    break;
                }
            for (int value : {35000, 15000, 2000, 1000})
                if (TextAck(Line("link pwrw %d\r\n", value).c_str())) {
                    maximum = value;
                    break;
                }
            // Each accepted probe changed the radio's power, so the value read at the start is
            // written back.
            TextAck(Line("link pwrw %d\r\n", current).c_str());
            rc.m_Powers.RemoveAll();
            FillTervanePowers(rc, minimum, maximum);
            rc.SelectNearestPower(current);
        }
        // With a channel map the whole list comes from one command, after which the current
        // channel is selected in it. Without one the channels have to be tried one by one.
        if (TextAck("map\r\n")) {
            TextAck("link chan\r\n");
            TextAck("state freq\r\n");
        } else {
            TextAck("state freq\r\n");
            // The frequency in use before the scan identifies the current channel afterwards. It
            // is copied since each "state freq" reply in the loop overwrites m_StartValue.
            const double start = rc.m_StartValue;
            int remembered = 0;
            for (int n = 1; n <= kMaxScanChannels; ++n) {
                // Every channel shows on the wait dialog; a cancel makes the
                // next command fail and so ends the scan.
                GnssServices::Get().SetWaitStatus(Formatted(CLoadStr(IDS_SCANNING_CHANNEL), n));
                // The first channel not acknowledged ends the scan, so channels are taken to be
                // numbered from 1 without gaps.
                if (!TextAck(Line("link chan %d\r\n", n).c_str()))
                    break;
                if (TextAck("state freq\r\n")) {
                    rc.AddChannel(n, Formatted(L"%d", n), rc.m_StartValue, 0);
                    // An exact comparison works here because both numbers were parsed from the
                    // radio's own text in the same way. If several channels share the frequency,
                    // the last one stays selected.
                    if (rc.m_StartValue == start) {
                        rc.SelectChannel(n);
                        remembered = n;
                    }
                }
            }
            // The scan switches the radio from channel to channel; this puts it back on the one it
            // was using.
            if (remembered != 0)
                TextAck(Line("link chan %d\r\n", remembered).c_str());
        }
        for (const char* query : {"link prot\r\n", "link mod\r\n", "link scram\r\n", "link space\r\n", "link fec\r\n"})
            TextAck(query);
        // Success depends on the channel list alone; the queries for protocol, modulation,
        // scrambler, spacing and error correction may fail.
        ok = rc.m_Channels.GetCount() > 0 ? 1 : 0;
        SendText("datamode\r\n", 0);
        break;
    }
    case RADIO_TERVANE2: {
        if (!TervaneEntry(type))
            break;
        TextAck("state temp\r\n");
        TextAck("info sw\r\n");
        Pause(200);
        if (TextAck("link pwrw\r\n")) {
            const int current = rc.m_StartInt;
            // Asks for an extreme power and reads back what the radio made of it. If 30 is
            // accepted and the radio then reports 100, the limit is 100. If the command or the
            // reading back is not acknowledged, the value asked for stands.
            auto limit = [&](int value) {
                Pause(200);
                if (!TextAck(Line("link pwrw %d\r\n", value).c_str()))
                    return value;
                Pause(200);
                return TextAck("link pwrw\r\n") ? rc.m_StartInt : value;
            };
            const int minimum = limit(30);
            const int maximum = limit(35000);
            Pause(200);
            TextAck(Line("link pwrw %d\r\n", current).c_str());
            // The readings in limit left a limit value in m_StartInt; the power really in use is
            // put back into the record as well as into the radio.
            rc.m_StartInt = current;
            rc.m_Powers.RemoveAll();
            FillTervanePowers(rc, minimum, maximum);
            rc.SelectNearestPower(current);
        }
        // The map parser names each channel by the number of entries already present, so the list
        // has to be empty before the map arrives.
        rc.m_Channels.RemoveAll();
        Pause(200);
        if (TextAck("link map\r\n")) {
            Pause(200);
            TextAck("link chan\r\n");
        }
        Pause(200);
        TextAck("link prot\r\n");
        Pause(200);
        TextAck("link scram\r\n");
        // Once the radio has entered its command mode the read counts as successful; failed
        // queries only leave their part of the record empty.
        ok = 1;
        Pause(200);
        SendText("datamode\r\n", 0);
        break;
    }
    case RADIO_TERVANE3: {
        const bool entered = TervaneEntry(type);
        if (entered) {
            bool all = true;
            // All nine queries have to succeed for this set. "link map" stands before "link freq"
            // because the reply to the latter selects a channel, and that works only in a filled
            // list.
            for (const char* query : {"ati\r\n", "link pwrw\r\n", "link map\r\n", "link freq\r\n", "link space\r\n",
                                      "link prot\r\n", "link mod\r\n", "link scram\r\n", "link fec\r\n"})
                all = TextAck(query) && all;
            ok = all ? 1 : 0;
        }
        // Sent even when the entry failed, unlike for the other two sets, which leave the exchange
        // at that point.
        SendText("datamode\r\n", 0);
        break;
    }
    case RADIO_55AA: {
        m_Port.SetFrameMode(2048, 0);
        Pause(8000);
        // One reply carries the whole record: the parser adds channels 1 to 8 and selects the one
        // the radio reports.
        ok = BytesAck(AddSum55AA({0x03, 0x24, 0x00, 0x00})) ? 1 : 0;
        break;
    }
    default:
        break;
    }
    return ok;
}

int G2Base::WriteRadioSettings(int type)
{
    return WithRadioPort(type, [&] { return WriteRadioExchange(type); });
}

// Sends the choices held in the radio configuration. The selections are read once at the start,
// before any reply can change the lists. Where nothing is selected the protocol is -1 and power
// and spacing are 0; the first two Tervane sets skip the power command in that case.
int G2Base::WriteRadioExchange(int type)
{
    G2DataRadioConfig& rc = m_RadioConfig;
    const int protocol = rc.m_Protocols.GetSelectedValue(-1);
    const int channel = rc.GetSelectedChannel();
    const int power = rc.m_Powers.GetSelectedValue(0);
    const int spacing = rc.m_ChannelSpacings.GetSelectedValue(0);
    int ok = 0;
    switch (type) {
    case RADIO_PACCREST: {
        m_Port.SetFrameMode(1, 500);
        Pause(2000);
        SendBytes("+++", 3, 2);
        // A write command is answered with its code plus the top bit and a status byte, 0 meaning
        // accepted: 0x07 is answered by 0x87. Later commands are sent even after a refusal, and a
        // single refusal makes the whole write fail.
        bool all = PacCrestAck({0x07, protocol});
        Pause(2000);
        SendBytes("+++", 3, 2);
        all = PacCrestAck({0x03, channel}) && all;
        all = PacCrestAck({0x0B, rc.m_Scrambler}) && all;
        all = PacCrestAck({0x29, rc.m_Setting2A}) && all;
        all = PacCrestAck({0x58, rc.m_Setting59}) && all;
        all = PacCrestAck({0x1E}) && all;
        all = PacCrestAck({0x1D, 0x00}) && all;
        ok = all ? 1 : 0;
        break;
    }
    case RADIO_PACCREST_EXT: {
        m_Port.SetFrameMode(1, 500);
        Pause(2000);
        SendBytes("+++", 3, 2);
        bool all = PacCrestAck({0x07, protocol});
        all = PacCrestAck({0x03, channel}) && all;
        // The spacing is the radio's own code here, 1 for 12.5 kHz and 0 for 25 kHz, because the
        // list was filled with those codes. For the Satel radios the same field holds hertz.
        all = PacCrestAck({0x70, 0x04, spacing}) && all;
        all = PacCrestAck({0x0B, rc.m_Scrambler}) && all;
        all = PacCrestAck({0x29, rc.m_Setting2A}) && all;
        all = PacCrestAck({0x58, rc.m_Setting59}) && all;
        all = PacCrestAck({0x05, rc.m_LinkRates.GetSelectedValue(-1)}) && all;
        all = PacCrestAck({0x1E}) && all;
        all = PacCrestAck({0x1D, 0x00}) && all;
        ok = all ? 1 : 0;
        break;
    }
    case RADIO_SATEL: {
        m_Port.SetFrameMode(1, 500);
        // The record keeps hertz and the radio takes megahertz with five decimals: 438125000 is
        // sent as "SL&F=438.12500". A refusal ends the write before the power is touched.
        if (!TextAck(Line("SL&F=%.5lf\r\n", rc.m_StartValue / 1e6))) {
            GnssServices::Get().SetWaitError(kFrequencyError);
            break;
        }
        // A list that is empty was not filled by the read, so its setting is left out of the
        // write. The same test guards the spacing and the protocol below.
        if (rc.m_Powers.GetCount() > 0 && !TextAck(Line("SL@P=%d\r\n", power))) {
            GnssServices::Get().SetWaitError(kPowerError);
            break;
        }
        bool all = true;
        // The spacing goes out in units of 10 Hz: 12500 becomes "SL&W=1250".
        if (rc.m_ChannelSpacings.GetCount() > 0)
            all = TextAck(Line("SL&W=%d\r\n", spacing / 10)) && all;
        if (rc.m_Protocols.GetCount() > 0)
            all = TextAck(Line("SL@S=%d\r\n", protocol)) && all;
        all = TextAck("SL**>\r\n") && all;
        ok = all ? 1 : 0;
        break;
    }
    case RADIO_SATEL_ESCAPE: {
        SatelEscape();
        bool all = true;
        // An empty channel list means the radio was read as having a single frequency, so the
        // frequency is written; otherwise the selected channel is written and made current.
        if (rc.m_Channels.GetCount() == 0) {
            all = TextAck(Line("SL&F=%.5lf\r\n", rc.m_StartValue / 1e6));
            if (!all)
                GnssServices::Get().SetWaitError(kFrequencyError);
        } else {
            // For channel 3 at 438.125 MHz with 12500 Hz spacing this sends
            // "SL$L=I03,N3,F438.125000,W12.50,P0". Its verdict is not counted, so a refusal here
            // does not stop the channel from being selected.
            TextAck(Line("SL$L=I%02d,N%d,F%.6f,W%.2f,P0\r\n", channel, channel, rc.GetSelectedFrequency() / 1e6,
                     spacing / 1000.0));
            all = TextAck(Line("SL$D=%d\r\n", channel)) && all;
            all = TextAck(Line("SL$F=%d\r\n", channel)) && all;
            all = TextAck("SL$M=1\r\n") && all;
        }
        if (all) {
            // A refused power skips the remaining settings and the closing "SL**>", yet control
            // still reaches SatelExit.
            if (rc.m_Powers.GetCount() > 0 && !TextAck(Line("SL@P=%d\r\n", power))) {
                GnssServices::Get().SetWaitError(kPowerError);
                all = false;
            } else {
                if (rc.m_Protocols.GetCount() > 0)
                    all = TextAck(Line("SL@S=%d\r\n", protocol)) && all;
                if (rc.m_ChannelSpacings.GetCount() > 0)
                    all = TextAck(Line("SL&W=%d\r\n", spacing / 10)) && all;
                // Written only if the radio answered the query for this setting when it was read.
                if (rc.m_FecValid == 1)
                    all = TextAck(Line("SL%%F=%d\r\n", rc.m_Fec)) && all;
                all = TextAck("SL**>\r\n") && all;
            }
        }
        SatelExit();
        ok = all ? 1 : 0;
        break;
    }
    case RADIO_TERVANE1: {
        if (!TervaneEntry(type))
            break;
        TextAck("state temp\r\n");
        bool all = TextAck(Line("link chan %d\r\n", channel));
        all = TextAck(Line("link prot %d\r\n", protocol)) && all;
        all = TextAck(Line("link scram %d\r\n", rc.m_Scrambler)) && all;
        all = TextAck(Line("link fec %d\r\n", rc.m_Fec)) && all;
        // The radio takes a code where the record holds hertz. This table is the reverse of the
        // one in ParseTervaneReply (0 is 25000, 1 is 12500, 2 is 6250, 3 is 20000), and the two
        // must change together. Any other spacing sends no command.
        const char* space = spacing == 6250    ? "link space 2\r\n"
                            : spacing == 12500 ? "link space 1\r\n"
                            : spacing == 20000 ? "link space 3\r\n"
                            : spacing == 25000 ? "link space 0\r\n"
                                               : nullptr;
        if (space)
            all = TextAck(space) && all;
        if (power > 0)
            all = TextAck(Line("link pwrw %d\r\n", power)) && all;
        // Saving gets ten seconds to be acknowledged. It follows the settings so that it comes
        // after the last change, and it is sent even if one of them was refused.
        all = TextAck("save\r\n", 10) && all;
        SendText("datamode\r\n", 0);
        ok = all ? 1 : 0;
        break;
    }
    case RADIO_TERVANE2: {
        if (!TervaneEntry(type))
            break;
        TextAck("state temp\r\n");
        bool all = true;
        // Puts 200 ms before the command and gathers the verdicts in all, which it holds by
        // reference. This set is written without spacing or error correction; its reply parser
        // does not read those two either.
        auto paused = [&](const std::string& command, int timeout = -1) {
            Pause(200);
            all = TextAck(command, timeout) && all;
        };
        paused(Line("link chan %d\r\n", channel));
        paused(Line("link prot %d\r\n", protocol));
        paused(Line("link scram %d\r\n", rc.m_Scrambler));
        if (power > 0)
            paused(Line("link pwrw %d\r\n", power));
        paused("save\r\n", 10);
        Pause(200);
        SendText("datamode\r\n", 0);
        ok = all ? 1 : 0;
        break;
    }
    case RADIO_TERVANE3: {
        if (!TervaneEntry(type))
            break;
        bool all = TextAck(Line("link pwrw %d\r\n", power));
        // The channel number of this set is the frequency itself in hertz, as its map lines are
        // stored that way, so the selected number can be sent unchanged. The spacing is likewise
        // already the radio's code and needs no table.
        all = TextAck(Line("link freq %d\r\n", channel)) && all;
        all = TextAck(Line("link prot %d\r\n", protocol)) && all;
        all = TextAck(Line("link space %d\r\n", spacing)) && all;
        all = TextAck(Line("link mod %d\r\n", rc.m_Modulations.GetSelectedValue(-1))) && all;
        all = TextAck(Line("link scram %d\r\n", rc.m_Scrambler)) && all;
        all = TextAck(Line("link fec %d\r\n", rc.m_Fec)) && all;
        all = TextAck("save\r\n", 10) && all;
        SendText("datamode\r\n", 0);
        ok = all ? 1 : 0;
        break;
    }
    case RADIO_55AA: {
        m_Port.SetFrameMode(2048, 0);
        Pause(8000);
        // The radio has channels 1 to 8 only: another selection cannot be
        // sent, and the write says so rather than claiming success.
        if (channel >= 1 && channel <= 8) {
            // Channel 3 gives 55 AA 06 07 03 00 00 00 00 10: six payload bytes after the length,
            // and the sum 06 + 07 + 03 as the last byte.
            ok = BytesAck(AddSum55AA({0x06, 0x07, channel, 0, 0, 0, 0})) ? 1 : 0;
        }
        break;
    }
    default:
        break;
    }
    return ok;
}

void G2Base::SatelEscape()
{
    m_Port.SetFrameMode(1, 500);
    for (int round = 0; round < 2; ++round)
        for (DWORD pause : {100u, 100u, 1000u}) {
            WriteData("+", 1);
            Pause(pause);
        }
}

void G2Base::SatelExit()
{
    // A second of silence goes before the three minus signs, which keeps them apart from the
    // command sent last.
    Pause(1000);
    for (DWORD pause : {100u, 100u, 1000u}) {
        WriteData("-", 1);
        Pause(pause);
    }
}

// Tries up to eight times to bring the radio into its command mode and returns whether it
// acknowledged. The first set is sent "+++" after two seconds of quiet, with one "datamode" before
// the fifth attempt. The other two are sent "++++", with a "datamode" after each failed attempt.
bool G2Base::TervaneEntry(int type)
{
    bool entered = false;
    if (type == RADIO_TERVANE1) {
        Pause(2000);
        for (int attempt = 1; attempt <= 8 && !entered; ++attempt) {
            if (attempt == 5) {
                SendText("\r\ndatamode\r\n", 0);
                Pause(1000);
            }
            entered = SendText("+++", 1) == VERDICT_ACK;
        }
    } else {
        for (int attempt = 1; attempt <= 8 && !entered; ++attempt) {
            entered = SendText("++++", 1) == VERDICT_ACK;
            if (!entered)
                SendText("\r\ndatamode\r\n", 1);
        }
    }
    // The verdict of this query is not used; the result stays that of the attempts above.
    if (entered || type == RADIO_TERVANE3)
        SendText("state temp\r\n", 1);
    return entered;
}

// ---- Built-in radios ----------------------------------------------------------

void G2Base::ResetInternalRadioState(int type)
{
    // The channel array is not cleared; a ChannelCount of 0 is what marks its entries as not
    // filled.
    m_RadioConfig.Reset();
    RadioState& s = m_RadioState;
    s.Type = type;
    s.Frequency = 0.0;
    s.ChannelCount = 0;
    s.CurrentChannel = 0;
    s.MinPower = s.MaxPower = 0;
    s.ModeCode = 0;
    s.Further = 0;
    for (int i = 0; i < 4; ++i)
        s.FurtherTail[i] = 0;
}

// Reads a built-in radio into m_RadioState and copies that to the caller, on failure too, so the
// return value must be checked before the state is used. The prefix is put before each Satel
// command, which is sent in quotation marks; the answers arrive wrapped and are unpacked by
// ParseRelayedSatelReply.
int G2Base::ReadInternalRadio(int type, const char* prefix, RadioState* state)
{
    m_RadioType = type;
    const PortState saved = SavePortState(PARSE_RADIO);
    const std::string lead = prefix ? prefix : "";
    RadioState& s = m_RadioState;
    int ok = 0;
    if (type == RADIO_SATEL_RELAYED) {
        ResetInternalRadioState(type);
        const bool frequency = SendText((lead + "\"SL&F?\"\r\n").c_str(), -1) == VERDICT_ACK;
        const bool power = SendText((lead + "\"SL@P?\"\r\n").c_str(), -1) == VERDICT_ACK;
        if (frequency && power) {
            const int reported = s.CurrentPower;
            // Two probes set the range: 10 if the radio accepts it as the minimum, and 10000 if it
            // accepts that as the maximum, with 1000 standing in for a refused one. The power
            // reported before the probes is what goes into the state.
            s.MinPower = SendText((lead + "\"SL@P=10\"\r\n").c_str(), -1) == VERDICT_ACK ? 10 : 1000;
            s.MaxPower = SendText((lead + "\"SL@P=10000\"\r\n").c_str(), -1) == VERDICT_ACK ? 10000 : 1000;
            s.CurrentPower = reported;
        }
        ok = frequency && power ? 1 : 0;
    } else if (type == RADIO_CARET_CHANNEL || type == RADIO_CARET_FREQUENCY) {
        ResetInternalRadioState(type);
        BYTE reply[kModemReplySize];
        int length = 0;
        // The length test stands before the first look at byte 4. The kind found there fixes the
        // exact length the reply must have, so the bytes read below are known to be present.
        if (SendModemPacket(66, nullptr, 0, -1, reply, &length) == 1 && length > 4) {
            const int kind = reply[4];
            if ((kind == 0 || kind == 2 || kind == 7) && length == 8) {
                s.ModeCode = reply[5];
                s.CurrentChannel = reply[6];
                for (int i = 0; i < 16; ++i) {
                    s.Channels[i].Name = Formatted(L"%d", i);
                    s.Channels[i].Value = i;
                }
                s.ChannelCount = 16;
                ok = 1;
            } else if (kind == 32 && length == 11) {
                s.ModeCode = reply[5];
                // Bytes 6 to 9 are a float in megahertz: 43 DC 00 00 is 440.0 and is stored as
                // 440000000 Hz. A bit pattern that is not a finite number fails the read and
                // leaves the frequency at 0.
                s.Frequency = static_cast<double>(BigEndianFloat(reply + 6)) * 1000000.0;
                ok = std::isfinite(s.Frequency) ? 1 : 0;
                if (!ok)
                    s.Frequency = 0.0;
            }
        }
    }
    if (state)
        *state = s;
    m_RadioType = RADIO_NONE;
    RestorePortState(saved);
    return ok;
}

int G2Base::ConfigureInternalRadio(int type, const char* prefix, int hoppingType, int value, int power,
                                   RadioState* state)
{
    // The caller's state becomes the working state first. The two caret types take their settings
    // from it, while the Satel and hopping types use the value, power and hopping type passed as
    // arguments.
    if (state)
        m_RadioState = *state;
    m_RadioType = type;
    const PortState saved = SavePortState(PARSE_RADIO);
    const std::string lead = prefix ? prefix : "";
    RadioState& s = m_RadioState;
    int ok = 0;
    char line[160];
    if (type == RADIO_SATEL_RELAYED) {
        // The value is in hertz here and is sent in megahertz.
        std::snprintf(line, sizeof line, "%s\"SL&F=%.5lf\"\r\n", lead.c_str(), value / 1e6);
        bool all = SendText(line, -1) == VERDICT_ACK;
        std::snprintf(line, sizeof line, "%s\"SL@P=%d\"\r\n", lead.c_str(), power);
        all = SendText(line, -1) == VERDICT_ACK && all;
        all = SendText((lead + "\"SL**>\"\r\n").c_str(), -1) == VERDICT_ACK && all;
        ok = all ? 1 : 0;
    } else if (type == RADIO_HOPPING) {
        // For this type the value must lie within 1 to 5; otherwise nothing is sent and the call
        // returns 0.
        if (value >= 1 && value <= 5) {
            Pause(500);
            bool all = SendText("+++", 2) == VERDICT_ACK;
            // The format doubles each percent sign, so "%%set,modem/fh/type,1" is what goes out.
            // Any hopping type other than 1 is sent as 2.
            std::snprintf(line, sizeof line, "%%%%set,modem/fh/type,%d\r\n", hoppingType == 1 ? 1 : 2);
            all = SendText(line, 1) == VERDICT_ACK && all;
            std::snprintf(line, sizeof line, "%%%%set,modem/fh/base,%d\r\n", value);
            all = SendText(line, 1) == VERDICT_ACK && all;
            all = SendText("ato\r\n", 1) == VERDICT_ACK && all;
            ok = all ? 1 : 0;
        }
    } else if (type == RADIO_CARET_CHANNEL) {
        // The range matches the sixteen channels that ReadInternalRadio fills in, and it lets the
        // number fit the single byte sent.
        if (s.CurrentChannel >= 0 && s.CurrentChannel <= 15) {
            const BYTE channel = static_cast<BYTE>(s.CurrentChannel);
            ok = SendModemPacket(67, &channel, 1, -1, nullptr, nullptr);
        }
    } else if (type == RADIO_CARET_FREQUENCY) {
        // A frequency of 0 is what a reset or a failed read leaves behind, so it counts as not set
        // and nothing is sent.
        if (s.Frequency != 0.0) {
            BYTE data[5];
            // The sum is taken modulo 256: a ModeCode of 0x31 gives 0x101 and is sent as 0x01.
            data[0] = static_cast<BYTE>((s.ModeCode + 0xD0) & 0xFF);
            PutBigEndianFloat(static_cast<float>(s.Frequency / 1000000.0), data + 1);
            ok = SendModemPacket(68, data, 5, -1, nullptr, nullptr);
        }
    }
    if (state)
        *state = m_RadioState;
    m_RadioType = RADIO_NONE;
    RestorePortState(saved);
    return ok;
}

// ---- Replies ----------------------------------------------------------------

int G2Base::ParseRadioReply(const char* frame, int length, int& verdict)
{
    // Picks the parser by the family code of the running exchange. A return of 1 means the frame
    // answered the waiting command, with the verdict saying how; 0 means it did not, whatever the
    // verdict then holds. With no family set each frame gets 0.
    if (!frame || length <= 0)
        return 0;
    const int type = m_RadioType.load();
    const BYTE* b = reinterpret_cast<const BYTE*>(frame);
    const std::string reply(frame, static_cast<std::size_t>(length));
    // No command awaits its reply once the exchange has ended.
    const int commandLength = m_LastCommand[0] != 0 && m_LastCommandLength > 0 && m_LastCommandLength <= kCommandSize
                                  ? m_LastCommandLength
                                  : 0;
    // Built from a pointer and a count because binary commands contain zero bytes, where a
    // zero-terminated copy would stop early.
    const std::string command(m_LastCommand, static_cast<std::size_t>(commandLength));
    G2DataRadioConfig& rc = m_RadioConfig;
    switch (type) {
    case RADIO_PACCREST:
    case RADIO_PACCREST_EXT:
        return ParsePacCrestReply(b, length, verdict);
    case RADIO_SATEL:
    case RADIO_SATEL_ESCAPE:
        return ParseSatelReply(reply, command, verdict);
    case RADIO_SATEL_RELAYED:
        return ParseRelayedSatelReply(reply, command, verdict);
    case RADIO_HOPPING:
        // With a start position of 0, rfind can match only at the beginning, so this tests whether
        // the reply starts with "OK".
        if (reply.rfind("OK", 0) == 0) {
            verdict = VERDICT_ACK;
            return 1;
        }
        return 0;
    case RADIO_TERVANE1:
    case RADIO_TERVANE2:
    case RADIO_TERVANE3:
        return ParseTervaneReply(type, reply, command, verdict);
    case RADIO_55AA: {
        rc.SetTitle(L"Ardeno");
        auto starts = [](const std::string& text, std::initializer_list<int> bytes) {
            if (text.size() < bytes.size())
                return false;
            std::size_t i = 0;
            // The cast matters: where char is signed, the byte 0xAA would be -86 and never equal
            // 170.
            for (int v : bytes)
                if (static_cast<BYTE>(text[i++]) != v)
                    return false;
            return true;
        };
        // Both the command sent and the reply must fit, and the length is tested before byte 4 is
        // read. A channel outside 1 to 8 leaves the frame unanswered.
        if (starts(command, {0x55, 0xAA, 0x03, 0x24}) && starts(reply, {0x55, 0xAB, 0x03, 0x24}) && length >= 5 &&
            b[4] >= 1 && b[4] <= 8) {
            rc.Reset();
            for (int n = 1; n <= 8; ++n)
                rc.AddChannel(n, Formatted(L"%d", n), 0.0, 0);
            rc.SelectChannel(b[4]);
            verdict = VERDICT_ACK;
            return 1;
        }
        // The port's 55 AB framing ends a frame after its length, before
        // the check byte (0x22 here), which is compared when it came along.
        if ((starts(command, {0x55, 0xAA, 0x06, 0x07}) && starts(reply, {0x55, 0xAB, 0x02, 0x20, 0x00}) &&
             (length < 6 || b[5] == 0x22)) ||
            (starts(command, {0x55, 0xAA, 0x05, 0x31, 0x05, 0x00}) &&
             starts(reply, {0x55, 0xAB, 0x03, 0x31, 0x05, 0x39}))) {
            verdict = VERDICT_ACK;
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Reply codes are the command codes plus 0x80: 0x04 is answered by 0x84 and 0x59 by 0xD9. Replies
// to queries store their value and are acknowledged at the end. Replies to writes carry a status,
// 0 for accepted, and return directly. Codes known only to the extended type are left unanswered
// for the other.
int G2Base::ParsePacCrestReply(const BYTE* b, int length, int& verdict)
{
    // Every reply is 01, the code with its top bit, and a value byte.
    if (length < 3 || b[0] != 0x01)
        return 0;
    const bool extended = m_RadioType.load() == RADIO_PACCREST_EXT;
    G2DataRadioConfig& rc = m_RadioConfig;
    const int value = b[2];
    switch (b[1]) {
    case 0x84:
        // The simple type has fixed channels 0 to 15 and gets its list here. The extended type
        // already has one from the 0xB8 replies, and emptying it would lose them.
        if (!extended) {
            rc.m_Channels.RemoveAll();
            for (int n = 0; n < 16; ++n)
                rc.AddChannel(n, Formatted(L"%d", n), 0.0, 0);
        }
        rc.SelectChannel(value);
        break;
    case 0x88:
        rc.m_Protocols.RemoveAll();
        if (!extended)
            AddValues(rc.m_Protocols, {{0, L"Transparent (timeout)"}, {1, L"Transparent (char)"}, {2, L"Packet"},
                                       {3, L"Auto-repeater"}, {4, L"Fast Asynchronous"}, {5, L"TrimMark II/IIe"},
                                       {6, L"TrimTalk 450s"}});
        else
            AddValues(rc.m_Protocols, {{0, L"Transparent (timeout)"}, {1, L"Transparent (char)"},
                                       {2, L"Packet Switched"}, {5, L"TrimMark II/IIe"}, {6, L"TrimTalk 450s"},
                                       {7, L"Satel"}, {8, L"TT450S (HW)"}, {9, L"TrimMark 3"},
                                       {10, L"Transparent FST"}});
        rc.m_Protocols.SelectByValue(value);
        break;
    case 0x8C:
        // Any value of 2 or more is stored as 1, so the setting stays 0 or 1.
        rc.m_Scrambler = value >= 2 ? 1 : value;
        rc.m_ScramblerValid = 1;
        break;
    case 0xAA:
        rc.m_Setting2A = value;
        rc.m_Setting2AValid = 1;
        break;
    case 0xD9:
        rc.m_Setting59 = value == 1 ? 1 : 0;
        rc.m_Setting59Valid = 1;
        break;
    case 0xB4: {
        if (!extended)
            return 0;
        const wchar_t* name = value == 7    ? L"ADL Foundation"
                              : value == 8  ? L"ADL SLR3"
                              : value == 9  ? L"ADL Vantage"
                              : value == 10 ? L"ADL Sentry"
                              : value == 11 ? L"ADL Vantage Pro"
                              : value == 14 ? L"ADL RXO"
                                            : L"Unknown";
        rc.SetModel(L"Model", name);
        break;
    }
    case 0xB3: {
        // The version is three 16-bit numbers at offsets 2, 4 and 6, which takes eight bytes. The
        // numbers 2, 5 and 1 give "2.05.1".
        if (!extended || length < 8)
            return 0;
        CString version;
        version.Format(L"%d.%02d.%d", GetInt16(b, length, 2, 1), GetInt16(b, length, 4, 1), GetInt16(b, length, 6, 1));
        rc.SetFirmware(L"Version", version);
        break;
    }
    case 0xB8: {
        if (!extended || length < 7)
            return 0;
        // The reply is not relied on for the channel number: it is byte 2 of the command 01 38 n.
        // The frequency is four bytes from offset 3, hence the minimum length of 7. For n = 5 and
        // 438125000 Hz the name is "5 - 438.1250 MHz".
        if (value == 0 && m_LastCommandLength >= 3) {
            const int number = static_cast<BYTE>(m_LastCommand[2]);
            const double hz = static_cast<double>(GetUInt32(b, length, 3, 1));
            CString name;
            name.Format(L"%d - %.4f MHz", number, hz / 1e6);
            rc.AddChannel(number, name, hz, 0);
        }
        break;
    }
    case 0xB6:
        if (!extended)
            return 0;
        rc.m_ChannelSpacings.RemoveAll();
        AddValues(rc.m_ChannelSpacings, {{1, L"12.5 kHz"}, {0, L"25 kHz"}});
        rc.m_ChannelSpacings.SelectByValue(value);
        break;
    case 0x86:
        if (!extended)
            return 0;
        rc.m_LinkRates.RemoveAll();
        AddValues(rc.m_LinkRates, {{2, L"4800"}, {5, L"8000"}, {3, L"9600"}, {6, L"16000"}, {4, L"19200"}});
        rc.m_LinkRates.SelectByValue(value);
        break;
    case 0x85:
    case 0xF0:
        if (!extended)
            return 0;
        verdict = value == 0 ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    case 0x83:
    case 0x87:
    case 0x8B:
    case 0x9D:
    case 0x9E:
    case 0xA9:
    case 0xD8:
        verdict = value == 0 ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    default:
        return 0;
    }
    verdict = VERDICT_ACK;
    return 1;
}

int G2Base::ParseSatelReply(const std::string& reply, const std::string& command, int& verdict)
{
    G2DataRadioConfig& rc = m_RadioConfig;
    rc.SetTitle(L"SATEL");
    const std::string line = WithoutLineEnds(reply);
    // Set in advance, so the branches below change the verdict only where they refuse. It means
    // nothing when the method ends with 0.
    verdict = VERDICT_ACK;
    if (Has(reply, "OK"))
        return 1;
    if (Has(reply, "ERROR")) {
        verdict = VERDICT_REFUSED;
        return 1;
    }
    if (Has(command, "SL%D?")) {
        rc.SetModel(L"Model", Wide(line));
        return 1;
    }
    if (Has(command, "SL%V?")) {
        rc.SetFirmware(L"Firmware", Wide(line));
        return 1;
    }
    if (Has(command, "SL$C?")) {
        const int count = NumberOr(line, 0);
        rc.m_StartInt = count > 0 ? count : 0;
        // A count of zero, or a reply without a number, is turned into a refusal; that sends the
        // read routine to the single-frequency query.
        verdict = count > 0 ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    }
    if (Has(command, "SL$L?")) {
        // Labels and units are stripped so that plain comma-separated fields remain. A line "CH
        // 03,438.12500 MHz" becomes "03,438.12500" and is stored as channel 3, named "03 -
        // 438.12500 MHz", with the frequency in hertz.
        std::string text = line;
        for (const char* part : {"TX ", "RX ", "CH ", " MHz", " kHz", " mW"})
            RemoveAll(text, part);
        const CString fields = Wide(text);
        int number = 0;
        double mhz = 0.0;
        if (GetFieldInt(fields, 1, number) && GetFieldDouble(fields, 2, mhz) && std::isfinite(mhz)) {
            CString name;
            name.Format(L"%02d - %.5f MHz", number, mhz);
            rc.AddChannel(number, name, mhz * 1e6, 0);
        } else {
            verdict = VERDICT_REFUSED;
        }
        return 1;
    }
    if (Has(command, "SL$F?")) {
        rc.SelectChannel(NumberOr(line, -1));
        return 1;
    }
    double number = 0.0;
    // If the unit is missing the branch is not taken, and as no later one fits this command the
    // method returns 0.
    if (Has(command, "SL&F?") && NumberBeforeUnit(line, " MHz", 9, number)) {
        rc.m_StartValue = number * 1e6;
        rc.m_FrequencyValid = 1;
        return 1;
    }
    if (Has(command, "SL&W?") && Has(line, " kHz")) {
        rc.m_ChannelSpacings.RemoveAll();
        G2DataRadioConfig::AddValue(rc.m_ChannelSpacings, 12500, L"12.5 kHz");
        if (rc.m_ModelValue != L"M3-TR3")
            G2DataRadioConfig::AddValue(rc.m_ChannelSpacings, 20000, L"20 kHz");
        G2DataRadioConfig::AddValue(rc.m_ChannelSpacings, 25000, L"25 kHz");
        double khz = 0.0;
        int hertz = 0;
        // The whole line length as the count makes the window start at the beginning of the reply:
        // "12.5 kHz" gives 12.5 and selects 12500. If no number is found the list is still filled,
        // without a selection.
        if (NumberBeforeUnit(line, " kHz", line.size(), khz) && vl::num::RoundToInt(khz * 1000.0, hertz))
            rc.m_ChannelSpacings.SelectByValue(hertz);
        return 1;
    }
    if (Has(command, "SL%F?")) {
        rc.m_Fec = NumberOr(line, 0);
        rc.m_FecValid = 1;
        return 1;
    }
    if (Has(command, "SL@E?")) {
        const std::string listed = line + ",";
        static const std::pair<const char*, std::pair<int, const wchar_t*>> kProtocols[] = {
            {"0,", {0, L"Satel"}},
            {"1,", {1, L"Pacific Crest 4FSK"}},
            {"2,", {2, L"Pacific Crest GMSK"}},
            {"5,", {5, L"Pacific Crest FST"}},
            {"3,", {3, L"Trimtalk GMSK (Pacific Crest)"}},
            {"4,", {4, L"Trimtalk GMSK (Trimble)"}},
            {"20,", {20, L"8FSK FEC OFF"}},
            {"21,", {21, L"8FSK FEC ON"}},
            {"22,", {22, L"16FSK FEC ON"}},
        };
        for (const auto& p : kProtocols)
            if (Has(listed, p.first))
                G2DataRadioConfig::AddValue(rc.m_Protocols, p.second.first, p.second.second);
        return 1;
    }
    if (Has(command, "SL@S?")) {
        rc.m_Protocols.SelectByValue(NumberOr(line, -1));
        return 1;
    }
    // Five characters before the unit are enough for the largest power in the lists, 35000, and a
    // shorter one may have blanks before it.
    if (Has(command, "SL@P?") && NumberBeforeUnit(line, " mW", 5, number)) {
        rc.m_Powers.RemoveAll();
        if (rc.m_ModelValue == L"EASy-35W")
            AddValues(rc.m_Powers, {{10000, L"10 W"}, {20000, L"20 W"}, {25000, L"25 W"}, {35000, L"35 W"}});
        else if (rc.m_ModelValue == L"M3-TR3")
            AddValues(rc.m_Powers, {{100, L"100 mW"}, {200, L"200 mW"}, {500, L"500 mW"}, {1000, L"1000 mW"}});
        else
            AddValues(rc.m_Powers, {{10, L"10 mW"}, {20, L"20 mW"}, {50, L"50 mW"}, {100, L"100 mW"},
                                    {200, L"200 mW"}, {500, L"500 mW"}, {1000, L"1 W"}, {10000, L"10 W"},
                                    {20000, L"20 W"}, {25000, L"25 W"}, {35000, L"35 W"}});
        int power = 0;
        if (vl::num::TruncateToInt(number, power))
            rc.m_Powers.SelectByValue(power);
        return 1;
    }
    return 0;
}

// Unpacks a Satel answer that the receiver passes on inside a "#PASS" message. The text lies
// between the first comma after the semicolon and the last asterisk: from "#PASS;2,OK*7A" it takes
// "OK". Searching for the asterisk from the end keeps asterisks within the text.
int G2Base::ParseRelayedSatelReply(const std::string& reply, const std::string& command, int& verdict)
{
    m_RadioConfig.SetTitle(L"SATEL");
    const std::size_t semicolon = reply.find(';');
    if (!Has(reply, "#PASS") || semicolon == std::string::npos)
        return 0;
    const std::string rest = reply.substr(semicolon + 1);
    const std::size_t comma = rest.find(',');
    const std::size_t star = rest.rfind('*');
    if (comma == std::string::npos || star == std::string::npos || star <= comma)
        return 0;
    std::string piece;
    const std::string raw = rest.substr(comma + 1, star - comma - 1);
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'x') {
            // The escape is dropped, not decoded: the numbers and words looked for below need no
            // control characters. An escape cut short at the end carries the index past the size,
            // which ends the loop.
            i += 4;   // "\x" and its two characters
        } else if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') {
            i += 2;
        } else {
            piece.push_back(raw[i++]);
        }
    }
    std::lock_guard<std::mutex> guard(PendingLock());
    // An answer can be split between two messages: "438.12" followed by "500 MHz" is recognised
    // only once joined. The lock is held from here until the piece is replaced, so no other thread
    // can change it in between.
    const std::string joined = PendingPiece() + piece;
    int taken = 0;
    double number = 0.0;
    if (Has(joined, "OK")) {
        verdict = VERDICT_ACK;
        taken = 1;
    } else if (Has(joined, "ERROR")) {
        verdict = VERDICT_REFUSED;
        taken = 1;
    } else if (Has(command, "SL&F?") && NumberBeforeUnit(joined, " MHz", 9, number)) {
        m_RadioState.Frequency = number * 1e6;
        verdict = VERDICT_ACK;
        taken = 1;
    } else if (Has(command, "SL@P?") && NumberBeforeUnit(joined, " mW", 5, number)) {
        int power = 0;
        if (vl::num::TruncateToInt(number, power))
            m_RadioState.CurrentPower = power;
        verdict = VERDICT_ACK;
        taken = 1;
    }
    // A recognised answer clears the piece so that it cannot be joined to the next one. Otherwise
    // the newest piece replaces the old, so at most two successive messages are joined.
    PendingPiece() = taken ? std::string() : piece;
    return taken;
}

int G2Base::ParseTervaneReply(int type, const std::string& reply, const std::string& command, int& verdict)
{
    G2DataRadioConfig& rc = m_RadioConfig;
    const std::string line = WithoutLineEnds(reply);
    // "@00" acknowledges a command, except that "state temp" has to wait for the line with the
    // temperature itself, which is tested for near the end.
    if (Has(reply, "@00") && !Has(command, "state temp")) {
        verdict = VERDICT_ACK;
        return 1;
    }
    for (const char* code : {"@01", "@02", "@03", "@04", "@05"})
        if (Has(reply, code)) {
            verdict = VERDICT_REFUSED;
            return 1;
        }
    const bool first = type == RADIO_TERVANE1, second = type == RADIO_TERVANE2, third = type == RADIO_TERVANE3;
    verdict = VERDICT_ACK;
    // "map" of the first set is matched before the commands it contains.
    if ((first && Has(command, "map")) || ((second || third) && Has(command, "link map"))) {
        // Each map line adds its channel and returns 0, so the command keeps waiting for further
        // lines; the "@00" after them is what acknowledges it.
        ParseTervaneMapLine(type, line);
        return 0;
    }
    if (Has(command, "info sw") && !third) {
        rc.SetModel(L"Firmware", Wide(line));
        return 1;
    }
    if (Has(command, "ati") && third) {
        const std::size_t at = line.find("Software = Version: ");
        if (at != std::string::npos) {
            std::string model = line;
            // The label is cut out and the text around it kept. The reply has other lines too, so
            // this returns 0 and leaves the acknowledgement to "@00".
            model.erase(at, std::strlen("Software = Version: "));
            rc.SetModel(L"Firmware", Wide(model));
        }
        return 0;
    }
    if (Has(command, "link chan") && !third) {
        rc.SelectChannel(NumberOr(line, -1));
        return 1;
    }
    if (Has(command, "link prot")) {
        rc.m_Protocols.RemoveAll();
        if (third)
            AddValues(rc.m_Protocols, {{7, L"Trimble Rx"}, {8, L"Trimble Tx"}, {12, L"Pacific Crest Rx"},
                                       {13, L"Pacific Crest Tx"}, {15, L"Satel Rx"}, {16, L"Satel Tx"},
                                       {18, L"Satel FCS Rx"}, {19, L"Satel FCS Tx"}});
        else {
            AddValues(rc.m_Protocols, {{1, L"Simplex Rx"}, {2, L"Simplex Tx"}, {7, L"Trimble Rx"}, {8, L"Trimble Tx"}});
            if (first)
                AddValues(rc.m_Protocols, {{14, L"Satel Rx"}, {15, L"Satel Tx"}});
            AddValues(rc.m_Protocols, {{12, L"Pacific Crest Rx"}, {13, L"Pacific Crest Tx"}});
        }
        rc.m_Protocols.SelectByValue(NumberOr(line, -1));
        return 1;
    }
    if (Has(command, "link mod")) {
        if (third) {
            rc.m_Modulations.RemoveAll();
            AddValues(rc.m_Modulations, {{5, L"GMSK"}, {6, L"4LFSK"}});
            rc.m_Modulations.SelectByValue(NumberOr(line, -1));
            return 1;
        }
        return first ? 1 : 0;
    }
    if (Has(command, "link fec") && !second) {
        rc.m_Fec = NumberOr(line, 0);
        rc.m_FecValid = 1;
        return 1;
    }
    if (Has(command, "link scram")) {
        rc.m_Scrambler = NumberOr(line, 0);
        rc.m_ScramblerValid = 1;
        return 1;
    }
    if (Has(command, "link space") && !second) {
        rc.m_ChannelSpacings.RemoveAll();
        const int code = NumberOr(line, -1);
        if (first) {
            AddValues(rc.m_ChannelSpacings, {{6250, L"6.25 kHz"}, {12500, L"12.5 kHz"}, {20000, L"20 kHz"},
                                             {25000, L"25 kHz"}});
            // Turns the radio's code into hertz, as the list of the first set is kept in hertz. An
            // unknown code, or a reply without a number, becomes 0 and selects nothing.
            const int hz = code == 0 ? 25000 : code == 1 ? 12500 : code == 2 ? 6250 : code == 3 ? 20000 : 0;
            if (hz != 0)
                rc.m_ChannelSpacings.SelectByValue(hz);
        } else {
            AddValues(rc.m_ChannelSpacings, {{1, L"12.5 kHz"}, {2, L"20 kHz"}, {0, L"25 kHz"}});
            rc.m_ChannelSpacings.SelectByValue(code);
        }
        return 1;
    }
    if (Has(command, "link pwrw")) {
        const int reported = NumberOr(line, 0);
        if (third) {
            rc.m_Powers.RemoveAll();
            AddValues(rc.m_Powers, {{10, L"10 mW"}, {100, L"100 mW"}, {200, L"200 mW"}, {500, L"500 mW"},
                                    {1000, L"1000 mW"}});
            // A reading from 401 to 599 is taken as the 500 mW step, so 480 selects 500; other
            // readings must equal a listed value to be found.
            rc.m_Powers.SelectByValue(reported >= 401 && reported <= 599 ? 500 : reported);
        } else {
            // The first two sets build their power list later from the probed limits, so the
            // reading is handed to the read routine through m_StartInt.
            rc.m_StartInt = reported;
        }
        return 1;
    }
    if (Has(command, "link freq") && third) {
        rc.SelectChannel(NumberOr(line, -1));
        return 1;
    }
    if (Has(command, "state chan") && first)
        return 1;
    if (Has(command, "state freq") && first) {
        double mhz = 0.0;
        if (!FirstReal(line, mhz))
            return 0;
        // The reply is in megahertz and the record in hertz. The channel scan compares this value
        // with that of the starting channel.
        rc.m_StartValue = mhz * 1000000.0;
        rc.m_FrequencyValid = 1;
        return 1;
    }
    if (Has(command, "state temp") && !third) {
        if (Has(line, "C"))
            return 1;
        return 0;
    }
    return 0;
}

// Adds one channel from one line of a channel map, whose form differs by set. A line that does not
// fit is skipped without an error, so headings or partial lines do not disturb the list.
void G2Base::ParseTervaneMapLine(int type, const std::string& line)
{
    G2DataRadioConfig& rc = m_RadioConfig;
    std::string text = line;
    if (type == RADIO_TERVANE1)
        for (char& c : text)
            if (c == ' ')
                c = ',';
    const CString fields = Wide(text);
    const int count = CountFields(fields);
    CString field1, field2;
    if (type == RADIO_TERVANE1) {
        // A line of the first set has four fields, the first starting with C and the second with
        // F. "C12 F438000000 0 0" adds channel 12 under the name "12"; the number after F is
        // stored as it stands.
        if (count != 4 || !GetField(fields, 1, field1) || !GetField(fields, 2, field2) || field1[0] != L'C' ||
            field2[0] != L'F')
            return;
        field1.Remove(L'C');
        field2.Remove(L'F');
        int number = 0;
        double frequency = 0.0;
        if (!GetFieldInt(field1, 1, number) || !GetFieldDouble(field2, 1, frequency))
            return;
        rc.AddChannel(number, field1, frequency, 0);
    } else if (type == RADIO_TERVANE2) {
        int n = 0;
        if (count != 3 || !GetFieldInt(fields, 1, n))
            return;
        // The frequency is worked out from the channel number: 1 is 410000000 Hz, and 3 is two
        // steps of 6250 Hz higher, 410012500. The name is the position in the list counted from 0,
        // not the channel number.
        rc.AddChannel(n, Formatted(L"%d", rc.m_Channels.GetCount()), 410000000.0 + (n - 1) * 6250.0, 0);
    } else {
        int hz = 0;
        if (count != 3 || !GetFieldInt(fields, 1, hz))
            return;
        int second = 0;
        // A line whose second field is present but is not the number 0 is left out of the list.
        if (GetField(fields, 2, field2) && !(GetFieldInt(fields, 2, second) && second == 0))
            return;
        CString name;
        // The name counts from 1, so with four channels present 438125000 becomes "05 - 438.1250
        // MHz". The frequency in hertz also serves as the channel number, which is what "link
        // freq" reports and takes.
        name.Format(L"%02d - %.4f MHz", rc.m_Channels.GetCount() + 1, hz / 1e6);
        rc.AddChannel(hz, name, hz, 0);
    }
}
