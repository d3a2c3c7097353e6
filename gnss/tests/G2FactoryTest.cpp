// The driver factory: the class of every make row, codes without a class,
// a second call, and the Bluetooth partner.
#include "GnssTestSupport.h"

#include "G2Drivers.h"
#include "G2NMEA.h"
#include "BluetoothBackend.h"
#include "GPSConfig.h"

#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <typeinfo>

namespace {

using gnsstest::ServicesScope;

template <class T>
const std::type_info* Type()
{
    return &typeid(T);
}

// One model code per make row (and per class within a row) with its class.
TEST(DriverFactory, ClassOfEveryMakeRow)
{
    struct Row {
        unsigned model;
        const std::type_info* type;
    };
    const Row rows[] = {
        {0x00010004, Type<G2Altus2>()},      {0x00010008, Type<G2Altus>()},
        {0x00020001, Type<G2Novatel5>()},    {0x00020002, Type<G2TBD900>()},
        {0x00020010, Type<G2ZEMB>()},        {0x00020020, Type<G2Kestrin2>()},
        {0x00030400, Type<G2TBD900>()},      {0x00030010, Type<G2Novatel5>()},
        {0x00038000, Type<G2Ardeno>()},      {0x00038001, Type<G2Ardeno>()},
        {0x00038002, Type<G2Ardeno>()},      {0x00040001, Type<G2Hemisphere>()},
        {0x00040010, Type<G2Kestrin2>()},    {0x00040008, Type<G2Hemisphere2>()},
        {0x00080400, Type<G2Javad>()},       {0x00100002, Type<G2Leica>()},
        {0x00104000, Type<G2Leica2>()},      {0x00100200, Type<G2Icon>()},
        {0x00100400, Type<G2NMEA>()},        {0x00102000, Type<G2Novatel7>()},
        {0x00200001, Type<G2Thales>()},      {0x00200002, Type<G2NMEA>()},
        {0x00400001, Type<G2NMEA>()},        {0x00400800, Type<G2NMEA>()},
        {0x00800002, Type<G2Novatel3>()},    {0x00800004, Type<G2Novatel5>()},
        {0x01000080, Type<G2Marvesk>()},     {0x01000008, Type<G2Novatel3>()},
        {0x01008000, Type<G2Novatel5>()},    {0x02000002, Type<G2Kestrin>()},
        {0x02000100, Type<G2Kestrin2>()},    {0x04000001, Type<G2Marvesk>()},
        {0x10000001, Type<G2TBD900>()},      {0x10000010, Type<G2Qelmor>()},
        {0x10000004, Type<G2ZEMB>()},        {0x10000020, Type<G2CHCSDK>()},
        {0x20000002, Type<G2Orvent>()},      {0x40000020, Type<G2Altus>()},
        {0x40000100, Type<G2ZEMB>()},        {0x40001000, Type<G2Kestrin2>()},
        {0x80000020, Type<G2Qelmor>()},      {0x80000004, Type<G2NMEA>()},
        {0x80010001, Type<G2Kestrin>()},     {0x80010040, Type<G2Leica2>()},
        {0x80010080, Type<G2Kestrin2>()},    {0x80020001, Type<G2Kestrin>()},
        {0x80030004, Type<G2TBD900>()},      {0x80030002, Type<G2Ardeno>()},
        {0x80038001, Type<G2Ardeno>()},      {0x80040001, Type<G2TBD900>()},
        {0x80040400, Type<G2Ardeno>()},      {0x80080002, Type<G2CHC>()},
        {0x80080200, Type<G2CHCSDK>()},      {0x80080008, Type<G2TBD900>()},
        {0x80080010, Type<G2Novatel6>()},    {0x80080020, Type<G2Hemisphere2>()},
        {0x80100001, Type<G2TBD900>()},      {0x80100004, Type<G2Ardeno>()},
        {0x80100008, Type<G2CHCSDK>()},      {0x80110002, Type<G2TBD900>()},
        {0x80110004, Type<G2Kestrin>()},     {0x80110010, Type<G2Kestrin2>()},
        {0x80120040, Type<G2ComViz>()},      {0x80140002, Type<G2ComViz>()},
        {0x80180010, Type<G2KQGEO>()},       {0x80200001, Type<G2Altus2>()},
        {0x80200002, Type<G2Altus>()},       {0x80210002, Type<G2Thales2>()},
        {0x80220001, Type<G2Hemisphere2>()}, {0x80220002, Type<G2TBD900>()},
        {0x80240004, Type<G2TBD900>()},      {0x80240200, Type<G2Ardeno>()},
        {0x80280001, Type<G2Ardeno>()},      {0x80280002, Type<G2TBD900>()},
        {0x80400040, Type<G2Hemisphere2>()}, {0x80400004, Type<G2NMEA>()},
        {0x80400010, Type<G2TBD900>()},      {0x80400200, Type<G2Kestrin2>()},
        {0x80401000, Type<G2Ardeno>()},      {0x80400800, Type<G2XYZ1>()},
        {0x80410001, Type<G2Altus>()},       {0x80410002, Type<G2ZEMB>()},
        {0x80420001, Type<G2Kestrin>()},     {0x80420002, Type<G2Kestrin2>()},
        {0x80420008, Type<G2XYZ1>()},        {0x80440004, Type<G2CHCSDK>()},
        {0x80440002, Type<G2CHC>()},         {0x80480008, Type<G2Qelmor>()},
        {0x80480002, Type<G2ublox>()},       {0x80800001, Type<G2TBD900>()},
        {0x80800002, Type<G2Hemisphere2>()}, {0x80800008, Type<G2NMEA>()},
        {0x80820001, Type<G2NMEA>()},        {0x80840001, Type<G2Qelmor>()},
        {0x80840002, Type<G2Oskavel>()},     {0x80840008, Type<G2Oskavel2>()},
        {0x80880002, Type<G2Kestrin2>()},    {0x81000001, Type<G2Geozone>()},
        {0x81010001, Type<G2NMEA>()},        {0x81020200, Type<G2Kestrin2>()},
        {0x81040001, Type<G2Kestrin2>()},    {0x81110001, Type<G2NMEA>()},
        {0x81140004, Type<G2XYZ1>()},        {0x81140008, Type<G2XYZ2>()},
        {0x81180001, Type<G2XYZ1>()},        {0x81200001, Type<G2ComViz>()},
    };
    ServicesScope scope;
    for (const Row& row : rows) {
        std::unique_ptr<G2Base> driver(G2::MakeDriver(row.model));
        ASSERT_NE(driver, nullptr) << std::hex << row.model;
        EXPECT_EQ(typeid(*driver), *row.type) << std::hex << row.model;
    }
    // Bits a row does not list, and makes without a row, create nothing.
    for (unsigned model : {0x00020040u, 0x80020002u, 0x00000001u, 0x81200002u, 0x00030003u})
        EXPECT_EQ(G2::MakeDriver(model), nullptr) << std::hex << model;
}

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.GetConfig()->GetActiveProfile()->Port.Port = 9;   // nothing behind COM9
        manager.GetConfig()->GetActiveProfile()->Port.Baud = 9600;
    }
    ServicesScope scope;
    G2 manager;
};

// A code without a class creates nothing and the connection fails; a model
// whose driver is the base connects as the base does (not at all); a second
// call while a driver exists tears it down.
TEST_F(FactoryTest, CreateDriver)
{
    manager.GetConfig()->GetActiveProfile()->Model = 0x00020040;
    EXPECT_EQ(manager.CreateDriver(nullptr), 0);
    EXPECT_EQ(manager.GetDriver(), nullptr);
    EXPECT_EQ(scope.services.observationMode.load(), 3);

    manager.GetConfig()->GetActiveProfile()->Model = 0x00100200;
    EXPECT_EQ(manager.CreateDriver(nullptr), 0);
    EXPECT_EQ(manager.GetDriver(), nullptr);
    EXPECT_EQ(scope.services.barInits.load(), 1);

    G2Icon* held = new G2Icon;
    manager.SetDriver(held);
    EXPECT_EQ(manager.CreateDriver(nullptr), 0);
    EXPECT_EQ(manager.GetDriver(), nullptr);
    delete held;
}

// On Bluetooth with an empty address the user picks a device first (none
// picked: no connection); with an address it connects at once, here through
// the links' loopback back-end to a receiver that streams GGA.
TEST_F(FactoryTest, BluetoothPartner)
{
    vl::links::LoopbackBluetooth loopback;
    vl::links::BluetoothBackend* previous = vl::links::SetBluetoothBackend(&loopback);
    const int listener = vl::links::test::ListenAsBluetoothDevice(loopback, 0xBEEF);
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        const int peer = ::accept(listener, nullptr, nullptr);
        const std::string gga =
            gnsstest::Nmea("$GPGGA,081412.000,5541.1956,N,03737.2877,E,1,5,4.87,66.2,M,14.5,M,,");
        while (peer >= 0 && !stop && ::send(peer, gga.data(), gga.size(), MSG_NOSIGNAL) > 0) {
            pollfd p{peer, 0, 0};
            ::poll(&p, 1, 10);
        }
        if (peer >= 0)
            ::close(peer);
    });

    structProfileG2* profile = manager.GetConfig()->GetActiveProfile();
    profile->Model = 0x00400001;
    profile->Port.Port = -1;
    EXPECT_EQ(manager.CreateDriver(nullptr), 0);
    EXPECT_EQ(scope.services.picks.load(), 1);
    EXPECT_EQ(scope.services.barInits.load(), 0);

    scope.services.pickAddress = L"0x00000000BEEF";
    EXPECT_EQ(manager.CreateDriver(nullptr), 1);
    EXPECT_EQ(scope.services.picks.load(), 2);
    EXPECT_EQ(profile->Port.BluetoothAddress, CString(L"0x00000000BEEF"));
    EXPECT_GE(scope.services.saves.load(), 1);
    EXPECT_EQ(scope.services.barInits.load(), 1);
    ASSERT_NE(manager.GetDriver(), nullptr);
    EXPECT_EQ(typeid(*manager.GetDriver()), typeid(G2NMEA));

    // An address on file connects without asking; a driver that exists is
    // torn down instead.
    EXPECT_EQ(manager.CreateDriver(nullptr), 0);
    EXPECT_EQ(manager.GetDriver(), nullptr);
    EXPECT_EQ(scope.services.picks.load(), 2);
    stop = true;
    receiver.join();
    ::close(listener);
    vl::links::SetBluetoothBackend(previous);
}

} // namespace
