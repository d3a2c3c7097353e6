// The driver factory: the receiver model code of the active profile picks the
// driver class from the class table, and the new driver connects behind the
// wait dialog.
#include "G2.h"

#include "G2Drivers.h"
#include "G2NMEA.h"
#include "GnssServices.h"

#include <iterator>

namespace {

using Maker = G2Base* (*)();

// Gives every driver class a plain function with one signature, so the class table can hold a
// function pointer per row. A class named in the table needs a default constructor and must
// convert to G2Base*. The object comes from new, and whoever calls the function owns it.
template <class Driver>
G2Base* Make()
{
    return new Driver;
}

// Zero cannot collide with a real mask, because a row that lists models has at least one bit set.
// ListedModelIds relies on it too: a zero mask matches no bit there, so such a row adds no id.
constexpr unsigned kEveryBit = 0;   // a row's "every (other) bit"

// One row per make and model bits; within a make the listed bits are looked
// at first, then the make's "every other bit" row.
struct ClassRow {
    // The upper 16 bits of a model code with the lower 16 clear. MakeDriver compares this for
    // equality, so a row with a low bit set here could not match.
    unsigned make;
    unsigned bits;   // model bits that select the class; kEveryBit: any other
    Maker make_driver;
};

// A model that is in no row of its make, where the make has no kEveryBit row either, gets no
// driver. For example 0x00010004 picks G2Altus2, 0x00010002 falls through to G2Altus, and
// 0x80120001 finds nothing. If two rows of a make share a bit, the upper row wins.
const ClassRow kClassTable[] = {
    {0x00010000, 0x4, Make<G2Altus2>},
    {0x00010000, kEveryBit, Make<G2Altus>},
    {0x00020000, 0x1, Make<G2Novatel5>},
    {0x00020000, 0x2, Make<G2TBD900>},
    {0x00020000, 0x4 | 0x10, Make<G2ZEMB>},
    {0x00020000, 0x8 | 0x20, Make<G2Kestrin2>},
    {0x00030000, 0x1 | 0x2 | 0x20 | 0x40 | 0x400, Make<G2TBD900>},
    {0x00030000, 0x10, Make<G2Novatel5>},
    {0x00030000, 0x4 | 0x8 | 0x80 | 0x100 | 0x200 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000, Make<G2Ardeno>},
    {0x00040000, 0x1, Make<G2Hemisphere>},
    {0x00040000, 0x2 | 0x10, Make<G2Kestrin2>},
    {0x00040000, 0x4 | 0x8, Make<G2Hemisphere2>},
    {0x00080000, kEveryBit, Make<G2Javad>},
    {0x00100000, 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20, Make<G2Leica>},
    {0x00100000, 0x40 | 0x80 | 0x100 | 0x800 | 0x1000 | 0x4000, Make<G2Leica2>},
    {0x00100000, 0x200, Make<G2Icon>},
    {0x00100000, 0x400, Make<G2NMEA>},
    {0x00100000, 0x2000, Make<G2Novatel7>},
    {0x00200000, 0x1, Make<G2Thales>},
    {0x00200000, 0x2, Make<G2NMEA>},
    {0x00400000, kEveryBit, Make<G2NMEA>},
    {0x00800000, 0x2, Make<G2Novatel3>},
    {0x00800000, kEveryBit, Make<G2Novatel5>},
    {0x01000000, 0x1 | 0x20 | 0x40 | 0x80, Make<G2Marvesk>},
    {0x01000000, 0x8, Make<G2Novatel3>},
    {0x01000000, 0x2 | 0x4 | 0x10 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000,
     Make<G2Novatel5>},
    {0x02000000, 0x1 | 0x2, Make<G2Kestrin>},
    {0x02000000, kEveryBit, Make<G2Kestrin2>},
    {0x04000000, kEveryBit, Make<G2Marvesk>},
    {0x10000000, 0x1, Make<G2TBD900>},
    {0x10000000, 0x2 | 0x10, Make<G2Qelmor>},
    {0x10000000, 0x4, Make<G2ZEMB>},
    {0x10000000, 0x20, Make<G2CHCSDK>},
    {0x20000000, 0x1 | 0x2, Make<G2Orvent>},
    {0x40000000, 0x1 | 0x2 | 0x4 | 0x10 | 0x20, Make<G2Altus>},
    {0x40000000, 0x8 | 0x40 | 0x80 | 0x100, Make<G2ZEMB>},
    {0x40000000, 0x200 | 0x400 | 0x800 | 0x1000, Make<G2Kestrin2>},
    {0x80000000, 0x1 | 0x8 | 0x10 | 0x20, Make<G2Qelmor>},
    {0x80000000, 0x2 | 0x4, Make<G2NMEA>},
    {0x80010000, 0x1, Make<G2Kestrin>},
    {0x80010000, 0x2 | 0x8 | 0x20 | 0x40, Make<G2Leica2>},
    {0x80010000, 0x4 | 0x10 | 0x80, Make<G2Kestrin2>},
    {0x80020000, 0x1, Make<G2Kestrin>},
    {0x80030000, 0x1 | 0x4, Make<G2TBD900>},
    {0x80030000, kEveryBit, Make<G2Ardeno>},
    {0x80040000, 0x1, Make<G2TBD900>},
    {0x80040000, 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400, Make<G2Ardeno>},
    {0x80080000, 0x1 | 0x2, Make<G2CHC>},
    {0x80080000, 0x4 | 0x40 | 0x80 | 0x100 | 0x200, Make<G2CHCSDK>},
    {0x80080000, 0x8, Make<G2TBD900>},
    {0x80080000, 0x10, Make<G2Novatel6>},
    {0x80080000, 0x20, Make<G2Hemisphere2>},
    {0x80100000, 0x1, Make<G2TBD900>},
    {0x80100000, 0x2 | 0x4, Make<G2Ardeno>},
    {0x80100000, 0x8, Make<G2CHCSDK>},
    {0x80110000, 0x1 | 0x2, Make<G2TBD900>},
    {0x80110000, 0x4, Make<G2Kestrin>},
    {0x80110000, 0x8 | 0x10, Make<G2Kestrin2>},
    {0x80120000, 0x20 | 0x40, Make<G2ComViz>},
    {0x80140000, 0x1 | 0x2, Make<G2ComViz>},
    {0x80180000, kEveryBit, Make<G2KQGEO>},
    {0x80200000, 0x1 | 0x4, Make<G2Altus2>},
    {0x80200000, kEveryBit, Make<G2Altus>},
    {0x80210000, 0x1 | 0x2, Make<G2Thales2>},
    {0x80220000, 0x1, Make<G2Hemisphere2>},
    {0x80220000, 0x2, Make<G2TBD900>},
    {0x80240000, 0x4, Make<G2TBD900>},
    {0x80240000, 0x1 | 0x2 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200, Make<G2Ardeno>},
    {0x80280000, 0x1, Make<G2Ardeno>},
    {0x80280000, 0x2, Make<G2TBD900>},
    {0x80400000, 0x1 | 0x2 | 0x8 | 0x40, Make<G2Hemisphere2>},
    {0x80400000, 0x4, Make<G2NMEA>},
    {0x80400000, 0x10, Make<G2TBD900>},
    {0x80400000, 0x20 | 0x100 | 0x200, Make<G2Kestrin2>},
    {0x80400000, 0x80 | 0x1000, Make<G2Ardeno>},
    {0x80400000, 0x400 | 0x800, Make<G2XYZ1>},
    {0x80410000, 0x1, Make<G2Altus>},
    {0x80410000, 0x2, Make<G2ZEMB>},
    {0x80420000, 0x1, Make<G2Kestrin>},
    {0x80420000, 0x2, Make<G2Kestrin2>},
    {0x80420000, 0x4 | 0x8, Make<G2XYZ1>},
    {0x80440000, 0x1 | 0x4, Make<G2CHCSDK>},
    {0x80440000, 0x2, Make<G2CHC>},
    {0x80480000, 0x1 | 0x4 | 0x8, Make<G2Qelmor>},
    {0x80480000, 0x2, Make<G2ublox>},
    {0x80800000, 0x1, Make<G2TBD900>},
    {0x80800000, 0x2, Make<G2Hemisphere2>},
    {0x80800000, 0x4 | 0x8, Make<G2NMEA>},
    {0x80820000, 0x1, Make<G2NMEA>},
    {0x80840000, 0x1, Make<G2Qelmor>},
    {0x80840000, 0x2, Make<G2Oskavel>},
    {0x80840000, 0x4 | 0x8, Make<G2Oskavel2>},
    {0x80880000, 0x1 | 0x2, Make<G2Kestrin2>},
    {0x81000000, 0x1, Make<G2Geozone>},
    {0x81010000, 0x1, Make<G2NMEA>},
    {0x81020000, 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200, Make<G2Kestrin2>},
    {0x81040000, 0x1, Make<G2Kestrin2>},
    {0x81110000, 0x1, Make<G2NMEA>},
    {0x81140000, 0x1 | 0x2 | 0x4, Make<G2XYZ1>},
    {0x81140000, 0x8, Make<G2XYZ2>},
    {0x81180000, 0x1, Make<G2XYZ1>},
    {0x81200000, 0x1, Make<G2ComViz>},
};

// Clocks for drivers still to be made: CreateDriver reads both when it sets up a new driver, so a
// later change does not reach a driver that already exists. Null leaves the driver with the clock
// it has.
std::atomic<vl::links::LinkClock*> s_DriverClock{nullptr};
std::atomic<vl::links::LinkClock*> s_LinkClock{nullptr};

// Subtracting one flips the lowest set bit and those below it, so the AND is zero just for a power
// of two: 0x10 & 0x0F is 0, while 0x6 & 0x5 is 0x4. Zero would pass that test too and is excluded
// first.
bool IsSingleBit(unsigned value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

} // namespace

// Returns a new driver that the caller owns, or null when no row fits. 0x80040010 splits into make
// 0x80040000 and bits 0x0010 and gives G2Ardeno.
G2Base* G2::MakeDriver(unsigned model)
{
    const unsigned make = model & 0xFFFF0000u;
    const unsigned bits = model & 0x0000FFFFu;
    // Two model values of these makes that are not single bits.
    if ((make == 0x00030000u || make == 0x80030000u) && (bits == 0x8001 || bits == 0x8002))
        return new G2Ardeno;
    // A value with several bits, or none, skips the listed rows and can reach just the kEveryBit
    // row. So 0x00010006 gives G2Altus although bit 0x4 alone would give G2Altus2. That is why
    // 0x8001 and 0x8002 are handled above: make 0x00030000 has no kEveryBit row to fall back on.
    if (IsSingleBit(bits))
        for (const ClassRow& row : kClassTable)
            if (row.make == make && row.bits != kEveryBit && (row.bits & bits) == bits)
                return row.make_driver();
    for (const ClassRow& row : kClassTable)
        if (row.make == make && row.bits == kEveryBit)
            return row.make_driver();
    return nullptr;
}

// The pointer is kept without ownership, so the clock has to outlive its use by the drivers
// created from now on.
void G2::SetDriverClock(vl::links::LinkClock* clock) { s_DriverClock = clock; }
void G2::SetLinkClock(vl::links::LinkClock* clock) { s_LinkClock = clock; }

// Turns every listed mask back into single model codes: the row for 0x00020000 with 0x4 | 0x10
// yields 0x00020004 and 0x00020010. Makes covered by kEveryBit alone do not appear, nor do the
// special values 0x8001 and 0x8002.
std::vector<unsigned> G2::ListedModelIds()
{
    std::vector<unsigned> ids;
    for (const ClassRow& row : kClassTable)
        for (unsigned bit = 1; bit <= 0x8000u; bit <<= 1)
            if (row.bits & bit)
                ids.push_back(row.make | bit);
    return ids;
}

// The members are cleared first, so code that looks at m_pDriver during the shutdown finds null
// and a second call does nothing. The threads stop while the object is still whole, because a
// thread running into the destructor would use a half-destroyed driver. A driver that is not owned
// is just let go.
void G2::DeleteDriver()
{
    G2Base* driver = m_pDriver;
    const bool owned = m_OwnsDriver;
    m_pDriver = nullptr;
    m_OwnsDriver = false;
    if (driver && owned) {
        driver->StopThreads();
        delete driver;
    }
}

// Works as a switch: with a driver present it disconnects and returns 0, otherwise it creates and
// connects one. It returns 1 only for a new driver that connected.
int G2::CreateDriver(CWnd* parent)
{
    CGnssServices& services = GnssServices::Get();
    services.SetObservationInstrumentMode(3);
    if (m_pDriver) {
        DeleteDriver();
        return 0;
    }
    structProfileG2* profile = m_Config.GetActiveProfile();
    G2Base* driver = MakeDriver(profile->Model);
    if (!driver)
        return 0;
    // Stored before the steps that can fail, so that the one DeleteDriver call at the end cleans
    // up after a cancelled device choice as well as a failed connection.
    m_pDriver = driver;
    m_OwnsDriver = true;
    // The two clocks go to different setters: the link clock to SetClock, the driver clock to
    // SetTimerClock. Both are set before operation 1 runs.
    if (vl::links::LinkClock* clock = s_LinkClock.load())
        driver->SetClock(clock);
    if (vl::links::LinkClock* clock = s_DriverClock.load())
        driver->SetTimerClock(clock);
    driver->SetConfig(&m_Config);
    driver->SetPortOpenOption(0);

    int result = 1;
    // With neither a port nor a Bluetooth address there is nothing to open, so the surveyor picks
    // a device first. The pick is written into the profile and saved only when it succeeds;
    // otherwise result becomes 0 and the connection is skipped.
    if (profile->Port.Port == -1 && profile->Port.BluetoothAddress.IsEmpty()) {
        result = services.PickBluetoothDevice(driver->GetPort(), parent, &profile->Port) == 1 ? 1 : 0;
        if (result == 1)
            services.SaveSettings();
    }
    if (result == 1) {
        // The instrument bar is set up again whether or not the operation succeeded.
        result = driver->RunOperation(1, L"");
        services.InitInstrumentBar();
    }
    if (result != 1)
        DeleteDriver();
    return result == 1 ? 1 : 0;
}

// Returns 0 when there is no driver or the profile has no link to start here. A rover qualifies
// with internet corrections alone, a reference station with any link except 0 and LINK_NONE.
int G2::StartCorrections()
{
    const structProfileG2* profile = m_Config.GetActiveProfile();
    const int link = profile->Correction.Mode;
    const bool reference = profile->Mode == G2Base::KIND_REFERENCE;
    const bool stationLink = reference && link != 0 && link != G2Base::LINK_NONE;
    if (!m_pDriver || (link != kInternetCorrections && !stationLink))
        return 0;
    // The role is set before operation 2: 2 for a reference station, 1 for a rover.
    m_pDriver->SetLinkSetupMode(reference ? 2 : 1, 0);
    if (m_pDriver->RunOperation(2, L"") != 1)
        return 0;
    // A station sends from the set-up on, and so does a TCP correction
    // server; a rover's caster is connected to the profile's mount point now.
    if (reference || m_pDriver->GetInternet()->IsRunning())
        return 1;
    // The operation's own result is passed on here without being reduced to 0 or 1, so compare it
    // with 1 as the checks above do.
    return m_pDriver->RunOperation(6, L"");
}
