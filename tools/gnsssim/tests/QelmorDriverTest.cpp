// The Qelmor driver against the simulator's Qelmor receiver on a
// pseudo-terminal that "COM9:" reaches, for a packet model and a
// NovAtel-style model: the connection and the output that follows, the
// replies the receiver writes into the middle of its logs, the damaged
// replies it sends on demand, the source table through the modem, the
// receiver's files, the corrections to the modem and the tilt sensor's
// calibration. The driver's clock runs faster than wall time.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "QelmorSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "G2Qelmor.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using gnsssim::QelmorFault;
using gnsssim::QelmorReceiver;

struct QlRig {
    explicit QlRig(unsigned model, unsigned speedup = 20)
        : clock(speedup)
    {
        const bool novatel = model == 0x80480001 || model == 0x80480008;
        const bool tilt = model == 0x10000010 || model == 0x80000010 || model == 0x80840001;
        receiver = std::make_shared<QelmorReceiver>(novatel ? QelmorReceiver::Family::Novatel
                                                            : QelmorReceiver::Family::Packet,
                                                    tilt);
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM9";
        started = sim.StartPty(link) && gnsssim::MapComPort(9, link);
        structProfileG2* profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Port.Port = 9;
        profile->Port.Baud = 115200;
        profile->Mode = 4;
        config.SelectReceiverModel();
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    ~QlRig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    std::string Trace()
    {
        const std::string trace = receiver->Trace();
        receiver->ClearCommands();
        return trace;
    }
    template <class F>
    bool Until(F condition, int epochs = 30)
    {
        for (int i = 0; i < epochs && !condition(); ++i)
            sim.WaitForEpochs(sim.EpochCount() + 1, std::chrono::seconds(5));
        return condition();
    }
    bool FixArrives()
    {
        G2Data data;
        return Until([&] {
            return driver.GetCurrentData(data) == 1 &&
                   std::fabs(data.m_Position.m_Position.m_Latitude - sim.GetState().Latitude) < 1e-6;
        });
    }

    gnsstest::ServicesScope scope;
    gnsssim::Simulator sim;
    std::shared_ptr<QelmorReceiver> receiver;
    bool started = false;
    vl::links::ScaledClock clock;
    CGPSConfig config;
    G2Qelmor driver;
};

TEST(QelmorDriver, ConnectsAndReadsTheOutputOfEitherFamily)
{
    const struct {
        unsigned model;
        const char* identification;
    } cases[] = {{0x80000020, "p06"}, {0x80480001, "MH \"log versiona once\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        QlRig rig(c.model);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        const std::string trace = rig.Trace();
        EXPECT_NE(trace.find(c.identification), std::string::npos) << trace;
        EXPECT_NE(trace.find("VC"), std::string::npos) << "the device information is read: " << trace;
        EXPECT_EQ(rig.driver.GetHardware().m_GroupB[3], CString(L"QL70412"));
        rig.driver.StartDataOutput();
        EXPECT_TRUE(rig.receiver->Streaming());
        EXPECT_TRUE(rig.FixArrives());
        G2Data data;
        EXPECT_TRUE(rig.Until([&] { return rig.driver.GetCurrentData(data) == 1 && data.m_Satellites.GetCount() > 0; }));
    }
}

TEST(QelmorDriver, AReplyInsideALogAnswersAndTheLogIsStillRead)
{
    for (unsigned model : {0x80480001u, 0x80000020u}) {
        SCOPED_TRACE(model);
        QlRig rig(model);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.driver.StartDataOutput();
        ASSERT_TRUE(rig.FixArrives());
        // The next reply goes into the middle of the next epoch's first log.
        rig.receiver->AddFault(QelmorFault::ReplyInsideLog);
        const long long before = rig.sim.EpochCount();
        const std::size_t sentBefore = rig.sim.GetTranscript().Entries().size();
        // The reply waits for the epoch: a timeout longer than an epoch.
        EXPECT_EQ(rig.driver.SendOwnFrame("VC", nullptr, 0, 60, 1, 1000), 0);
        // The answer came in the middle of an epoch's output. The simulator
        // enters what it writes in its transcript before writing it, but
        // counts the epoch only after the write, when the driver may already
        // have read the answer: the count is awaited.
        const std::vector<tssim::Transcript::Entry> sent = rig.sim.GetTranscript().Entries();
        const auto inside = std::find_if(sent.begin() + long(sentBefore), sent.end(), [](const auto& e) {
            return e.Direction == '<' && e.Text.find("$$VC") != std::string::npos && e.Text.find("$$VC") > 0;
        });
        EXPECT_NE(inside, sent.end()) << "no output held the reply after its start";
        EXPECT_TRUE(rig.sim.WaitForEpochs(before + 1, std::chrono::seconds(10)));
        // Moved away, the receiver's next fix (from the repaired log) arrives.
        rig.sim.UpdateState([](gnsssim::ReceiverState& s) { s.Latitude += 0.001; });
        EXPECT_TRUE(rig.FixArrives());
    }
}

TEST(QelmorDriver, DamagedRepliesAreRefusedThenRetried)
{
    const struct {
        QelmorFault fault;
        int result;
        const char* letters;   // the frames the receiver saw
    } cases[] = {
        {QelmorFault::BadSum, 0, "VC VC"},
        {QelmorFault::NegativeLength, 0, "VC VC"},
        {QelmorFault::OversizedLength, 0, "VC VC"},
        {QelmorFault::Silence, 0, "VC VC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        QlRig rig(0x80000020);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.Trace();
        rig.receiver->AddFault(c.fault);
        EXPECT_EQ(rig.driver.SendOwnFrame("VC", nullptr, 0, 1, 3, 1000), c.result);
        EXPECT_EQ(rig.Trace(), c.letters);
    }
}

TEST(QelmorDriver, SourceTableThroughTheModem)
{
    QlRig rig(0x80000020, 400);
    ASSERT_TRUE(rig.started);
    rig.config.GetActiveProfile()->Correction.Mode = 8;
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.receiver->SetFailedModemTests(2);
    rig.Trace();
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    const std::string trace = rig.Trace();
    EXPECT_NE(trace.find("GK GK GT GT GT GB"), std::string::npos) << trace;
    ASSERT_EQ(rig.driver.GetSourceTable()->GetCount(), 2);
    // A table already read is used again without asking.
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    EXPECT_EQ(rig.Trace(), "");
}

TEST(QelmorDriver, FilesCorrectionsAndCalibration)
{
    QlRig rig(0x80000010);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.driver.StartDataOutput();
    EXPECT_TRUE(rig.receiver->TiltOutput());

    // The receiver's files, page by page until the short page.
    rig.driver.ListFiles();
    G2DataFileList& files = rig.driver.GetFileList();
    ASSERT_EQ(files.GetCount(), 3);
    EXPECT_EQ(files.GetAt(1)->m_Name, CString(L"RAW00002.DAT"));
    EXPECT_EQ(files.GetAt(1)->m_Size, 1500);

    // Corrections leave in "$$GI" frames of at most 389 bytes: a frame
    // refuses more, and a longer delivery from the caster is cut into
    // frames rather than lost.
    std::string bytes(1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    rig.Trace();
    EXPECT_EQ(rig.driver.SendModemCorrections(reinterpret_cast<const BYTE*>(bytes.data()), 390), 0);
    EXPECT_EQ(rig.driver.SendModemCorrections(reinterpret_cast<const BYTE*>(bytes.data()), 389), 1);
    ASSERT_TRUE(rig.receiver->WaitForCorrections(389, std::chrono::seconds(10)));
    EXPECT_TRUE(rig.receiver->Corrections() == bytes.substr(0, 389)) << "the 390 bytes were not sent";
    EXPECT_EQ(rig.driver.WriteCorrections(bytes.data(), int(bytes.size())), 1);
    ASSERT_TRUE(rig.receiver->WaitForCorrections(389 + bytes.size(), std::chrono::seconds(10)));
    EXPECT_TRUE(rig.receiver->Corrections().substr(389) == bytes);
    int frames = 0;
    for (const auto& c : rig.receiver->Commands())
        frames += c.Letters == "GI" ? 1 : 0;
    EXPECT_EQ(frames, 4);   // 389 bytes, then 389, 389 and 222

    // The level calibration runs until the receiver's end frame.
    rig.driver.CalibrateLevel();
    EXPECT_EQ(rig.driver.IsLevelCalibrating(), 1);
    EXPECT_TRUE(rig.Until([&] { return rig.driver.IsLevelCalibrating() == 0; }));
    int percent = 0, timedOut = 0;
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, timedOut), 0);
    EXPECT_EQ(percent, 100);
    // Tilt frames reach the position record.
    G2Data data;
    EXPECT_TRUE(rig.Until([&] { return rig.driver.GetCurrentData(data) == 1 && data.m_Position.m_TiltAngleX != 0.0; }));
    EXPECT_NEAR(data.m_Position.m_TiltAngleX, 3.0, 1e-9);
    EXPECT_NEAR(data.m_Position.m_TiltAngleY, -2.0, 1e-9);
}

}   // namespace
