/*
 * Fills, selects from and queries the option lists describing a radio modem. Entries are added
 * unselected; a select call then marks the matches and unmarks the rest, and the getters report
 * the last marked entry or a "none" value. The configuration matrix is separate: rows are
 * appended, and the queries scan them for a protocol, then a second key, then a third. Reset
 * clears what was read from one radio but leaves the matrix and the devices, so a caller refilling
 * the matrix must call RemoveAllCfgMatrix first or the old rows keep counting.
 */
#include "G2DataRadioConfig.h"

#include <cmath>
#include <cstdlib>
#include <utility>

// The constructor calls this too, so the title set here is also the one a new object starts with.
// The lists left alone keep their selection marks. A newly added setting needs its line here, or
// its value survives into the next read.
void G2DataRadioConfig::Reset()
{
    m_Title = L"Radio Setup";
    m_ModelValid = 0;
    m_ModelLabel.Empty();
    m_ModelValue.Empty();
    m_FirmwareValid = 0;
    m_FirmwareLabel.Empty();
    m_FirmwareValue.Empty();
    m_StartValue = 0.0;
    m_StartInt = 0;
    m_FrequencyValid = 0;
    m_Fec = m_FecValid = 0;
    m_Scrambler = m_ScramblerValid = 0;
    m_Setting2A = m_Setting2AValid = 0;
    m_Setting59 = m_Setting59Valid = 0;
    for (double& v : m_Settings)
        v = 0.0;
    for (int& v : m_SettingInts)
        v = 0;
    for (BYTE& b : m_Block)
        b = 0;
    m_SettingText.Empty();
    m_Setting16[0] = m_Setting16[1] = 0;
    m_SettingInt = 0;
    m_EndTexts[0].Empty();
    m_EndTexts[1].Empty();
    m_CallSignMessage.Empty();
    m_CallSignInterval = m_CallSignMaximum = 0;
    m_CallSignPresent = 0;
    m_Channels.RemoveAll();
    m_SecondChannels.RemoveAll();
    m_Protocols.RemoveAll();
    m_Modulations.RemoveAll();
    m_NetworkIds.RemoveAll();
    m_LinkRates.RemoveAll();
    m_Powers.RemoveAll();
    m_ChannelSpacings.RemoveAll();
    m_Sensitivities.RemoveAll();
}

void G2DataRadioConfig::SetModel(LPCTSTR label, LPCTSTR value)
{
    // Set even when both texts are null, so the flag tells that SetModel ran since the last Reset,
    // not that there is text to show.
    m_ModelValid = 1;
    m_ModelLabel = label ? label : L"";
    m_ModelValue = value ? value : L"";
}

void G2DataRadioConfig::SetFirmware(LPCTSTR label, LPCTSTR value)
{
    m_FirmwareValid = 1;
    m_FirmwareLabel = label ? label : L"";
    m_FirmwareValue = value ? value : L"";
}

bool G2DataRadioConfig::SelectDeviceByIndex(int index)
{
    // An index outside the list matches nothing, yet still unmarks the device selected before.
    return m_Devices.SelectWhere([index](const G2DataRadioDeviceConfig&, int i) { return i == index; });
}

bool G2DataRadioConfig::SelectDeviceByName(LPCTSTR name)
{
    // Null searches for the empty name. If several devices share the name all are marked, and
    // GetSelectedDevice gives the last.
    const CString wanted = name ? name : L"";
    return m_Devices.SelectWhere([&](const G2DataRadioDeviceConfig& e, int) { return e.m_Name == wanted; });
}

namespace {

G2DataRadioChannelConfig Channel(int number, LPCTSTR name, double frequency, int flag)
{
    G2DataRadioChannelConfig channel;
    channel.m_Number = number;
    channel.m_Name = name ? name : L"";
    channel.m_Frequency = frequency;
    channel.m_Flag = flag;
    return channel;
}

// Takes the first channel with the number. A result of 0 means either a channel with flag 0 or no
// such channel.
int FlagOf(const G2DataOptionList<G2DataRadioChannelConfig>& list, int number)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_Number == number)
            return list.GetAt(i)->m_Flag;
    return 0;
}

bool AnyFlagged(const G2DataOptionList<G2DataRadioChannelConfig>& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_Flag != 0)
            return true;
    return false;
}

} // namespace

void G2DataRadioConfig::AddChannel(int number, LPCTSTR name, double frequency, int flag)
{
    m_Channels.Add(Channel(number, name, frequency, flag));
}

bool G2DataRadioConfig::SelectChannel(int number)
{
    return m_Channels.SelectWhere([number](const G2DataRadioChannelConfig& e, int) { return e.m_Number == number; });
}

bool G2DataRadioConfig::SelectChannelByFrequency(double frequency)
{
    // The limit itself is excluded: for 450000000 Hz a channel at 450000099 matches and one at
    // 450000100 does not. If several match, GetSelectedChannel and GetSelectedFrequency report the
    // last in the list, which need not be the nearest.
    constexpr double kToleranceHz = 100.0;
    return m_Channels.SelectWhere([frequency](const G2DataRadioChannelConfig& e, int) {
        return std::fabs(e.m_Frequency - frequency) < kToleranceHz;
    });
}

int G2DataRadioConfig::GetSelectedChannel() const
{
    const G2DataRadioChannelConfig* selected = m_Channels.GetSelected();
    return selected ? selected->m_Number : -1;
}

double G2DataRadioConfig::GetSelectedFrequency() const
{
    const G2DataRadioChannelConfig* selected = m_Channels.GetSelected();
    return selected ? selected->m_Frequency : 0.0;
}

bool G2DataRadioConfig::AnyChannelFlagged() const
{
    return AnyFlagged(m_Channels);
}

int G2DataRadioConfig::GetChannelFlag(int number) const
{
    return FlagOf(m_Channels, number);
}

void G2DataRadioConfig::RemoveChannelAt(int index)
{
    if (index < 0 || index >= m_Channels.GetCount())
        return;
    m_Channels.RemoveAt(index);
    // Whatever was selected before, the first remaining channel takes over: removing index 1 of
    // channels 4, 5, 6 selects 4. The selection goes by number, so others with that number are
    // marked as well. An emptied list has nothing to select, and a bad index has already returned
    // with the selection unchanged.
    if (const G2DataRadioChannelConfig* first = m_Channels.GetAt(0))
        SelectChannel(first->m_Number);
}

void G2DataRadioConfig::AddSecondChannel(int number, LPCTSTR name, double frequency, int flag)
{
    m_SecondChannels.Add(Channel(number, name, frequency, flag));
}

bool G2DataRadioConfig::SelectSecondChannel(int number)
{
    return m_SecondChannels.SelectWhere(
        [number](const G2DataRadioChannelConfig& e, int) { return e.m_Number == number; });
}

int G2DataRadioConfig::GetSelectedSecondChannel() const
{
    const G2DataRadioChannelConfig* selected = m_SecondChannels.GetSelected();
    return selected ? selected->m_Number : -1;
}

bool G2DataRadioConfig::SelectNearestPower(int value)
{
    int nearest = -1;
    long long best = 0;
    for (int i = 0; i < m_Powers.GetCount(); ++i) {
        // Widened to long long so that the difference of two ints cannot overflow.
        const long long distance = std::llabs(static_cast<long long>(m_Powers.GetAt(i)->m_Value) - value);
        // The strict comparison keeps the earlier of equal distances: with 100, 500 and 1000 and a
        // request for 750, both 500 and 1000 are 250 away and 500 stays.
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    // Selecting by position marks a single entry even if values repeat. For an empty list nearest
    // is still -1 and the result is false.
    return m_Powers.SelectWhere([nearest](const G2DataRadioPowerConfig&, int i) { return i == nearest; });
}

// A pointer lets a selected value of 0 differ from no selection. It points into the list, so use
// it before entries are added or removed or Reset runs.
const int* G2DataRadioConfig::GetSelectedSensitivity() const
{
    const G2DataRadioSensitivityConfig* selected = m_Sensitivities.GetSelected();
    return selected ? &selected->m_Value : nullptr;
}

CString G2DataRadioConfig::GetSelectedProtocolName() const
{
    const G2DataRadioProtocolConfig* selected = m_Protocols.GetSelected();
    return selected ? selected->m_Name : CString();
}

void G2DataRadioConfig::AddValue(G2DataOptionList<G2DataRadioValueConfig>& list, int value, LPCTSTR name)
{
    G2DataRadioValueConfig entry;
    entry.m_Value = value;
    entry.m_Name = name ? name : L"";
    list.Add(entry);
}

// The flags stand between the keys in the parameter list, not beside the key they belong to. All
// are ints, so the compiler does not notice swapped arguments.
void G2DataRadioConfig::AddCfgMatrix(int protocol, int secondKey, int protocolEnabled, int thirdKey,
                                     int secondEnabled, int propertyA, int propertyB, int propertyC)
{
    G2DataRadioCfgMatrixConfig row;
    row.m_Protocol = protocol;
    row.m_ProtocolEnabled = protocolEnabled;
    row.m_SecondKey = secondKey;
    row.m_SecondEnabled = secondEnabled;
    row.m_ThirdKey = thirdKey;
    row.m_PropertyA = propertyA;
    row.m_PropertyB = propertyB;
    row.m_PropertyC = propertyC;
    m_Matrix.push_back(row);
}

// One row with the protocol enabled is enough, even if other rows of it are disabled. An empty
// matrix allows nothing here; HasCfgMatrix tells that case apart.
bool G2DataRadioConfig::IsProtocolAllowed(int protocol) const
{
    for (const auto& row : m_Matrix)
        if (row.m_Protocol == protocol && row.m_ProtocolEnabled == 1)
            return true;
    return false;
}

// Ignores the second key's own flag. A row with protocol 5 enabled and second key 2 disabled gives
// true here, but false from IsSecondKeyEnabled and from IsThirdKeyAllowed.
bool G2DataRadioConfig::IsSecondKeyAllowed(int protocol, int secondKey) const
{
    for (const auto& row : m_Matrix)
        if (row.m_Protocol == protocol && row.m_ProtocolEnabled == 1 && row.m_SecondKey == secondKey)
            return true;
    return false;
}

bool G2DataRadioConfig::IsSecondKeyEnabled(int protocol, int secondKey) const
{
    for (const auto& row : m_Matrix)
        if (row.m_Protocol == protocol && row.m_ProtocolEnabled == 1 && row.m_SecondKey == secondKey &&
            row.m_SecondEnabled == 1)
            return true;
    return false;
}

// The third key has no flag of its own: its presence in a row with both flags set to 1 allows it.
bool G2DataRadioConfig::IsThirdKeyAllowed(int protocol, int secondKey, int thirdKey) const
{
    for (const auto& row : m_Matrix)
        if (row.m_Protocol == protocol && row.m_ProtocolEnabled == 1 && row.m_SecondKey == secondKey &&
            row.m_SecondEnabled == 1 && row.m_ThirdKey == thirdKey)
            return true;
    return false;
}

void G2DataRadioConfig::GetProperties(int protocol, int& a, int& b, int& c) const
{
    a = 0;
    b = 0;
    c = 1;
    // Runs to the end without a break, so the last row of the protocol wins: rows with property A
    // of 1 and then 2 give 2. The enabled flags play no part, and an unknown protocol keeps 0, 0
    // and 1.
    for (const auto& row : m_Matrix) {
        if (row.m_Protocol == protocol) {
            a = row.m_PropertyA;
            b = row.m_PropertyB;
            c = row.m_PropertyC;
        }
    }
}

void G2DataRadioConfig::SetCallSign(CString message, unsigned short interval, unsigned short maximumInterval)
{
    m_CallSignMessage = std::move(message);
    m_CallSignInterval = interval;
    m_CallSignMaximum = maximumInterval;
    // Makes HasCallSign true even for an empty message, until Reset. The interval is stored as
    // given and not held to the maximum.
    m_CallSignPresent = 1;
}
