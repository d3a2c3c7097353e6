#include "G2DataSatellite.h"

#include "G2ReplyFields.h"
#include "WinTime.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr int kCycleSystemBits[] = {G2_SYSTEM_GPS, G2_SYSTEM_GLONASS, G2_SYSTEM_GALILEO, G2_SYSTEM_BEIDOU,
                                    G2_SYSTEM_QZSS};

bool IsSentence(LPCTSTR sentence, const wchar_t* kind)
{
    if (!sentence || sentence[0] != L'$')
        return false;
    // Positions 1-2 hold the talker; the kind follows at position 3.
    for (int i = 1; i < 3; ++i)
        if (sentence[i] == 0)
            return false;
    return std::wcsncmp(sentence + 3, kind, 3) == 0;
}

bool Matches(int entrySystem, int system)
{
    return system == G2_SYSTEM_ALL || entrySystem == system;
}

} // namespace

int G2DataSatelliteList::CycleIndex(int system)
{
    for (int i = 0; i < kCycleSystems; ++i)
        if (kCycleSystemBits[i] == system)
            return i;
    return -1;
}

void G2DataSatelliteList::Reset()
{
    m_Pdop = m_Hdop = m_Vdop = 0.0;
    m_UsedCount = 0;
    m_SecondCount = 0;
    m_ThirdValue = 1;
    m_List.clear();
}

void G2DataSatelliteList::Copy(const G2DataSatelliteList& source, int satellitesOnly)
{
    if (&source == this)
        return;
    if (!satellitesOnly) {
        m_Pdop = source.m_Pdop;
        m_Hdop = source.m_Hdop;
        m_Vdop = source.m_Vdop;
        m_UsedCount = source.m_UsedCount;
        m_SecondCount = source.m_SecondCount;
        m_ThirdValue = source.m_ThirdValue;
    }
    m_List = source.m_List;
}

void G2DataSatelliteList::AddOrUpdate(const G2DataSatellite& satellite, int keepUsed)
{
    for (G2DataSatellite& entry : m_List) {
        if (entry.m_Number == satellite.m_Number && entry.m_System == satellite.m_System) {
            const int used = entry.m_Used;
            entry = satellite;
            entry.m_Stale = 0;
            if (keepUsed)
                entry.m_Used = used;
            return;
        }
    }
    if (GetCount() >= kMaxSatellites)
        return;
    m_List.push_back(satellite);
    m_List.back().m_Stale = 0;
}

void G2DataSatelliteList::RemoveSystem(int system)
{
    std::erase_if(m_List, [system](const G2DataSatellite& s) { return Matches(s.m_System, system); });
}

int G2DataSatelliteList::CountSystem(int system) const
{
    return static_cast<int>(std::count_if(m_List.begin(), m_List.end(),
                                          [system](const G2DataSatellite& s) { return Matches(s.m_System, system); }));
}

const G2DataSatellite* G2DataSatelliteList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? &m_List[static_cast<std::size_t>(index)] : nullptr;
}

G2DataSatellite* G2DataSatelliteList::GetAt(int index)
{
    return index >= 0 && index < GetCount() ? &m_List[static_cast<std::size_t>(index)] : nullptr;
}

void G2DataSatelliteList::ClearUsed(int system)
{
    for (G2DataSatellite& s : m_List)
        if (Matches(s.m_System, system))
            s.m_Used = 0;
}

bool G2DataSatelliteList::SetUsed(int number, int value, int system)
{
    bool matched = false;
    for (G2DataSatellite& s : m_List) {
        if (s.m_Number == number && (system == G2_SYSTEM_UNKNOWN || s.m_System == system)) {
            s.m_Used = value;
            matched = true;
        }
    }
    return matched;
}

int G2DataSatelliteList::AllPresent(const int* numbers, int count, int system) const
{
    if (m_List.empty() || !numbers)
        return 0;
    for (int i = 0; i < count; ++i) {
        if (numbers[i] < 1)
            continue;
        const bool found = std::any_of(m_List.begin(), m_List.end(), [&](const G2DataSatellite& s) {
            return s.m_Number == numbers[i] && s.m_System == system;
        });
        if (!found)
            return 0;
    }
    return 1;
}

int G2DataSatelliteList::ChooseSystem(const int* numbers, int count, int preferred) const
{
    if (AllPresent(numbers, count, preferred))
        return preferred;
    for (int system : {G2_SYSTEM_GPS, G2_SYSTEM_GLONASS, G2_SYSTEM_GALILEO, G2_SYSTEM_BEIDOU})
        if (AllPresent(numbers, count, system))
            return system;
    return G2_SYSTEM_UNKNOWN;
}

void G2DataSatelliteList::MarkStale(int system)
{
    for (G2DataSatellite& s : m_List)
        if (Matches(s.m_System, system))
            s.m_Stale = 1;
}

void G2DataSatelliteList::RemoveStale()
{
    std::erase_if(m_List, [](const G2DataSatellite& s) { return s.m_Stale != 0; });
}

void G2DataSatelliteList::CountUsed()
{
    m_UsedCount = static_cast<int>(std::count_if(m_List.begin(), m_List.end(), [](const G2DataSatellite& s) {
        return s.m_Used != 0 && (s.m_System == G2_SYSTEM_GPS || s.m_System == G2_SYSTEM_GLONASS ||
                                 s.m_System == G2_SYSTEM_GALILEO || s.m_System == G2_SYSTEM_BEIDOU);
    }));
}

void G2DataSatelliteList::ClassifyNmeaNumber(int& number, int& system)
{
    if (number >= 1 && number <= 32) {
        system = G2_SYSTEM_GPS;
    } else if (number >= 33 && number <= 64) {
        system = G2_SYSTEM_SBAS;
        number += 87;
    } else if (number >= 65 && number <= 96) {
        system = G2_SYSTEM_GLONASS;
        number -= 64;
    } else {
        system = G2_SYSTEM_UNKNOWN;
    }
}

void G2DataSatelliteList::ClassifyNmeaNumbers()
{
    for (G2DataSatellite& s : m_List)
        ClassifyNmeaNumber(s.m_Number, s.m_System);
}

void G2DataSatelliteList::Sort()
{
    std::stable_sort(m_List.begin(), m_List.end(), [](const G2DataSatellite& a, const G2DataSatellite& b) {
        const unsigned sa = static_cast<unsigned>(a.m_System);
        const unsigned sb = static_cast<unsigned>(b.m_System);
        return sa != sb ? sa < sb : a.m_Number < b.m_Number;
    });
}

CString G2DataSatelliteList::GetSystemName(int system)
{
    switch (system) {
    case G2_SYSTEM_UNKNOWN: return L"Unknown";
    case G2_SYSTEM_GPS: return L"GPS";
    case G2_SYSTEM_GLONASS: return L"GLONASS";
    case G2_SYSTEM_GALILEO: return L"Galileo";
    case G2_SYSTEM_BEIDOU: return L"BDS";
    case G2_SYSTEM_SBAS: return L"SBAS";
    case G2_SYSTEM_QZSS: return L"QZSS";
    default: return CString();
    }
}

// ---- NMEA ----------------------------------------------------------------------------

void G2DataSatelliteList::ParseGSV(LPCTSTR sentence)
{
    if (!IsSentence(sentence, L"GSV"))
        return;
    if (m_GsvOrderCounter == 0)
        std::fill(std::begin(m_GsvOrder), std::end(m_GsvOrder), 0);

    int system = G2_SYSTEM_UNKNOWN;
    const std::wstring_view talker(sentence + 1, 2);
    if (talker == L"GP")
        system = G2_SYSTEM_GPS;
    else if (talker == L"GL")
        system = G2_SYSTEM_GLONASS;
    else if (talker == L"GA")
        system = G2_SYSTEM_GALILEO;
    else if (talker == L"GB" || talker == L"BD")
        system = G2_SYSTEM_BEIDOU;
    else if (talker == L"GQ")
        system = G2_SYSTEM_QZSS;
    bool gpsSlotGiven = false;
    const int cycle = CycleIndex(system);
    if (cycle >= 0 && m_GsvOrder[cycle] == 0) {
        m_GsvOrder[cycle] = ++m_GsvOrderCounter;
        gpsSlotGiven = system == G2_SYSTEM_GPS;
    }

    // The fields are found once: a sentence reads up to eighteen of them.
    const G2ReplyFieldList list(sentence);
    const int fields = list.Count();
    int inView = 0;
    int sentences = 0;
    int number = 0;
    if (fields < 4 || !list.GetInt(4, inView) || !list.GetInt(2, sentences) || !list.GetInt(3, number))
        return;
    int count = 0;
    switch (fields) {
    case 9: case 10: count = 1; break;
    case 13: case 14: count = 2; break;
    case 17: case 18: count = 3; break;
    case 21: case 22: count = 4; break;
    default: count = 0; break;
    }
    for (int i = 0; i < count; ++i) {
        G2DataSatellite satellite;
        if (!list.GetInt(4 * i + 5, satellite.m_Number) || !list.GetInt(4 * i + 6, satellite.m_Elevation) ||
            !list.GetInt(4 * i + 7, satellite.m_Azimuth))
            continue;
        satellite.m_System = system;
        if (satellite.m_Number >= 33 && satellite.m_Number <= 64 && system != G2_SYSTEM_GLONASS &&
            system != G2_SYSTEM_GALILEO && system != G2_SYSTEM_BEIDOU) {
            satellite.m_System = G2_SYSTEM_SBAS;
            if (gpsSlotGiven) {
                m_GsvOrder[CycleIndex(G2_SYSTEM_GPS)] = 0;
                --m_GsvOrderCounter;
                gpsSlotGiven = false;
            }
        }
        if (number == 1 && i == 0)
            MarkStale(satellite.m_System);
        double signal = 0.0;
        list.GetDouble(4 * i + 8, signal);
        satellite.m_Signal[0] = signal;
        AddOrUpdate(satellite, 1);
    }
    if (number == sentences)
        RemoveStale();
}

void G2DataSatelliteList::ParseGSA(LPCTSTR sentence, int withDops)
{
    if (!IsSentence(sentence, L"GSA"))
        return;
    int system = 0;
    bool hasSystemId = false;
    int id = 0;
    const G2ReplyFieldList list(sentence);
    if (list.Count() == 20 && list.GetInt(19, id)) {
        hasSystemId = true;
        switch (id) {
        case 1: system = G2_SYSTEM_GPS; break;
        case 2: system = G2_SYSTEM_GLONASS; break;
        case 3: system = G2_SYSTEM_GALILEO; break;
        case 4: system = G2_SYSTEM_BEIDOU; break;
        case 5: system = G2_SYSTEM_QZSS; break;
        default: system = 0; break;
        }
        if (const int cycle = CycleIndex(system); cycle >= 0)
            m_GsaSeen[cycle] = 1;
    } else {
        ++m_GsaCounter;
        for (int i = 0; i < kCycleSystems; ++i) {
            if (m_GsvOrder[i] == m_GsaCounter && CountSystem(kCycleSystemBits[i]) > 0) {
                system = kCycleSystemBits[i];
                m_GsaSeen[i] = 1;
                break;
            }
        }
    }
    int numbers[12] = {};
    ++m_CycleGsaCount;
    for (int i = 0; i < 12; ++i) {
        if (!list.GetInt(4 + i, numbers[i]))
            numbers[i] = 0;
        if (numbers[i] >= 1)
            ++m_CycleUsedCount;
    }
    if (!hasSystemId) {
        const int chosen = ChooseSystem(numbers, 12, system);
        if (chosen != G2_SYSTEM_UNKNOWN)
            system = chosen;
    }
    if (system != 0) {
        ClearUsed(system);
        for (int n : numbers)
            if (n >= 1)
                SetUsed(n, 1, system);
    }
    if (withDops) {
        list.GetDouble(16, m_Pdop);
        list.GetDouble(17, m_Hdop);
        list.GetDouble(18, m_Vdop);
    }
}

void G2DataSatelliteList::ExpireSystems()
{
    const DWORD now = GetTickCount();
    for (int i = 0; i < kCycleSystems; ++i) {
        if (m_GsaSeen[i]) {
            m_GsaLastSeen[i] = now;
        } else if (static_cast<DWORD>(now - m_GsaLastSeen[i]) > kGsaExpiryMs) {
            ClearUsed(kCycleSystemBits[i]);
        }
    }
    m_GsaCounter = 0;
    m_GsvOrderCounter = 0;
    m_CycleGsaCount = 0;
    m_CycleUsedCount = 0;
    std::fill(std::begin(m_GsaSeen), std::end(m_GsaSeen), 0);
}
