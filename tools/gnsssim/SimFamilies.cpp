#include "SimFamilies.h"

#include "AltusSim.h"
#include "BracketSim.h"
#include "ChcSim.h"
#include "ComVizSim.h"
#include "GnssSimSetup.h"
#include "HemisphereSim.h"
#include "ArdenoSim.h"
#include "Hemisphere2Sim.h"
#include "JavadSim.h"
#include "KqGeoSim.h"
#include "LeicaSim.h"
#include "ListenerSim.h"
#include "UbloxSim.h"
#include "XyzDollarSim.h"
#include "Novatel3Sim.h"
#include "NovatelSim.h"
#include "OskavelSim.h"
#include "QelmorSim.h"
#include "KestrinSim.h"
#include "Kestrin2Sim.h"
#include "XyzSim.h"
#include "ZembSim.h"

namespace gnsssim {
namespace {

template <BracketReceiver::Family F, unsigned Model>
std::shared_ptr<Peripheral> MakeBracket(const std::string&) { return std::make_shared<BracketReceiver>(F, Model); }

std::shared_ptr<Peripheral> MakeXyzOem(const std::string&) { return std::make_shared<XyzOemReceiver>(); }

std::shared_ptr<Peripheral> MakeOem3(const std::string&) { return std::make_shared<Novatel3Receiver>(1); }

// An OEM4 or later board: the generation answers the version query and
// chooses the logs, the card name is the one that generation reports; an
// OEM4 tracks GPS and GLONASS.
template <int Generation>
std::shared_ptr<Peripheral> MakeNovatel(const std::string&)
{
    auto board = std::make_shared<NovatelReceiver>();
    board->SetGeneration(Generation);
    if (Generation == 4)
        board->SetTrackedSystems({System::Gps, System::Glonass});
    if (Generation == 6)
        board->SetCard("OEM628");
    if (Generation == 7) {
        board->SetCard("OEM729");
        board->SetStationAntenna("TRM55971.00     NONE");
    }
    return board;
}

template <ChcReceiver::Board B>
std::shared_ptr<Peripheral> MakeChc(const std::string&) { return std::make_shared<ChcReceiver>(B); }

template <ZembReceiver::Board B>
std::shared_ptr<Peripheral> MakeZemb(const std::string&)
{
    auto receiver = std::make_shared<ZembReceiver>(B);
    receiver->SetSensor(true);
    return receiver;
}

std::shared_ptr<Peripheral> MakeComViz(const std::string& code) { return std::make_shared<ComVizReceiver>(code); }

template <OskavelReceiver::Dialect D>
std::shared_ptr<Peripheral> MakeOskavel(const std::string&) { return std::make_shared<OskavelReceiver>(D); }

template <QelmorReceiver::Family F, bool Tilt>
std::shared_ptr<Peripheral> MakeQelmor(const std::string&) { return std::make_shared<QelmorReceiver>(F, Tilt); }

template <unsigned Model, Kestrin2Receiver::Board B>
std::shared_ptr<Peripheral> MakeKestrin2(const std::string&) { return std::make_shared<Kestrin2Receiver>(Model, B); }

template <bool Binary>
std::shared_ptr<Peripheral> MakeKestrin(const std::string&) { return std::make_shared<KestrinReceiver>(Binary); }

std::shared_ptr<Peripheral> MakeHemisphere(const std::string&) { return std::make_shared<HemisphereReceiver>(); }
template <unsigned Model>
std::shared_ptr<Peripheral> MakeHemisphere2(const std::string&) { return std::make_shared<Hemisphere2Receiver>(Model); }
std::shared_ptr<Peripheral> MakeUblox(const std::string&) { return std::make_shared<UbloxReceiver>(); }
std::shared_ptr<Peripheral> MakeListener(const std::string& name)
{
    ListenerReceiver::Script script = ListenerReceiver::Script::None;
    ListenerScriptOf(name, script);
    return std::make_shared<ListenerReceiver>(script);
}
template <int ModelIndex>
std::shared_ptr<Peripheral> MakeLeica(const std::string&) { return std::make_shared<LeicaReceiver>(ModelIndex); }
std::shared_ptr<Peripheral> MakeLeica2(const std::string&) { return LeicaReceiver::Newer(kLeica2TiltModelId); }
template <int Model>
std::shared_ptr<Peripheral> MakeKqGeo(const std::string&) { return std::make_shared<KqGeoReceiver>(Model); }

std::shared_ptr<Peripheral> MakeAltus(const std::string&) { return std::make_shared<AltusReceiver>(kAltusModelId); }
std::shared_ptr<Peripheral> MakeAltus2(const std::string&) { return std::make_shared<AltusReceiver>(kAltus2ModelId); }
std::shared_ptr<Peripheral> MakeJavad(const std::string&) { return std::make_shared<JavadReceiver>(); }

std::shared_ptr<Peripheral> MakeXyzDollar(const std::string&) { return std::make_shared<XyzDollarReceiver>(); }

template <unsigned Model, int Dialect>
std::shared_ptr<Peripheral> MakeArdeno(const std::string&) { return std::make_shared<ArdenoReceiver>(Model, Dialect); }

} // namespace

const std::vector<SimFamily>& SimFamilies()
{
    using CB = ChcReceiver::Board;
    using ZB = ZembReceiver::Board;
    using OD = OskavelReceiver::Dialect;
    using QF = QelmorReceiver::Family;
    static const std::vector<SimFamily> rows = {
        {"--novatel", "oem3", 0, MakeOem3, kNovatel3ModelId, kNovatel3ProfileName,
         "a NovAtel OEM3 board (prompted commands, polled logs)"},
        {"--novatel", "oem4", 0, MakeNovatel<4>, kNovatelModelId, kNovatelProfileName,
         "a NovAtel OEM4 board (ASCII commands and logs; the default)"},
        {"--novatel", "oem6", 0, MakeNovatel<6>, kNovatel6ModelId, kNovatel6ProfileName,
         "a NovAtel OEM6 board (OEM628)"},
        {"--novatel", "oem7", 0, MakeNovatel<7>, kNovatel7ModelId, kNovatel7ProfileName,
         "a NovAtel OEM7 board (OEM729, naming its base's antenna)"},
        {"--chc", "gsof", 0, MakeChc<CB::Gsof>, kChcModelId, kChcProfileName,
         "a CHC receiver (\"$$\" frames) with a GSOF board"},
        {"--chc", "novatel", 0, MakeChc<CB::Novatel>, kChcModelId, kChcProfileName,
         "a CHC receiver with a NovAtel-style board"},
        {"--zemb", "gsof", 0, MakeZemb<ZB::Gsof>, kZembModelId, kZembProfileName,
         "a ZEMB receiver (control packets), GSOF board, tilt sensor"},
        {"--zemb", "novatel", 0, MakeZemb<ZB::Novatel>, kZembModelId, kZembProfileName,
         "a ZEMB receiver, NovAtel-style board, tilt sensor"},
        {"--comviz", nullptr, 3, MakeComViz, kComVizModelId, kComVizProfileName,
         "a ComViz board with that code (T42 INS tilt, T36 tilt sensor, A27)"},
        {"--oskavel", "novatel", 0, MakeOskavel<OD::Novatel>, kOskavelNovatelModelId, kOskavelProfileName,
         "an Oskavel receiver with the NovAtel-compatible commands"},
        {"--oskavel", "own", 0, MakeOskavel<OD::Own>, kOskavelTiltModelId, kOskavelProfileName,
         "an Oskavel receiver with its own command set (the tilt model)"},
        {"--qelmor", "packet", 0, MakeQelmor<QF::Packet, false>, kQelmorPacketModelId, kQelmorProfileName,
         "a Qelmor receiver (\"$$\" frames) with data-collector packets"},
        {"--qelmor", "novatel", 0, MakeQelmor<QF::Novatel, false>, kQelmorNovatelModelId, kQelmorProfileName,
         "a Qelmor receiver with NovAtel-style commands"},
        {"--qelmor", "tilt", 0, MakeQelmor<QF::Packet, true>, kQelmorTiltModelId, kQelmorProfileName,
         "a Qelmor receiver with packets and a tilt sensor"},
        {"--kestrin", "basic", 0, MakeKestrin<true>, kKestrinModelId, kKestrinProfileName,
         "a SET/GET/LOG receiver with binary position logs"},
        {"--kestrin", "nmea", 0, MakeKestrin<false>, kKestrinNmeaModelId, kKestrinProfileName,
         "a SET/GET/LOG receiver with NMEA positions"},
        {"--kestrin", "extended", 0, MakeKestrin2<kKestrin2NovatelModelId, Kestrin2Receiver::Board::Novatel>,
         kKestrin2NovatelModelId, kKestrin2ProfileName,
         "an extended SET/GET receiver with a NovAtel board (\"--board novatel|p|bd|other\" changes it)"},
        {"--kestrin", "extended-p", 0, MakeKestrin2<kKestrin2PModelId, Kestrin2Receiver::Board::P>, kKestrin2PModelId,
         kKestrin2ProfileName, "an extended SET/GET receiver with a \"P\" board, GGA positions and the L-band service"},
        {"--hemisphere", "sbas", 0, MakeHemisphere, kHemisphereModelId, kHemisphereProfileName,
         "a Hemisphere receiver (\"$J\" commands, NMEA, SBAS and L-band applications)"},
        {"--ardeno", "0x80030800", 0, MakeArdeno<kArdenoModelId, 5>, kArdenoModelId, kArdenoProfileName,
         "a #sic receiver of the newer firmware (sic_2.0 keys, cellular modem, UHF radio, tilt; the default)"},
        {"--ardeno", "0x80030002", 0, MakeArdeno<kArdenoDialect3ModelId, 3>, kArdenoDialect3ModelId,
         kArdenoProfileName, "a #sic receiver of the older firmware (sic_1.2 keys, network modem, radio tree)"},
        {"--ardeno", "0x00030008", 0, MakeArdeno<0x00030008, 2>, 0x00030008, kArdenoProfileName,
         "a #sic receiver without version command (logged outputs, eight fixed channels)"},
        {"--ardeno", "0x00030004", 0, MakeArdeno<0x00030004, 1>, 0x00030004, kArdenoProfileName,
         "a #sic receiver of the first key set"},
        {"--ardeno", "0x00030080", 0, MakeArdeno<0x00030080, 4>, 0x00030080, kArdenoProfileName,
         "a #sic receiver with error-value and covariance sentences"},
        {"--hemisphere2", "0x40004", 0, MakeHemisphere2<0x40004>, 0x40004, kHemisphere2ProfileName,
         "a newer Hemisphere receiver with relay port C (GSM modem, UHF radio, SD card; the default)"},
        {"--hemisphere2", "0x40008", 0, MakeHemisphere2<0x40008>, 0x40008, kHemisphere2ProfileName,
         "a newer Hemisphere receiver with Atlas and the short output set"},
        {"--hemisphere2", "0x80400040", 0, MakeHemisphere2<0x80400040>, 0x80400040, kHemisphere2ProfileName,
         "a receiver of another make on the newer Hemisphere board (per-system selection, L-band)"},
        {"--hemisphere2", "0x80220001", 0, MakeHemisphere2<0x80220001>, 0x80220001, kHemisphere2ProfileName,
         "a receiver of another make on the newer Hemisphere board (counted rover commands)"},
        {"--bracket", "geozone", 0, MakeBracket<BracketReceiver::Family::Geozone, kGeozoneModelId>, kGeozoneModelId,
         kGeozoneProfileName, "a Geozone receiver (bracket commands, binary records, GSM, Wi-Fi, NTRIP, SD card)"},
        {"--bracket", "orvent", 0, MakeBracket<BracketReceiver::Family::Orvent, kOrventModelId>, kOrventModelId,
         kOrventProfileName, "an Orvent receiver (bracket commands, binary records, receiver files, internal radio)"},
        {"--ublox", "nav", 0, MakeUblox, kUbloxModelId, kUbloxProfileName,
         "a u-blox receiver (UBX configuration and navigation messages, NMEA between)"},
        {"--kqgeo", "1", 0, MakeKqGeo<1>, kKqGeoPlainModelId, kKqGeoProfileName,
         "a KQ GEO receiver (\"$$KQ1\" packets, NMEA) without tilt sensor"},
        {"--kqgeo", "2", 0, MakeKqGeo<2>, kKqGeoBubbleModelId, kKqGeoProfileName,
         "a KQ GEO receiver with electronic bubble and magnetometer"},
        {"--kqgeo", "4", 0, MakeKqGeo<4>, kKqGeoInertialModelId, kKqGeoProfileName,
         "a KQ GEO receiver with an inertial tilt sensor"},
        {"--leica", "older", 0, MakeLeica<10>, kLeicaGps1200ModelId, kLeicaProfileName,
         "an older Leica receiver (proprietary sentences, polled positions), a GPS1200"},
        {"--leica", "older-sr530", 0, MakeLeica<2>, kLeicaSr530ModelId, kLeicaProfileName,
         "an older Leica receiver of the System 500, an SR530"},
        {"--leica", "newer", 0, MakeLeica2, kLeica2TiltModelId, kLeica2ProfileName,
         "a newer Leica receiver (framed sentences, streamed positions, tilt; MODEL may follow)"},
        {"--nmea-script", "plain", 0, MakeListener, kSimulatorModelId, kListenerProfileName,
         "a listen-only NMEA receiver (streams at once, answers nothing)"},
        {"--nmea-script", "qelmor-novatel", 0, MakeListener, kQelmorNovatelScriptModelId,
         kScriptedListenerProfileName, "a listen-only receiver switched on by a NovAtel ASCII start-up script"},
        {"--nmea-script", "qelmor-ashtech", 0, MakeListener, kQelmorAshtechScriptModelId,
         kScriptedListenerProfileName, "a listen-only receiver switched on by a $PASHS start-up script"},
        {"--altus", "older", 0, MakeAltus, kAltusModelId, kAltusProfileName,
         "a Halvorind-command receiver (echo, prompt, SBF blocks; MODEL may follow)"},
        {"--altus", "newer", 0, MakeAltus2, kAltus2ModelId, kAltus2ProfileName,
         "a newer-firmware Halvorind-command receiver (\"BT01>\" prompt, fwd relay, cellular and battery blocks; MODEL may follow)"},
        {"--javad", "tree", 0, MakeJavad, kJavadModelId, kJavadProfileName,
         "a parameter-tree receiver (print/set/em commands, NAVPOS records, GSM and UHF modem)"},
        {"--xyz", "oem", 0, MakeXyzOem, kXyzOemModelId, kXyzOemProfileName,
         "an OEM SET/GET receiver (\"#\" replies, #BESTPOSA, inertial sensor, heartbeat; MODEL may follow)"},
        {"--xyz", "dollar", 0, MakeXyzDollar, kXyzDollarModelId, kXyzDollarProfileName,
         "a dollar-sentence receiver (\"$YQPZ\" state, UHF radio, modem NTRIP, \"$$GI\" corrections, INS)"},
    };
    return rows;
}

const SimFamily* FindSimFamily(const std::string& flag, const std::string& value)
{
    for (const SimFamily& row : SimFamilies())
        if (flag == row.Flag && (row.Variant ? value == row.Variant : value.size() == row.ValueLength))
            return &row;
    return nullptr;
}

bool IsSimFamilyFlag(const std::string& flag)
{
    for (const SimFamily& row : SimFamilies())
        if (flag == row.Flag)
            return true;
    return false;
}

const char* DefaultSimFamilyValue(const std::string& flag)
{
    if (flag == "--hemisphere")
        return "sbas";
    if (flag == "--ublox")
        return "nav";
    if (flag == "--hemisphere2")
        return "0x40004";
    if (flag == "--javad")
        return "tree";
    if (flag == "--ardeno")
        return "0x80030800";
    return flag == "--novatel" ? "oem4" : nullptr;
}

} // namespace gnsssim
