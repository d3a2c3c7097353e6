// The "#sic" internal UHF radio: read and written in the "radio." tree
// (dialects 1-3) or the "uhf." tree (dialect 5), the band channels of the
// radios that carry two channel lists, and the radio answers of the reply
// parser.
#include "G2Ardeno.h"

#include "G2DataRadioConfig.h"
#include "G2SharedBodies.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum : UINT { IDS_READING_RADIO = 15143, IDS_WRITING_RADIO = 15144, IDS_FREQUENCIES_INCOMPLETE = 15822 };

// Pairs a list value with the word sent in a set command. The same value means different things in
// different tables: 3 is trimmark3 in the "radio." tree but satel in the "uhf." tree.
struct ArdenoWord {
    int value;
    const char* word;
};
// The values must match those ParseRadioReply adds to m_Protocols for the "radio." tree, because
// WriteRadio looks up the selected value here.
const ArdenoWord kRadioProtocols[] = {{0, "ardeno"},     {1, "trimtalk 450s"}, {2, "tt450s"},
                                      {3, "trimmark3"},  {4, "trimmarkll"},    {5, "satel"}};
// The values must match uhfWords in ParseRadioReply. Value 99 also decides which channel list
// WriteRadio takes the current channel from.
const ArdenoWord kUhfProtocols[] = {{0, "ardeno"}, {1, "trimtalk"}, {2, "huace"}, {3, "satel"},
                                    {4, "qel-mor"}, {5, "dravik"},  {99, "farlink"}};
const ArdenoWord kPowers[] = {{0, "low"}, {1, "middle"}, {2, "high"}};

// Returns nullptr for a value the table does not hold. The -1 that WriteRadio passes to
// GetSelectedValue is in none of the tables, so it ends here as nullptr, and the caller counts a
// failure instead of sending a command without a word.
const char* WordOf(const ArdenoWord* table, std::size_t n, int value)
{
    for (std::size_t i = 0; i < n; ++i)
        if (table[i].value == value)
            return table[i].word;
    return nullptr;
}

// The models whose older radio offers only two protocols.
const unsigned kTwoProtocolModels[] = {0x00030100, 0x00030200, 0x00034000, 0x00038001, 0x00038002, 0x80030002, 0x80030008,
                                       0x80030080, 0x80034000, 0x80038002, 0x80040002, 0x80040200, 0x80040400, 0x80240001,
                                       0x80240100, 0x80240200, 0x80280001, 0x80100004, 0x80401000};

// Builds the frequency list of a set command by channel number, not by list position. Each number
// from 1 to count gets a slot, in MHz with three decimals, separated by "|". With channel 1 at
// 450125000 Hz, no channel 2 and count 2 the result is "450.125|0.000". If a number occurs twice,
// the later entry wins.
std::string ChannelFrequencies(const G2DataRadioConfig& radio, const G2DataOptionList<G2DataRadioChannelConfig>& list,
                               int count)
{
    (void)radio;
    std::string out;
    for (int number = 1; number <= count; ++number) {
        double hz = 0.0;
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetAt(i)->m_Number == number)
                hz = list.GetAt(i)->m_Frequency;
        char text[32];
        std::snprintf(text, sizeof text, "%s%.3f", number == 1 ? "" : "|", hz / 1e6);
        out += text;
    }
    return out;
}

} // namespace

// Sends the queries one by one; the values themselves are stored by ParseRadioReply as the answers
// come in. A refused query is counted and the rest still go out, so the result is 1 only if every
// query sent was acknowledged.
int G2Ardeno::ReadRadio()
{
    WaitStatus(IDS_READING_RADIO);
    G2DataRadioConfig& radio = m_RadioConfig;
    const int dialect = m_Dialect.load();
    // This model gets eight fixed channels without frequencies, and only the current channel is
    // asked for. The list is filled before the query so that the channel in the answer has an
    // entry to refer to. m_RadioKind is left as it was.
    if (ModelCode() == MODEL_DIALECT2) {
        radio.m_Channels.RemoveAll();
        for (int i = 1; i <= 8; ++i) {
            CString name;
            name.Format(L"%d", i);
            radio.AddChannel(i, name, 0.0, 0);
        }
        return SendSic("#sic,,get,radio.cur_channel", 3, 3) == VERDICT_ACK ? 1 : 0;
    }
    int failures = 0;
    if (dialect >= 1 && dialect <= 3) {
        // The model must be asked first: its answer sets m_RadioKind, which the parser uses to
        // name the channels of the frequency answer and which decides below whether the protocol
        // is read.
        failures += SendSic("#sic,,get,radio.info.model") != VERDICT_ACK;
        failures += SendSic("#sic,,get,radio.frequency", 3, 3) != VERDICT_ACK;
        const int kind = m_RadioKind.load();
        if (kind == 2 || kind == 3)
            failures += SendSic("#sic,,get,radio.protocol") != VERDICT_ACK;
        // The current channel comes after the frequencies, because the frequency answer empties
        // and refills m_Channels.
        failures += SendSic("#sic,,get,radio.cur_channel", 3, 3) != VERDICT_ACK;
        return failures == 0 ? 1 : 0;
    }
    // The remaining dialects have no radio tree to read, which counts as success.
    if (dialect != 5)
        return 1;
    failures += SendSic("#sic,,get,uhf.info.model") != VERDICT_ACK;
    const int kind = m_RadioKind.load();
    // Kinds 5 to 7 are the BERS models, which hold one channel list under satel and another under
    // farlink. The radio has to be switched to each protocol in turn to read its list.
    if (kind >= 5 && kind <= 7) {
        if (kind != 7)
            failures += SendSic("#sic,,get,uhf.power") != VERDICT_ACK;
        // The available protocols are read before the current one: the first answer fills
        // m_Protocols and the second selects an entry in it.
        failures += SendSic("#sic,,get,uhf.available_protocol") != VERDICT_ACK;
        failures += SendSic("#sic,,get,uhf.protocol") != VERDICT_ACK;
        // Kept before the switching below, so that the radio can be put back on this protocol at
        // the end.
        const std::string original = GetUhfProtocol();
        // Both band queries and their answers look alike, so this mode is the only thing that
        // tells the parser which list to fill: 0 for the 20 channels of m_Channels, 1 for the 10
        // of m_SecondChannels. It must be set before the query is sent.
        m_BandListMode = 0;
        failures += SendSic("#sic,,set,uhf.protocol,satel") != VERDICT_ACK;
        failures += SendSic("#sic,,get,uhf.band_frequency,1") != VERDICT_ACK;
        failures += SendSic("#sic,,get,uhf.cur_channel") != VERDICT_ACK;
        m_BandListMode = 1;
        failures += SendSic("#sic,,set,uhf.protocol,farlink") != VERDICT_ACK;
        failures += SendSic("#sic,,get,uhf.band_frequency,1") != VERDICT_ACK;
        failures += SendSic("#sic,,get,uhf.cur_channel") != VERDICT_ACK;
        // Back on the protocol the radio reported before the band reads.
        std::string back = original;
        // The known answer words are in capitals while commands use small letters, so "FARLINK"
        // goes back as "farlink". The cast keeps characters above 127 from reaching tolower as
        // negative values.
        for (char& c : back)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        failures += SendSic("#sic,,set,uhf.protocol," + back) != VERDICT_ACK;
    } else {
        // The other kinds have a single list and need no switching. The order still matters:
        // available protocols before the protocol, frequencies before the current channel.
        for (const char* query : {"#sic,,get,uhf.power", "#sic,,get,uhf.available_protocol", "#sic,,get,uhf.protocol",
                                  "#sic,,get,uhf.frequency", "#sic,,get,uhf.cur_channel"})
            failures += SendSic(query) != VERDICT_ACK;
    }
    return failures == 0 ? 1 : 0;
}

// Writes the settings held in m_RadioConfig. It relies on m_RadioKind from an earlier ReadRadio
// and does not ask for the model itself. A refused command does not stop the ones after it; it
// only turns the result into 0.
int G2Ardeno::WriteRadio()
{
    WaitStatus(IDS_WRITING_RADIO);
    G2DataRadioConfig& radio = m_RadioConfig;
    const int dialect = m_Dialect.load();
    const int kind = m_RadioKind.load();
    int failures = 0;
    char text[64];
    if (dialect >= 1 && dialect <= 3) {
        std::snprintf(text, sizeof text, "#sic,,set,radio.cur_channel,%d", radio.GetSelectedChannel());
        failures += SendSic(text) != VERDICT_ACK;
        // Only kinds 2 and 3 take a protocol and frequencies in this tree; for the others the
        // channel number is all that is written.
        if (kind == 2 || kind == 3) {
            const char* word = WordOf(kRadioProtocols, std::size(kRadioProtocols), radio.m_Protocols.GetSelectedValue(-1));
            if (word)
                failures += SendSic(std::string("#sic,,set,radio.protocol,") + word) != VERDICT_ACK;
            else
                ++failures;
            // Eight slots are sent whatever the list holds, with 0.000 for a missing channel.
            failures += SendSic("#sic,,set,radio.frequency," + ChannelFrequencies(radio, radio.m_Channels, 8), 8, 1) !=
                        VERDICT_ACK;
        }
        return failures == 0 ? 1 : 0;
    }
    if (dialect != 5)
        return 1;
    if (kind >= 5 && kind <= 7) {
        // The lists are written only when both have the full size that a complete band read
        // leaves, 20 and 10. Otherwise channel and bands are skipped without counting a failure,
        // and only protocol and power follow.
        if (radio.m_Channels.GetCount() == 20 && radio.m_SecondChannels.GetCount() == 10) {
            // Value 99 is farlink, whose channels are in the second list; every other protocol
            // uses the selection of the first.
            const int protocol = radio.m_Protocols.GetSelectedValue(-1);
            std::snprintf(text, sizeof text, "#sic,,set,uhf.cur_channel,%d",
                          protocol == 99 ? radio.GetSelectedSecondChannel() : radio.GetSelectedChannel());
            failures += SendSic(text) != VERDICT_ACK;
            failures += SendSic("#sic,,set,uhf.protocol,satel") != VERDICT_ACK;
            // The band command does not name a protocol, so the switch has to come before the
            // list. The wait separates the two, here and for farlink below.
            Pause(4000);
            failures += SendSic("#sic,,set,uhf.band_frequency,1|" + ChannelFrequencies(radio, radio.m_Channels, 20), 8,
                                1) != VERDICT_ACK;
            failures += SendSic("#sic,,set,uhf.protocol,farlink") != VERDICT_ACK;
            Pause(4000);
            failures += SendSic("#sic,,set,uhf.band_frequency,1|" +
                                    ChannelFrequencies(radio, radio.m_SecondChannels, 10),
                                8, 1) != VERDICT_ACK;
        }
    } else if (radio.m_Channels.GetCount() > 0) {
        std::snprintf(text, sizeof text, "#sic,,set,uhf.cur_channel,%d", radio.GetSelectedChannel());
        failures += SendSic(text) != VERDICT_ACK;
        failures += SendSic("#sic,,set,uhf.frequency," + ChannelFrequencies(radio, radio.m_Channels, 8), 8, 1) !=
                    VERDICT_ACK;
    }
    // This must stay after the band writes, which leave the radio on farlink; sending the selected
    // protocol now puts it on the one the user's configuration holds.
    if (radio.m_Protocols.GetCount() > 0) {
        const char* word = WordOf(kUhfProtocols, std::size(kUhfProtocols), radio.m_Protocols.GetSelectedValue(-1));
        // A selection without a word in the table adds one failure and sends nothing.
        failures += word ? SendSic(std::string("#sic,,set,uhf.protocol,") + word) != VERDICT_ACK : 1;
    }
    if (radio.m_Powers.GetCount() > 0) {
        const char* word = WordOf(kPowers, std::size(kPowers), radio.m_Powers.GetSelectedValue(-1));
        failures += word ? SendSic(std::string("#sic,,set,uhf.power,") + word) != VERDICT_ACK : 1;
    }
    return failures == 0 ? 1 : 0;
}

// Matches an answer to the command that is waiting for it and stores its values in m_RadioConfig.
// A line that fits none of the pairs leaves with handled false and result 0. The line is taken by
// value because the branches rewrite its separators before picking fields.
int G2Ardeno::ParseRadioReply(CString line, const CString& pending, int& verdict, bool& handled)
{
    handled = true;
    G2DataRadioConfig& radio = m_RadioConfig;
    // Both sides must fit: the waiting command and the answer. The get patterns end in "OK,", so a
    // get answer without it matches no branch here.
    auto pair = [&](const wchar_t* command, const wchar_t* answer) {
        return pending.Find(command) >= 0 && line.Find(answer) >= 0;
    };
    auto decide = [&](bool ok) {
        verdict = ok ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    };
    const bool radioTree = pair(L"#sic,,get,radio.info.model", L"SIC,,GET,RADIO.INFO.MODEL,OK,");
    if (radioTree || pair(L"#sic,,get,uhf.info.model", L"SIC,,GET,UHF.INFO.MODEL,OK,")) {
        // The "*" becomes a comma so that whatever follows it is cut off from the last value:
        // "SIC,,GET,UHF.INFO.MODEL,OK,XDL*5A" gives XDL as field 6, counted from one.
        line.Replace(L'*', L',');
        // Cleared first, so an answer without a model field leaves kind 0 and not the kind of an
        // earlier radio.
        m_RadioKind = 0;
        CString model;
        if (!GetField(line, 6, model))
            return decide(false);
        radio.SetModel(L"Model", model);
        // The kind steers which queries and commands ReadRadio and WriteRadio send. Kind 3 has a
        // different name in each tree, and BERS01 is accepted only in the "uhf." tree. An unknown
        // model stays 0 and is refused, though its name has already been stored.
        int kind = 0;
        if (model == L"ARDENO")
            kind = 1;
        else if (model == L"XDL")
            kind = 2;
        else if (model == (radioTree ? L"HXI" : L"HARXON"))
            kind = 3;
        else if (model == L"SDL400")
            kind = 4;
        else if (!radioTree && model == L"BERS01")
            kind = 5;
        else if (model == L"BERS02")
            kind = 6;
        else if (model == L"BERS04")
            kind = 7;
        m_RadioKind = kind;
        return decide(kind != 0);
    }
    if (pair(L"#sic,,get,radio.protocol", L"SIC,,GET,RADIO.PROTOCOL,OK,")) {
        line.Replace(L'*', L',');
        radio.m_Protocols.RemoveAll();
        const unsigned model = ModelCode();
        // Models in the table are offered values 0 and 1 only; the others get all six.
        bool two = false;
        for (unsigned m : kTwoProtocolModels)
            two = two || m == model;
        G2DataRadioConfig::AddValue(radio.m_Protocols, 0, L"Ardeno");
        G2DataRadioConfig::AddValue(radio.m_Protocols, 1, L"TRIMTALK 450S");
        if (!two) {
            G2DataRadioConfig::AddValue(radio.m_Protocols, 2, L"TT450 (HW)");
            G2DataRadioConfig::AddValue(radio.m_Protocols, 3, L"TRIMMARK3");
            G2DataRadioConfig::AddValue(radio.m_Protocols, 4, L"TRIMTALKll");
            G2DataRadioConfig::AddValue(radio.m_Protocols, 5, L"SATEL");
        }
        CString word;
        if (!GetField(line, 6, word))
            return decide(false);
        // The answer words are not always the words sent: value 1 is read as TRIMTALK but written
        // as "trimtalk 450s".
        static const struct {
            const wchar_t* word;
            int value;
        } answers[] = {{L"ARDENO", 0}, {L"TRIMTALK", 1}, {L"SATEL", 5}, {L"TT450", 2}, {L"TRIMMARK3", 3}, {L"TRIMMARKLL", 4}};
        for (const auto& answer : answers)
            if (word == answer.word) {
                radio.m_Protocols.SelectByValue(answer.value);
                return decide(true);
            }
        return decide(false);
    }
    // These patterns leave out the OK, so refused settings are decided here too. The "uhf." prefix
    // covers all settings of that tree with one test.
    if (pair(L"#sic,,set,radio.protocol,", L"SIC,,SET,RADIO.PROTOCOL,") ||
        pair(L"#sic,,set,radio.cur_channel,", L"SIC,,SET,RADIO.CUR_CHANNEL,") ||
        pair(L"#sic,,set,radio.frequency,", L"SIC,,SET,RADIO.FREQUENCY,") || pair(L"#sic,,set,uhf.", L"SIC,,SET,UHF."))
        return decide(line.Find(L",OK") >= 0);
    const bool radioChannel = pair(L"#sic,,get,radio.cur_channel", L"SIC,,GET,RADIO.CUR_CHANNEL,OK,");
    if (radioChannel || pair(L"#sic,,get,uhf.cur_channel", L"SIC,,GET,UHF.CUR_CHANNEL,OK,")) {
        line.Replace(L'*', L',');
        int channel = 0;
        if (!GetFieldInt(line, 6, channel))
            return decide(false);
        radio.SelectChannel(channel);
        // A "uhf." answer moves the selection of both lists, a "radio." answer only that of the
        // first.
        if (!radioChannel)
            radio.SelectSecondChannel(channel);
        return decide(true);
    }
    if (pair(L"#sic,,get,radio.frequency", L"SIC,,GET,RADIO.FREQUENCY,OK,") ||
        pair(L"#sic,,get,uhf.frequency", L"SIC,,GET,UHF.FREQUENCY,OK,")) {
        // Turns the "|" list into plain fields. The values start at field 6, so channel 1 is field
        // 5 + 1 and channel 8 is field 13.
        line.Replace(L'|', L',');
        radio.m_Channels.RemoveAll();
        const int kind = m_RadioKind.load();
        // From kind 2 on a channel is named by its number alone. Kinds 0 and 1 show the frequency
        // as well, such as "3 - 450.125 MHz".
        const bool byNumber = kind >= 2;
        bool all = true;
        for (int i = 1; i <= 8 && all; ++i) {
            double mhz = 0.0;
            all = GetFieldDouble(line, 5 + i, mhz) == 1;
            if (!all)
                break;
            CString name;
            if (byNumber)
                name.Format(L"%d", i);
            else
                name.Format(L"%d - %.3f MHz", i, mhz);
            // The answer is in MHz and the list keeps Hz: 450.125 is stored as 450125000.
            // ChannelFrequencies divides by the same factor when writing.
            radio.AddChannel(i, name, mhz * 1e6, 0);
        }
        // The list is all or nothing: one unreadable frequency among the eight empties it, sets
        // the wait error and refuses the answer.
        if (!all) {
            GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_FREQUENCIES_INCOMPLETE)));
            radio.m_Channels.RemoveAll();
        }
        return decide(all);
    }
    if (pair(L"#sic,,get,uhf.band_frequency,1", L"SIC,,GET,UHF.BAND_FREQUENCY,1,OK,")) {
        line.Replace(L'|', L',');
        const bool second = m_BandListMode.load() == 1;
        auto& list = second ? radio.m_SecondChannels : radio.m_Channels;
        list.RemoveAll();
        const int count = second ? 10 : 20;
        bool all = true;
        // The echoed band number takes one more field than in the plain frequency answer, so OK is
        // field 6 and channel 1 is field 7.
        for (int i = 1; i <= count && all; ++i) {
            double mhz = 0.0;
            all = GetFieldDouble(line, 6 + i, mhz) == 1;
            if (!all)
                break;
            CString name;
            name.Format(L"%d", i);
            if (second)
                radio.AddSecondChannel(i, name, mhz * 1e6, 0);
            else
                radio.AddChannel(i, name, mhz * 1e6, 0);
        }
        if (!all) {
            GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_FREQUENCIES_INCOMPLETE)));
            radio.m_Channels.RemoveAll();
        }
        return decide(all);
    }
    // Serves both protocol answers below: the first adds the entries, the second selects among
    // them by the same value.
    static const struct {
        const wchar_t* word;
        int value;
    } uhfWords[] = {{L"ARDENO", 0}, {L"TRIMTALK", 1}, {L"HUACE", 2}, {L"SATEL", 3},
                    {L"QEL-MOR", 4}, {L"DRAVIK", 5},  {L"FARLINK", 99}};
    if (pair(L"#sic,,get,uhf.available_protocol", L"SIC,,GET,UHF.AVAILABLE_PROTOCOL,OK,")) {
        radio.m_Protocols.RemoveAll();
        // Each known word is searched for anywhere in the line, so the list follows the order of
        // this table, not of the answer, and unknown protocols are left out.
        for (const auto& w : uhfWords)
            if (line.Find(w.word) >= 0)
                G2DataRadioConfig::AddValue(radio.m_Protocols, w.value, w.word);
        return decide(true);
    }
    if (pair(L"#sic,,get,uhf.protocol", L"SIC,,GET,UHF.PROTOCOL,OK,")) {
        line.Replace(L'*', L',');
        // Sized like the member, so the copy below fills m_UhfProtocol exactly and overwrites any
        // longer earlier text with zeros.
        char word[sizeof m_UhfProtocol] = {};
        if (!GetFieldText(line, 6, word, int(sizeof word)))
            return decide(false);
        {
            std::lock_guard<std::mutex> lock(m_TextLock);
            std::memcpy(m_UhfProtocol, word, sizeof word);
        }
        const CString text = CString::FromLatin1(word);
        // The text is stored before this check, so a protocol missing from the table is refused
        // but still kept in m_UhfProtocol.
        for (const auto& w : uhfWords)
            if (text == w.word) {
                radio.m_Protocols.SelectByValue(w.value);
                return decide(true);
            }
        return decide(false);
    }
    if (pair(L"#sic,,get,uhf.power", L"SIC,,GET,UHF.POWER,OK,")) {
        // All three levels are offered whatever the radio answers; the values are those of
        // kPowers.
        radio.m_Powers.RemoveAll();
        G2DataRadioConfig::AddValue(radio.m_Powers, 0, L"Low");
        G2DataRadioConfig::AddValue(radio.m_Powers, 1, L"Middle");
        G2DataRadioConfig::AddValue(radio.m_Powers, 2, L"High");
        line.Replace(L'*', L',');
        CString word;
        if (!GetField(line, 6, word))
            return 0;
        // An unknown word gives -1, which selects nothing and refuses the answer.
        const int value = word == L"LOW" ? 0 : word == L"MIDDLE" ? 1 : word == L"HIGH" ? 2 : -1;
        if (value >= 0)
            radio.m_Powers.SelectByValue(value);
        return decide(value >= 0);
    }
    handled = false;
    return 0;
}
