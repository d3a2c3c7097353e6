// The Qelmor driver's tilt sensor: the "$$KB" frames that follow the
// outputs and start the calibrations, the progress on the driver's clock,
// the calibration end and date, the tilt angles with their opposite signs,
// and the slots that offer the sensor.
#include "QelmorTranscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qelmortest;

constexpr unsigned kTiltModel = 0x80000010;

std::string QmKb(int kind, int value)
{
    const BYTE body[2] = {BYTE(kind), BYTE(value)};
    const std::vector<BYTE> f = G2Qelmor::BuildOwnFrame("KB", body, 2);
    return std::string(f.begin(), f.end());
}

std::vector<BYTE> QmKbReply(std::initializer_list<int> body)
{
    std::vector<BYTE> b;
    for (int v : body)
        b.push_back(BYTE(v));
    return G2Qelmor::BuildOwnFrame("KB", b.data(), int(b.size()));
}

// Level: 20 % a second; magnetometer: 100 % in 140 s; the one-byte reply
// ends either; before any calibration the progress reads 100, not running.
TEST(QelmorTilt, CalibrationProgress)
{
    QmRig rig(kTiltModel);
    ASSERT_TRUE(rig.opened);
    int percent = -1, timedOut = 0;
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, timedOut), 0);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(rig.driver.GetMagnetometerCalibrationProgress(percent, timedOut), 0);
    EXPECT_EQ(percent, 100);

    EXPECT_EQ(rig.driver.CalibrateLevel(), 1);
    EXPECT_EQ(rig.Wire(11), QmKb(2, 0));
    rig.ClearWire(11);
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, timedOut), 1);
    EXPECT_EQ(percent, 1);
    rig.clock.Advance(999);
    rig.driver.UpdateCalibrationProgress();
    EXPECT_EQ(rig.driver.GetLevelProgress(), 1) << "a computed 0 leaves the value";
    rig.clock.Advance(2001);
    rig.driver.UpdateCalibrationProgress();
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, timedOut), 1);
    EXPECT_EQ(percent, 60);
    int verdict = 2;
    const auto end = QmKbReply({0});
    EXPECT_EQ(rig.driver.ParseTiltReply(end.data(), int(end.size()), verdict), 0);
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, timedOut), 0);
    EXPECT_EQ(percent, 100);

    EXPECT_EQ(rig.driver.CalibrateMagnetometer(), 1);
    EXPECT_EQ(rig.Wire(11), QmKb(3, 0));
    rig.clock.Advance(70000);
    rig.driver.UpdateCalibrationProgress();
    EXPECT_EQ(rig.driver.GetMagnetometerCalibrationProgress(percent, timedOut), 1);
    EXPECT_EQ(percent, 50);
    EXPECT_EQ(rig.driver.IsLevelCalibrating(), 0) << "one calibration at a time";
    // No cancel frame is known: a cancel ends the bookkeeping and sends
    // nothing.
    EXPECT_EQ(rig.driver.CancelMagnetometerCalibration(0, 0), 1);
    EXPECT_EQ(rig.driver.GetMagnetometerCalibrationProgress(percent, timedOut), 0);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(rig.driver.GetMagneticProgress(), 0);
    EXPECT_EQ(rig.Wire(), QmKb(3, 0));
}

// A model without the sensor hears no "$$KB" but keeps the bookkeeping.
TEST(QelmorTilt, ModelWithoutSensor)
{
    QmRig rig(0x80000020);
    ASSERT_TRUE(rig.opened);
    EXPECT_EQ(rig.driver.CalibrateLevel(), 1);
    EXPECT_EQ(rig.driver.IsLevelCalibrating(), 1);
    EXPECT_EQ(rig.driver.StopDataOutput(), 1);
    EXPECT_EQ(rig.driver.StartDataOutput(), 1);
    const std::string wire = rig.WireOfCommands(0);
    EXPECT_EQ(wire.find("$$KB"), std::string::npos);
    EXPECT_EQ(rig.driver.HasTiltSensor(), 0);
    EXPECT_EQ(rig.driver.IsTiltAvailable(), 0);

    // The sensor's output follows the position output on a tilt model,
    // also when a nested start sends no output request.
    QmRig tilt(kTiltModel);
    EXPECT_EQ(tilt.driver.StopDataOutput(), 1);
    EXPECT_EQ(tilt.driver.StopDataOutput(), 1);
    EXPECT_EQ(tilt.driver.StartDataOutput(), 1);
    const std::string frames = tilt.WireOfCommands(3 * 11);
    const std::string off = QmKb(0, 0), on = QmKb(1, 2);
    const std::size_t lastOff = frames.rfind(off), firstOn = frames.find(on);
    EXPECT_NE(frames.find(off), lastOff) << "one for each stop";
    EXPECT_NE(firstOn, std::string::npos);
    EXPECT_LT(lastOff, firstOn);
}

// The electronic bubble is offered on a tilt model's rover profile only.
TEST(QelmorTilt, BubbleSlots)
{
    struct Case {
        unsigned model;
        int mode;
        int bubble, sensor;
    } cases[] = {
        {0x80000010, 4, 1, 1}, {0x10000010, 4, 1, 1}, {0x80840001, 4, 1, 1},
        {0x80840001, 16, 0, 1}, {0x80000020, 4, 0, 0},
    };
    for (const Case& c : cases) {
        QmRig rig(c.model, c.mode);
        EXPECT_EQ(rig.driver.IsTiltAvailable(), c.bubble) << std::hex << c.model << " " << c.mode;
        EXPECT_EQ(rig.driver.HasTiltSensor(), c.sensor) << std::hex << c.model;
    }
}

// Tilt data: 0x00C8 with sign byte 0 is -2.0 for the second angle, 0x012C
// with sign byte 0 is 3.0 for the first; the azimuth in hundredths.
TEST(QelmorTilt, TiltFrameAndDate)
{
    QmRig rig(kTiltModel);
    rig.profile->Tilt.TiltReject = 1;
    rig.profile->Tilt.TiltRejectValue = 3.0;
    rig.profile->Tilt.MagneticDeclinationComputed = 0;
    rig.profile->Tilt.MagneticDeclinationValue = 2.5;
    struct Case {
        std::initializer_list<int> body;
        double first, second, azimuth;
        int exceeded;
    } cases[] = {
        {{0, 0x00, 0xC8, 0, 0x01, 0x2C, 0x46, 0x50}, 3.0, -2.0, 180.0, 1},
        {{1, 0x00, 0xC8, 1, 0x01, 0x2C, 0x00, 0x64}, -3.0, 2.0, 1.0, 1},
        {{1, 0x00, 0x32, 0, 0x00, 0x0A, 0x00, 0x00}, 0.1, 0.5, 0.0, 0},
    };
    for (const Case& c : cases) {
        const auto frame = QmKbReply(c.body);
        int verdict = 2;
        EXPECT_EQ(rig.driver.ParseTiltReply(frame.data(), int(frame.size()), verdict), 0);
        EXPECT_EQ(verdict, 2) << "tilt data completes no command";
        const G2DataPosition& p = rig.driver.Working().m_Position;
        EXPECT_DOUBLE_EQ(p.m_TiltAngleX, c.first);
        EXPECT_DOUBLE_EQ(p.m_TiltAngleY, c.second);
        EXPECT_EQ(p.m_TiltValid, 1);
        EXPECT_EQ(p.m_TiltExceeded, c.exceeded);
        EXPECT_EQ(p.m_AzimuthValid, 1);
        EXPECT_EQ(p.m_ApplyDeclination, 1);
        EXPECT_EQ(p.m_DeclinationFromModel, 0);
        EXPECT_DOUBLE_EQ(p.m_UserDeclination, 2.5);
    }
    // A frame's azimuth takes the declination settings that the frames
    // before it left: the last one reads 0.00 + 2.5.
    EXPECT_NEAR(rig.driver.Working().m_Position.m_Azimuth, 2.5, 1e-9);

    // The calibration date acknowledges; a frame shorter than its length
    // says is not read.
    const auto date = QmKbReply({0xEA, 0x07, 3, 14, 9, 26, 53});
    int verdict = 2;
    EXPECT_EQ(rig.driver.ParseTiltReply(date.data(), int(date.size()), verdict), 1);
    EXPECT_EQ(verdict, 0);
    const int* d = rig.driver.Compass().m_Further;
    EXPECT_EQ(std::vector<int>(d, d + 8), (std::vector<int>{1, 2026, 3, 14, 1, 9, 26, 53}));
    const auto cut = QmKbReply({0, 0x00, 0xC8, 0, 0x01, 0x2C, 0x46, 0x50});
    verdict = 2;
    EXPECT_EQ(rig.driver.ParseTiltReply(cut.data(), int(cut.size()) - 4, verdict), 0);
    EXPECT_EQ(verdict, 2);
}

}   // namespace
