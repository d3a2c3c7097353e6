// The driver base: what a driver that overrides nothing answers, and its
// cancel flag with the reply-failure event.
#include "G2.h"
#include "G2Base.h"

#include "WinSync.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// A driver that overrides nothing answers 0 to every operation except the
// tilt modes (1), the default antenna (127), the constellations (1 with the
// stored settings), the source table off the controller's internet (1) and
// the two captions (empty).
TEST(G2Base, BaseAnswersOfEveryOperation)
{
    // One driver serves the whole table, and the rows run in order on it. State left by one call
    // would therefore reach the later ones: SetConstellations(12) runs just before
    // GetConstellations, and Shutdown comes third, with a hundred calls still to follow.
    G2Base d;
    // Targets for the reference parameters of the getters. Several rows share them, and the table
    // checks return values only, so what a call leaves here does not matter until the
    // constellation check sets i again.
    int i = 0, j = 0, k = 0, l = 0, m = 0, n = 0;
    double bias = 0.0;
    double a = 0, b = 0, c = 0;
    CString text;
    // A writable buffer, the letter followed by seven zero bytes, handed to StartRawLogging as its
    // name argument.
    char name[8] = "x";
    // Nine zeros shared by ConfigurePortOutput, GetPortOutput and SetupDataLink. A row that passes
    // this array relies on its having enough elements for the driver, because no length goes with
    // it.
    int intervals[9] = {};
    // The rows that write corrections pass the length 2 by hand, so it must change together with
    // this array.
    const BYTE bytes[2] = {1, 2};
    G2DataPosGeod position;
    // One operation to check: its name for the failure text, the call with its arguments bound,
    // and the answer the base class must give. A new virtual operation needs a row here and a
    // higher total in the count below.
    struct Row {
        const char* name;
        // Every lambda has a type of its own, so std::function is what lets them share one vector.
        // The result must convert to int, which is why the two caption rows return GetLength() and
        // expect 0 instead of comparing strings.
        std::function<int()> call;
        int expected;
    };
    // Building the table calls nothing on the driver, since each lambda runs only in the loop
    // further down. The lambdas capture by reference, so the driver and the argument variables
    // must stay in scope until that loop has finished.
    const std::vector<Row> rows = {
        {"InitConnection", [&] { return d.InitConnection(); }, 0},
        {"ConfigureReceiver", [&] { return d.ConfigureReceiver(); }, 0},
        {"Shutdown", [&] { return d.Shutdown(1, 1); }, 0},
        {"SetBaudRate", [&] { return d.SetBaudRate(115200); }, 0},
        {"SetAntenna", [&] { return d.SetAntenna(text); }, G2Base::ANTENNA_NO_COMMAND},
        {"SetElevationMask", [&] { return d.SetElevationMask(); }, 0},
        {"QueryReceiverInfo", [&] { return d.QueryReceiverInfo(); }, 0},
        {"QueryBaseInfo", [&] { return d.QueryBaseInfo(); }, 0},
        {"QueryLBandInfo", [&] { return d.QueryLBandInfo(); }, 0},
        {"QueryCorrectionServiceStatus", [&] { return d.QueryCorrectionServiceStatus(7); }, 0},
        {"RequestSatelliteInfo", [&] { return d.RequestSatelliteInfo(1); }, 0},
        {"StartDataOutput", [&] { return d.StartDataOutput(); }, 0},
        {"OutputFlag", [&] { return d.OutputFlag(); }, 0},
        {"StopDataOutput", [&] { return d.StopDataOutput(); }, 0},
        {"SetDynamics", [&] { return d.SetDynamics(1, 1); }, 0},
        {"SetStaticInit", [&] { return d.SetStaticInit(1); }, 0},
        {"RestartDataOutput", [&] { return d.RestartDataOutput(1); }, 0},
        {"SetConstellations", [&] { return d.SetConstellations(12); }, 0},
        {"GetConstellations", [&] { return d.GetConstellations(i); }, 1},
        {"SetThirdPartyRtkGlonass", [&] { return d.SetThirdPartyRtkGlonass(1, 2, 0.25); }, 0},
        {"GetThirdPartyRtkGlonass", [&] { return d.GetThirdPartyRtkGlonass(i, j, bias); }, 0},
        {"HasThirdPartyRtkGlonass", [&] { return d.HasThirdPartyRtkGlonass(); }, 0},
        {"ConfigurePortOutput", [&] { return d.ConfigurePortOutput(1, 2, 512, intervals); }, 0},
        {"GetPortOutput", [&] { return d.GetPortOutput(i, j, k, intervals); }, 0},
        {"ColdReset", [&] { return d.ColdReset(); }, 0},
        {"CanColdReset", [&] { return d.CanColdReset(); }, 0},
        {"ClearCorrectionMode", [&] { return d.ClearCorrectionMode(); }, 0},
        {"GetMemoryInfo", [&] { return d.GetMemoryInfo(); }, 0},
        {"ListFiles", [&] { return d.ListFiles(); }, 0},
        {"GetLoggingStatus", [&] { return d.GetLoggingStatus(text, i); }, 0},
        {"FormatMemory", [&] { return d.FormatMemory(); }, 0},
        {"StartRawLogging", [&] { return d.StartRawLogging(name, 1, 0); }, 0},
        {"StopRawLogging", [&] { return d.StopRawLogging(); }, 0},
        {"SetLogAutoStart", [&] { return d.SetLogAutoStart(1, L"x"); }, 0},
        {"GetLogAutoStart", [&] { return d.GetLogAutoStart(i, text); }, 0},
        {"MarkOccupation", [&] { return d.MarkOccupation(0, "P1", "D"); }, 0},
        {"OccupationNeedsPointName", [&] { return d.OccupationNeedsPointName(); }, 0},
        {"DeleteFile", [&] { return d.DeleteFile("*", -1); }, 0},
        {"StartLogSession", [&] { return d.StartLogSession(); }, 0},
        {"StopLogSession", [&] { return d.StopLogSession(); }, 0},
        {"ReadLogTasks", [&] { return d.ReadLogTasks(); }, 0},
        {"WriteLogTask", [&] { return d.WriteLogTask(nullptr); }, 0},
        {"SetPppSeed", [&] { return d.SetPppSeed(position, 1); }, 0},
        {"ResetRtk", [&] { return d.ResetRtk(); }, 0},
        {"CanResetRtk", [&] { return d.CanResetRtk(); }, 0},
        {"SetLBandService", [&] { return d.SetLBandService(); }, 0},
        {"GetLBandService", [&] { return d.GetLBandService(); }, 0},
        {"SetWiFi", [&] { return d.SetWiFi(); }, 0},
        {"AsksBeforeSourceTable", [&] { return d.AsksBeforeSourceTable(); }, 0},
        // Off the controller's internet there is no table to fetch.
        {"GetNtripSourceTable", [&] { return d.GetNtripSourceTable(1); }, 1},
        {"ConnectNtrip", [&] { return d.ConnectNtrip(L"MP", 1, 1); }, 0},
        {"IsConfigurable", [&] { return d.IsConfigurable(); }, 0},
        {"SetupDataLink", [&] { return d.SetupDataLink(1, 0, intervals); }, 0},
        {"StopDataLink", [&] { return d.StopDataLink(); }, 0},
        {"SetRoverMode", [&] { return d.SetRoverMode(-1); }, 0},
        {"SetBaseMode", [&] { return d.SetBaseMode(1, 2, 3, 4, 5); }, 0},
        {"GetBasePosition", [&] { return d.GetBasePosition(a, b, c); }, 0},
        {"DefaultAntennaId", [&] { return d.DefaultAntennaId(); }, 127},
        {"WriteCorrections", [&] { return d.WriteCorrections(bytes, 2); }, 0},
        {"WriteCorrectionsAlt", [&] { return d.WriteCorrectionsAlt(bytes, 2); }, 0},
        {"SupportsRtcmTransformation", [&] { return d.SupportsRtcmTransformation(nullptr, 1); }, 0},
        {"GetTiltModes", [&] { return d.GetTiltModes(); }, 1},
        {"HasTilt", [&] { return d.HasTilt(); }, 0},
        {"SetTilt", [&] { return d.SetTilt(1); }, 0},
        {"GetTilt", [&] { return d.GetTilt(i); }, 0},
        {"HasSingleCalibration", [&] { return d.HasSingleCalibration(); }, 0},
        {"CompensatesTiltInternally", [&] { return d.CompensatesTiltInternally(); }, 0},
        {"HasMagnetometerCalibration", [&] { return d.HasMagnetometerCalibration(); }, 0},
        {"CanStartImuCalibration", [&] { return d.CanStartImuCalibration(); }, 0},
        {"GetStartCalibrationCaption", [&] { return d.GetStartCalibrationCaption().GetLength(); }, 0},
        {"StartImuCalibration", [&] { return d.StartImuCalibration(); }, 0},
        {"CanCancelImuCalibration", [&] { return d.CanCancelImuCalibration(); }, 0},
        {"GetCancelCalibrationCaption", [&] { return d.GetCancelCalibrationCaption().GetLength(); }, 0},
        {"CancelImuCalibration", [&] { return d.CancelImuCalibration(); }, 0},
        {"GetCalibrationDate", [&] { return d.GetCalibrationDate(i, j, k, l, m, n); }, 0},
        {"ApplyTiltSettings", [&] { return d.ApplyTiltSettings(); }, 0},
        {"IsTiltAvailable", [&] { return d.IsTiltAvailable(); }, 0},
        {"HasShakeMeasure", [&] { return d.HasShakeMeasure(); }, 0},
        {"HasLevelCalibration", [&] { return d.HasLevelCalibration(); }, 0},
        {"CalibrateLevel", [&] { return d.CalibrateLevel(); }, 0},
        {"CanCancelLevelCalibration", [&] { return d.CanCancelLevelCalibration(); }, 0},
        {"CancelLevelCalibration", [&] { return d.CancelLevelCalibration(1, 2); }, 0},
        {"LevelCalibrationNeedsFinish", [&] { return d.LevelCalibrationNeedsFinish(); }, 0},
        {"FinishLevelCalibration", [&] { return d.FinishLevelCalibration(1, 2); }, 0},
        {"GetLevelCalibrationProgress", [&] { return d.GetLevelCalibrationProgress(i, j); }, 0},
        {"HasTiltSensor", [&] { return d.HasTiltSensor(); }, 0},
        {"HasImu", [&] { return d.HasImu(); }, 0},
        {"CalibrateMagnetometer", [&] { return d.CalibrateMagnetometer(); }, 0},
        {"CanCancelMagnetometerCalibration", [&] { return d.CanCancelMagnetometerCalibration(); }, 0},
        {"CancelMagnetometerCalibration", [&] { return d.CancelMagnetometerCalibration(1, 2); }, 0},
        {"MagnetometerCalibrationNeedsFinish", [&] { return d.MagnetometerCalibrationNeedsFinish(); }, 0},
        {"FinishMagnetometerCalibration", [&] { return d.FinishMagnetometerCalibration(1, 2); }, 0},
        {"GetMagnetometerCalibrationProgress", [&] { return d.GetMagnetometerCalibrationProgress(i, j); }, 0},
        {"AppliesDeclinationInternally", [&] { return d.AppliesDeclinationInternally(); }, 0},
        {"UsesMagneticFieldLimit", [&] { return d.UsesMagneticFieldLimit(); }, 0},
        {"ParseData", [&] { return d.ParseData("$GPGGA", 6, i); }, 0},
        {"SetRtkFixModeSureFix", [&] { return d.SetRtkFixModeSureFix(); }, 0},
        {"SetRtkFixModeNormal", [&] { return d.SetRtkFixModeNormal(); }, 0},
        {"GetRtkFixMode", [&] { return d.GetRtkFixMode(); }, 0},
        {"SetRtkQualityExtraSafe", [&] { return d.SetRtkQualityExtraSafe(); }, 0},
        {"SetRtkQualityNormal", [&] { return d.SetRtkQualityNormal(); }, 0},
        {"GetRtkQuality", [&] { return d.GetRtkQuality(); }, 0},
        {"GetRtkQualityFlag", [&] { return d.GetRtkQualityFlag(); }, 0},
    };
    // With the destructor, the 104 operations.
    EXPECT_EQ(rows.size() + 1, 104u);
    // EXPECT_EQ does not stop the test, so one run reports every wrong answer, and the row name
    // tells which operation gave it.
    for (const Row& row : rows)
        EXPECT_EQ(row.call(), row.expected) << row.name;
    // The constellation answer carries the stored settings (none yet).
    i = -5;
    // The -5 put into i beforehand cannot be mistaken for an answer, so the 0 expected next proves
    // that the call wrote its argument. It also shows that SetConstellations(12) from the table
    // stored nothing in the base class, otherwise 12 would come back.
    d.GetConstellations(i);
    EXPECT_EQ(i, 0);
    // A fresh driver's link is alive; the default reply time-out is 5 s.
    EXPECT_EQ(d.IsLinkAlive(), 1);
    // Read after the whole table has run, Shutdown included, so none of the base operations may
    // change the link state or the time-out.
    EXPECT_EQ(d.GetReplyTimeout(), 5);
}

// A command waiting for the receiver's reply returns at once when the user
// cancels from another thread.
TEST(G2Base, CancelReleasesAWaitingCommand)
{
    // A new driver, so that no earlier call can have set the flag or signalled the event.
    G2Base driver;
    EXPECT_EQ(driver.GetCancel(), 0);
    // A wait of 0 ms only polls. The event must start unsignalled, because otherwise the thread
    // below would return at once without any cancel and the test would prove nothing.
    EXPECT_EQ(WaitForSingleObject(driver.GetResponseFailEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Written by the thread and read here only after join(), which orders the two accesses, so no
    // lock is needed.
    DWORD waited = 0;
    // The limit of 10000 ms keeps a lost signal from hanging the test: the wait would then end
    // with WAIT_TIMEOUT and the comparison after the join would fail.
    std::thread command([&] { waited = WaitForSingleObject(driver.GetResponseFailEvent(), 10000); });
    // Nothing makes sure that the thread is already waiting at this point. Both orders must pass,
    // which requires the event to stay signalled until a wait sees it; a signal that reached only
    // the threads waiting at that moment could be missed.
    driver.SetCancel(1);
    // The join must come before the result is read. It is also needed before the thread object
    // goes out of scope, because destroying a joinable std::thread ends the program.
    command.join();
    // WAIT_OBJECT_0 tells that the signal ended the wait and not the time limit.
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0));
    // Releasing the waiting command does not use up the flag. It stays 1 until someone calls
    // SetCancel(0).
    EXPECT_EQ(driver.GetCancel(), 1);

    // Clearing the flag leaves the event alone.
    driver.SetCancel(0);
    EXPECT_EQ(driver.GetCancel(), 0);

    // Declared after the driver and so destroyed before it, which means the driver outlives the
    // manager that points to it.
    G2 manager;
    EXPECT_EQ(manager.GetDriver(), nullptr);
    manager.SetDriver(&driver);
    // The manager hands back the same object, not a copy, so changes made through GetDriver()
    // reach the caller's driver.
    EXPECT_EQ(manager.GetDriver(), &driver);
    // Detaches the driver, which lives on the stack, so the manager no longer holds its address
    // when the locals are destroyed.
    manager.SetDriver(nullptr);
}

} // namespace
