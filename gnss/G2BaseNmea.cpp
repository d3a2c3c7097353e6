// NMEA satellite bookkeeping of the driver base: GSV groups collected in the
// driver's own satellite list until complete, GSA sentences giving the used
// satellites and the DOPs, and the two small records of one binary family.
#include "G2Base.h"

#include "LinkClock.h"

#include <mutex>

namespace {

// The used satellites of the last group of GSA sentences: one list for the
// program (one driver exists at a time). A receiver sends one GSA per
// satellite system each epoch; the sentences that follow each other without
// another sentence between them, each of a system not yet in the group, are
// one group, and the used count is theirs together. Without that the count
// would be that of the last system's sentence alone.
struct SharedUsedList {
    static constexpr int kMaxNumbers = 64;
    static constexpr int kMaxSystems = 8;
    std::mutex lock;
    int numbers[kMaxNumbers] = {};
    int count = 0;
    int others = 0;   // used satellites of the other systems' talkers
    bool groupOpen = false;
    CString systems[kMaxSystems];
    int systemCount = 0;
};

SharedUsedList& SharedUsed()
{
    static SharedUsedList list;
    return list;
}

bool IsSentence(const CString& field, const wchar_t* kind)
{
    return field == CString(L"$GP") + kind || field == CString(L"$GL") + kind || field == CString(L"$GN") + kind;
}

// A GSA of any talker ("$GA", "$GB", "$BD", "$GQ" too): those count towards
// the used satellites, though only the GPS, GLONASS and combined talkers'
// numbers mark satellites of the GSV list as used.
bool IsAnyGsa(const CString& field)
{
    return field.GetLength() == 6 && field[0] == L'$' && field.Right(3) == L"GSA";
}

// Satellite system of a GSV number; SBAS numbers are stored as PRN + 87.
void Classify(int& number, int& system)
{
    if (number >= 1 && number <= 32) {
        system = G2_SYSTEM_GPS;
    } else if (number >= 65 && number <= 96) {
        system = G2_SYSTEM_GLONASS;
    } else if (number >= 33 && number <= 64) {
        system = G2_SYSTEM_SBAS;
        number += 87;
    } else {
        system = G2_SYSTEM_UNKNOWN;
    }
}

// The systems a talker reports: a new group of one talker replaces only
// those, so the groups of several talkers stand side by side.
void EmptyTalkerSystems(G2DataSatelliteList& list, const CString& talker)
{
    if (talker == L"$GP") {
        list.RemoveSystem(G2_SYSTEM_GPS);
        list.RemoveSystem(G2_SYSTEM_SBAS);
        list.RemoveSystem(G2_SYSTEM_UNKNOWN);
    } else if (talker == L"$GL") {
        list.RemoveSystem(G2_SYSTEM_GLONASS);
    } else {
        list.Reset();
    }
}

} // namespace

int G2Base::GetSharedUsedCount()
{
    SharedUsedList& shared = SharedUsed();
    std::lock_guard<std::mutex> guard(shared.lock);
    return shared.count;
}

// Satellite sentences are data the receiver sends on its own: they leave
// the verdict as it is, so they never acknowledge (or refuse) a command that
// is waiting for the receiver's reply.
int G2Base::ParseNmeaSatellites(LPCTSTR sentence, int unfinished, int& verdict)
{
    (void)verdict;
    CString kind;
    if (!sentence || !GetField(sentence, 1, kind))
        return unfinished;
    SharedUsedList& shared = SharedUsed();
    if (!IsAnyGsa(kind)) {
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.groupOpen = false;
    }

    int inView = 0;
    if (IsSentence(kind, L"GSV") && CountFields(sentence) > 3 && GetFieldInt(sentence, 4, inView)) {
        int total = 0, index = 0;
        if (!GetFieldInt(sentence, 2, total) || !GetFieldInt(sentence, 3, index))
            return unfinished;
        if (index == 1)
            EmptyTalkerSystems(m_NmeaSatellites, kind.Left(3));
        for (int block = 0; block < 4; ++block) {
            const int first = 5 + block * 4;
            int number = 0, elevation = 0, azimuth = 0;
            if (!GetFieldInt(sentence, first, number) || !GetFieldInt(sentence, first + 1, elevation) ||
                !GetFieldInt(sentence, first + 2, azimuth))
                continue;
            G2DataSatellite satellite;
            Classify(number, satellite.m_System);
            satellite.m_Number = number;
            satellite.m_Elevation = elevation;
            satellite.m_Azimuth = azimuth;
            double snr = 0.0;
            if (GetFieldDouble(sentence, first + 3, snr))
                satellite.m_Signal[0] = snr;
            m_NmeaSatellites.AddOrUpdate(satellite, 0);
        }
        if (index == total) {
            {
                std::lock_guard<std::mutex> guard(shared.lock);
                for (int i = 0; i < shared.count; ++i)
                    m_NmeaSatellites.SetUsed(shared.numbers[i], 1, G2_SYSTEM_UNKNOWN);
            }
            m_WorkingData.m_Satellites.Copy(m_NmeaSatellites, 1);
            CommitPosition(0, 0);
            return 1;
        }
        return unfinished;
    }

    if (IsAnyGsa(kind)) {
        const bool numbered = IsSentence(kind, L"GSA");
        int count = 0;
        {
            // The system of the sentence: its talker, and the system id
            // field of NMEA 4.1 where a combined talker sends one per system.
            CString system = kind.Left(3), id;
            if (GetField(sentence, 19, id))
                system += L"," + id;
            std::lock_guard<std::mutex> guard(shared.lock);
            bool repeated = false;
            for (int i = 0; i < shared.systemCount; ++i)
                repeated = repeated || shared.systems[i] == system;
            if (!shared.groupOpen || repeated || shared.systemCount == SharedUsedList::kMaxSystems) {
                shared.count = 0;
                shared.others = 0;
                shared.systemCount = 0;
            }
            shared.groupOpen = true;
            shared.systems[shared.systemCount++] = system;
            for (int n = 4; n <= 15; ++n) {
                int number = 0;
                if (!GetFieldInt(sentence, n, number))
                    continue;
                if (!numbered) {
                    ++shared.others;
                    continue;
                }
                if (number >= 33 && number <= 64)
                    number += 87;
                if (shared.count < SharedUsedList::kMaxNumbers)
                    shared.numbers[shared.count++] = number;
            }
            count = shared.count + shared.others;
        }
        G2DataSatelliteList& list = m_WorkingData.m_Satellites;
        GetFieldDouble(sentence, 16, list.m_Pdop);
        GetFieldDouble(sentence, 17, list.m_Hdop);
        GetFieldDouble(sentence, 18, list.m_Vdop);
        list.m_UsedCount = count;
        CommitPosition(0, 0);
        return 1;
    }
    return unfinished;
}

// ---- DataGSA ------------------------------------------------------------------

DataGSA::DataGSA(vl::links::LinkClock* clock) : m_pClock(clock ? clock : vl::links::RealClock())
{
    Reset();
}

void DataGSA::Reset()
{
    m_Count = 0;
    m_Changed = m_pClock->Now();
}

void DataGSA::Add(int number)
{
    if (m_Count >= kCapacity)
        return;
    m_Numbers[m_Count++] = number;
    m_Changed = m_pClock->Now();
}

int DataGSA::Get(int index) const
{
    if (index < 0 || index >= kCapacity || index >= m_Count)
        return 0;
    if (m_pClock->Now() - m_Changed >= kExpiryMs)
        return 0;
    return m_Numbers[index];
}

void DataGSA::ApplyTo(G2DataSatelliteList& list, int system) const
{
    for (int i = 0; i < m_Count; ++i)
        list.SetUsed(m_Numbers[i], 1, system);
}

// ---- DataGSV ------------------------------------------------------------------

DataGSV::DataGSV(vl::links::LinkClock* clock) : m_pClock(clock ? clock : vl::links::RealClock()) {}

int DataGSV::SlotOf(int system)
{
    switch (system) {
    case G2_SYSTEM_GPS:
        return 0;
    case G2_SYSTEM_GLONASS:
        return 1;
    case G2_SYSTEM_GALILEO:
        return 2;
    case G2_SYSTEM_BEIDOU:
        return 3;
    case G2_SYSTEM_SBAS:
        return 4;
    default:
        return -1;
    }
}

void DataGSV::Touch(int system)
{
    DWORD now = m_pClock->Now();
    if (now <= m_Last)
        now = m_Last + 1;
    m_Last = now;
    const int slot = SlotOf(system);
    if (slot >= 0)
        m_Stamps[slot] = now;
}

int DataGSV::IsNewestSystem(int system) const
{
    const int slot = SlotOf(system);
    if (slot < 0)
        return 0;
    // Stamps always increase, so the newest stamp has the smallest age.
    int newest = -1;
    for (int i = 0; i < 5; ++i)
        if (m_Stamps[i] != 0 && (newest < 0 || m_Stamps[i] > m_Stamps[newest]))
            newest = i;
    if (newest < 0)
        return system == G2_SYSTEM_GPS ? 1 : 0;
    return newest == slot ? 1 : 0;
}
