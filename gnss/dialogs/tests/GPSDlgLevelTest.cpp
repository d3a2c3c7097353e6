// The tilt and level dialog and the sensor calibrations against a driver of
// the test whose capabilities each case chooses: the start page and the
// settings offered by capability, the enabling rules, the two value checks
// on the way back to the bubble (magnetic field limit, rejection limit), the
// calibration date, the bubble fed from the driver's snapshot, nothing opened
// without a driver; the progress-driven calibrations on pinned ticks and
// pauses; the inertial calibration's buttons and status; every screen
// rendered at both sizes.
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "G2.h"
#include "G2Base.h"
#include "G2Data.h"
#include "G2TaskMenu.h"
#include "GPSConfig.h"
#include "GPSDlgLevel.h"
#include "GPSDlgLevelCalib.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The capabilities and calibration behaviour of the test's receiver.
struct TiltCaps {
    // modes is a bit mask: the cases expect 1 to offer Off and On, and 7 (1 + 2 + 4) to add IMU
    // and Inclinometer. The other capabilities start at 0, so a fresh TiltCaps is a receiver with
    // plain tilt and no calibration. tiltOn matters only as the answer of GetTilt.
    int modes = 1, hasTilt = 0, tiltOn = 1, heading = 0, imuTilt = 0, level = 0, magnetic = 0, imu = 0;
    int declinationInside = 0, fieldLimit = 0, dateKnown = 0;
    // Year, month, day, hour, minute and second, in the order GetCalibrationDate hands them out.
    int date[6] = {};
    // startResult and finishResult are what the start and finish calls answer, 0 meaning refused.
    // cancellable and manual apply to the level and the magnetometer calibration alike, so a case
    // need not say which of them it runs.
    int startResult = 1, cancellable = 0, manual = 0, finishResult = 1;
    // Scripts the answers to the progress queries. tick is the number of the call, counted from 1,
    // so a script can change its answer over time. Left empty, each query answers 0.
    std::function<int(int tick, int& percent, int& timedOut)> progress;
    // What the dialogs asked of the driver. setTiltValue starts at -1 so that a call with 0 can be
    // told from no call at all; cancels is shared by both calibration kinds.
    int progressCalls = 0, setTiltValue = -1, applied = 0, cancels = 0, finishes = 0, levelStarts = 0, magneticStarts = 0;
    int imuStarts = 0, imuCancels = 0, canStartImu = 0, canCancelImu = 0;
};

// A receiver whose tilt capabilities the test sets.
class TiltCapsDriver : public G2Base, public TiltCaps {
public:
    int GetTiltModes() override { return modes; }
    int HasTilt() override { return hasTilt; }
    int SetTilt(int on) override { setTiltValue = on; return 1; }
    // Answers from tiltOn, not from the value SetTilt stored, so a case can let the receiver's own
    // switch disagree with the profile.
    int GetTilt(int& on) override { on = tiltOn; return 1; }
    int CompensatesTiltInternally() override { return imuTilt; }
    int HasMagnetometerCalibration() override { return magnetic; }
    int HasLevelCalibration() override { return level; }
    int HasTiltSensor() override { return heading; }
    int HasImu() override { return imu; }
    int IsTiltAvailable() override { return 1; }
    int AppliesDeclinationInternally() override { return declinationInside; }
    int UsesMagneticFieldLimit() override { return fieldLimit; }
    int GetCalibrationDate(int& y, int& mo, int& d, int& h, int& mi, int& s) override
    {
        // The parts are filled in even when dateKnown is 0; the return value alone says whether
        // they count.
        y = date[0], mo = date[1], d = date[2], h = date[3], mi = date[4], s = date[5];
        return dateKnown;
    }
    // Returning the raised counter records the call and answers non-zero in one step. The cancel
    // and inertial calls below do the same.
    int ApplyTiltSettings() override { return ++applied; }
    int CalibrateLevel() override { ++levelStarts; return startResult; }
    int CalibrateMagnetometer() override { ++magneticStarts; return startResult; }
    int CanCancelLevelCalibration() override { return cancellable; }
    int CanCancelMagnetometerCalibration() override { return cancellable; }
    int LevelCalibrationNeedsFinish() override { return manual; }
    int MagnetometerCalibrationNeedsFinish() override { return manual; }
    int CancelLevelCalibration(int, int) override { return ++cancels; }
    int CancelMagnetometerCalibration(int, int) override { return ++cancels; }
    int FinishMagnetometerCalibration(int, int) override { ++finishes; return finishResult; }
    int GetLevelCalibrationProgress(int& percent, int& timedOut) override { return Progress(percent, timedOut); }
    int GetMagnetometerCalibrationProgress(int& percent, int& timedOut) override { return Progress(percent, timedOut); }
    int CanStartImuCalibration() override { return canStartImu; }
    int CanCancelImuCalibration() override { return canCancelImu; }
    CString GetStartCalibrationCaption() override { return L"Start IMU"; }
    CString GetCancelCalibrationCaption() override { return L"Reset IMU"; }
    int StartImuCalibration() override { return ++imuStarts; }
    int CancelImuCalibration() override { return ++imuCancels; }

private:
    // Both progress queries end here, so one script and one call counter serve whichever sensor is
    // being calibrated.
    int Progress(int& percent, int& timedOut)
    {
        ++progressCalls;
        // The test for an empty function is needed because calling an empty std::function throws.
        // In that case percent and timedOut keep the caller's values.
        return progress ? progress(progressCalls, percent, timedOut) : 0;
    }
};

// Collects the labels of the settings that exist; a null pointer stands for a setting the dialog
// did not offer. The order is that of the array here, not that of the tree, so a comparison proves
// which settings are there but not how they are arranged.
std::vector<std::wstring> TiltItemLabels(const CGPSDlgLevel& dialog)
{
    std::vector<std::wstring> labels;
    const CGPSDlgLevel::Items& it = dialog.GetItems();
    const COptionTreeItem* items[] = {it.mode, it.compensated, it.reject, it.rejectValue,
                                      it.declination, it.declinationValue, it.fieldMax};
    for (const COptionTreeItem* item : items)
        if (item)
            labels.emplace_back(item->GetLabelText().GetString());
    return labels;
}

// The texts in list order, so a comparison covers both the entries offered and their sequence.
std::vector<std::wstring> ComboTexts(COptionTreeItemComboBox* combo)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

// Picks the entry with the value and tells the tree, as a pick in the list does.
void PickByData(COptionTreeItemComboBox* combo, long value)
{
    // The flag is cleared before the selection and the commit comes last. Selecting alone would
    // leave out the commit, which is the step the enabling rules are tested through.
    combo->SetCommitted(FALSE);
    combo->SelectByData(value);
    combo->CommitChanges();
}

// Builds the WPARAM of a WM_COMMAND: notification code in the high word, control id in the low
// word. BN_CLICKED is 0 in Win32, so for an id of 1000 the result is simply 1000. The mask keeps a
// wider id out of the notification half.
WPARAM Clicked(int id)
{
    return static_cast<WPARAM>((BN_CLICKED << 16) | (id & 0xFFFF));
}

// A control that does not exist counts as hidden, so one check covers both ways of not offering a
// button. IsWindowVisible also depends on the parent, so this has to be asked while the dialog is
// on screen.
bool Visible(CWnd* dialog, int id)
{
    CWnd* item = dialog->GetDlgItem(id);
    return item && item->IsWindowVisible();
}

// Puts the test's driver, recording services and pause hook in place of the real ones for one test
// and takes them out again. The dialogs are modal, so the tests hand their steps to RunLevel or
// RunCalib, which run them inside the open dialog.
class TiltLevelDlgTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        // A fatal failure in the base class only leaves the base's own SetUp, so it has to be
        // asked for here. g2 is then still null, which TearDown checks before using it.
        if (HasFatalFailure())
            return;
        // Install returns the services it replaces; they are kept so that TearDown can put them
        // back.
        previous = GnssServices::Install(&services);
        g2 = m_app.GetG2();
        m_app.SetInstrumentType(4);   // a rover: its snapshots keep the tilt
        // The driver gets the same configuration object that profile() reads, so a setting changed
        // by a test is seen on both sides.
        driver.SetConfig(g2->GetConfig());
        g2->SetDriver(&driver);
        // The hook notes the requested milliseconds and returns at once. A countdown of five
        // seconds therefore takes no time, and the cases can still check each pause.
        previousPause = SetTiltDialogPause([this](DWORD ms) { pauses.push_back(ms); });
        // Starts each test with an empty prompt record, as the cases count the prompts exactly.
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is.
        SetTiltDialogPause(previousPause);
        // The driver is a member of the fixture while the G2 comes from the application; detaching
        // it here keeps the G2 from pointing at a destroyed driver.
        if (g2)
            g2->SetDriver(nullptr);
        // The worker is joined after the driver is detached and before the recording services are
        // replaced, so the services it was started under are still installed until it has ended.
        driver.JoinWorker();
        GnssServices::Install(previous);
        InstrumentsTest::TearDown();
    }
    structProfileG2& profile() { return *g2->GetConfig()->GetActiveProfile(); }
    // Opens the dialog as the menu does and runs the steps inside it; the
    // dialog's result.
    int RunLevel(std::function<void(CGPSDlgLevel&)> steps)
    {
        // The script has to be registered before the dialog opens, because the opening call does
        // not return until the dialog has closed. Capturing by reference is fine for the same
        // reason. The ASSERT leaves only the lambda; the test itself goes on.
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgLevel*>(w);
            ASSERT_NE(dialog, nullptr);
            steps(*dialog);
        }));
        // 1 says that the dialog was opened, whatever button ended it: a case that ends with
        // IDCANCEL still gets 1 here. The button is taken from the modal log below.
        EXPECT_EQ(RunTiltLevelDialog(nullptr), 1);
        return vl::ui::test::ModalLog().empty() ? 0 : vl::ui::test::ModalLog().back().result;
    }
    void RunCalib(int kind, std::function<void(CGPSDlgLevelCalib&)> steps)
    {
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgLevelCalib*>(w);
            ASSERT_NE(dialog, nullptr);
            steps(*dialog);
        }));
        CGPSDlgLevelCalib dialog;
        // The kind is set before DoModal, so the dialog already knows its sensor when its window
        // is created.
        dialog.m_Kind = kind;
        dialog.DoModal();
    }
    // The messages in the order shown since the last ResetTestHook. A test with several runs
    // resets the hook between them to count from zero again.
    std::vector<CString> PromptTexts() const
    {
        std::vector<CString> texts;
        for (const CPrompt::Record& r : CPrompt::Shown())
            texts.push_back(r.message);
        return texts;
    }

    // Declared before the driver and so destroyed after it, since members are destroyed in reverse
    // order.
    gnsstest::RecordingGnssServices services;
    CGnssServices* previous = nullptr;
    G2* g2 = nullptr;
    TiltCapsDriver driver;
    TiltDialogPause previousPause;
    std::vector<DWORD> pauses;
};

TEST_F(TiltLevelDlgTest, StartPageAndSettingsFollowTheDriversCapabilities)
{
    // Each row gives the capabilities, the profile's tilt switch, and the page, settings and mode
    // entries expected from them. The bubble comes first only with a calibration on offer and tilt
    // switched on: row two has the calibration without the switch, row three the switch without a
    // calibration, row four both.
    const struct {
        const char* name;
        std::function<void(TiltCapsDriver&)> caps;
        int enable;
        int page;
        std::vector<std::wstring> labels;
        std::vector<std::wstring> modes;
    } rows[] = {
        {"no calibration: settings page, only bit 1 gives Off and On", [](TiltCapsDriver&) {}, 1,
         CGPSDlgLevel::PAGE_SETTINGS,
         {L"Tilt Mode", L"Tilt Rejection", L"Tilt Rejection (Deg)"},
         {L"Off", L"On"}},
        {"level calibration but tilt off: settings page", [](TiltCapsDriver& d) { d.level = 1; }, 0,
         CGPSDlgLevel::PAGE_SETTINGS,
         {L"Tilt Mode", L"Tilt Rejection", L"Tilt Rejection (Deg)"},
         {L"Off", L"On"}},
        {"heading, declination and field limit, every mode",
         [](TiltCapsDriver& d) {
             // 7 sets the bits 1, 2 and 4, which yields three modes beside Off. Neither
             // calibration is set, so this row still starts on the settings page although tilt is
             // on.
             d.modes = 7;
             d.heading = 1;
             d.fieldLimit = 1;
         },
         1, CGPSDlgLevel::PAGE_SETTINGS,
         {L"Tilt Mode", L"Tilt Compensated", L"Tilt Rejection", L"Tilt Rejection (Deg)", L"Magnetic Declination",
          L"Magnetic Declination (Deg)", L"Magnetic Field Max (mGauss)"},
         {L"Off", L"On", L"IMU", L"Inclinometer"}},
        {"inertial tilt, declination inside the receiver",
         [](TiltCapsDriver& d) {
             // heading alone would bring the compensation and declination settings, as in the row
             // above. imuTilt and declinationInside take them away again, leaving the same three
             // settings as a plain receiver.
             d.heading = 1;
             d.imuTilt = 1;
             d.declinationInside = 1;
             d.magnetic = 1;
         },
         1, CGPSDlgLevel::PAGE_BUBBLE,
         {L"Tilt Mode", L"Tilt Rejection", L"Tilt Rejection (Deg)"},
         {L"Off", L"On"}},
    };
    for (const auto& r : rows) {
        // Assigning through the TiltCaps base resets the capabilities and counters only. The
        // G2Base part, with its configuration, stays as SetUp left it.
        static_cast<TiltCaps&>(driver) = TiltCaps();
        r.caps(driver);
        profile().Tilt.Enable = r.enable;
        RunLevel([&](CGPSDlgLevel& dialog) {
            EXPECT_EQ(dialog.GetPage(), r.page) << r.name;
            // The settings are compared on the settings page, so a row that starts on the bubble
            // page first clicks its way there.
            if (dialog.GetPage() == CGPSDlgLevel::PAGE_BUBBLE)
                dialog.SendMessage(WM_COMMAND, Clicked(CGPSDlgLevel::IDC_SETTINGS), 0);
            EXPECT_EQ(TiltItemLabels(dialog), r.labels) << r.name;
            EXPECT_EQ(ComboTexts(dialog.GetItems().mode), r.modes) << r.name;
        });
    }
}

TEST_F(TiltLevelDlgTest, ReceiverWithoutCalibrationsSavesAndEndsFromTheSettingsPage)
{
    // hasTilt makes the dialog ask the receiver for its switch. The profile says on and the
    // receiver says off, so the selected entry shows which of the two wins.
    driver.hasTilt = 1;
    driver.tiltOn = 0;
    profile().Tilt.Enable = 1;
    profile().Tilt.Mode = 1;
    int page = -1;
    const int result = RunLevel([&](CGPSDlgLevel& dialog) {
        // The receiver's own switch decides: it is off.
        EXPECT_EQ(dialog.GetItems().mode->GetCurSel(), 0);
        PickByData(dialog.GetItems().mode, 1);
        // OnCancel is the way back from the settings. With no calibration there is nothing to stay
        // for, so this one call saves, shows the bubble page for a moment and ends the dialog.
        dialog.OnCancel();
        // Read inside the script, while the dialog is still there to be asked.
        page = dialog.GetPage();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(page, CGPSDlgLevel::PAGE_BUBBLE);
    EXPECT_EQ(services.saves.load(), 1);
    EXPECT_EQ(driver.applied, 1);
    // It was -1 before, so 1 proves that the switch was sent to the receiver and not only stored
    // in the profile.
    EXPECT_EQ(driver.setTiltValue, 1);
    EXPECT_EQ(profile().Tilt.Enable, 1);
    EXPECT_EQ(profile().Tilt.Mode, 1);
    EXPECT_FALSE(vl::ui::test::ModalLog().back().leftOpen) << "the bottom button ended the dialog";
    EXPECT_EQ(pauses, std::vector<DWORD>{1000}) << "one pause after the page was shown";
}

TEST_F(TiltLevelDlgTest, OffGreysTheRestAndUserValueOpensTheDeclination)
{
    // 3 sets the bits 1 and 2, so there is a second mode, value 2, to change to after Off.
    driver.modes = 3;
    driver.heading = 1;
    driver.fieldLimit = 1;
    profile().Tilt.TiltReject = 1;
    profile().Tilt.MagneticDeclinationComputed = 1;
    RunLevel([&](CGPSDlgLevel& dialog) {
        const CGPSDlgLevel::Items& it = dialog.GetItems();
        EXPECT_FALSE(it.rejectValue->IsReadOnly());
        EXPECT_TRUE(it.declinationValue->IsReadOnly()) << "computed declination";
        // The value 0 is the user's own declination and 1 the computed one; only the first leaves
        // the number open for editing.
        PickByData(it.declination, 0);
        EXPECT_FALSE(it.declinationValue->IsReadOnly()) << "User Value";
        // Off greys each remaining setting, including the two numbers that were editable a moment
        // ago. Only the mode stays open, or tilt could not be switched on again.
        PickByData(it.mode, 0);
        for (COptionTreeItem* item : std::vector<COptionTreeItem*>{it.compensated, it.reject, it.rejectValue,
                                                                    it.declination, it.declinationValue, it.fieldMax})
            EXPECT_TRUE(item->IsReadOnly()) << CString(item->GetLabelText()).GetString();
        EXPECT_FALSE(it.mode->IsReadOnly());
        PickByData(it.mode, 2);
        EXPECT_FALSE(it.fieldMax->IsReadOnly());
        // The same three steps as PickByData, written out because a check box is set by its state
        // and not by an entry's value.
        it.compensated->SetCommitted(FALSE);
        it.compensated->SetCheck(FALSE);
        it.compensated->CommitChanges();
        EXPECT_TRUE(it.fieldMax->IsReadOnly()) << "no compensation, no field limit";
    });
}

TEST_F(TiltLevelDlgTest, FieldLimitOf70IsTakenAnd70Point5Refused)
{
    driver.fieldLimit = 1;
    // With a calibration on offer the dialog stays open after a successful way back, and with tilt
    // off it starts on the settings page. The test can therefore try twice in one run without
    // clicking.
    driver.level = 1;
    profile().Tilt.Enable = 0;
    RunLevel([&](CGPSDlgLevel& dialog) {
        COptionTreeItemEdit* limit = dialog.GetItems().fieldMax;
        limit->SetWindowText(L"70.5");
        // The edited value goes into the profile first and is checked afterwards. 70.5 is above
        // 70, so a prompt appears, the page stays, and neither the save nor the driver call
        // follows.
        dialog.OnCancel();
        EXPECT_EQ(dialog.GetPage(), CGPSDlgLevel::PAGE_SETTINGS);
        ASSERT_EQ(PromptTexts().size(), 1u);
        EXPECT_EQ(PromptTexts()[0], CString(L"The \"Magnetic Field Max\" value must be 70 mGauss or less."));
        EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Level Bubble"));
        EXPECT_EQ(services.saves.load(), 0);
        EXPECT_EQ(driver.applied, 0);
        EXPECT_DOUBLE_EQ(profile().Tilt.MagneticFieldMax, 70.5) << "in the profile, not yet saved";
        // The limit itself is allowed: 70 is not above 70. The single save counted below belongs
        // to this second try.
        limit->SetWindowText(L"70");
        dialog.OnCancel();
    });
    EXPECT_EQ(services.saves.load(), 1);
    EXPECT_EQ(driver.applied, 1);
    EXPECT_DOUBLE_EQ(profile().Tilt.MagneticFieldMax, 70.0);
}

TEST_F(TiltLevelDlgTest, RejectionLimitMustBeAPositiveNumber)
{
    profile().Tilt.TiltRejectValue = 0.5;
    profile().Tilt.TiltReject = 1;
    RunLevel([&](CGPSDlgLevel& dialog) {
        COptionTreeItemEdit* limit = dialog.GetItems().rejectValue;
        // The stored 0.5 is shown with two decimals.
        EXPECT_EQ(limit->GetEditText(), CString(L"0.50"));
        // Zero, a negative number, plain text, and the word a number parser may read as
        // not-a-number. The last needs its own case because a comparison such as value <= 0 is
        // false for NaN and would let it through.
        for (const wchar_t* bad : {L"0", L"-1.5", L"abc", L"nan"}) {
            limit->SetWindowText(bad);
            // OnOK is tried as well as the way back, but four texts give four prompts, so OnOK
            // neither checks nor leaves the page.
            dialog.OnOK();
            dialog.OnCancel();
            EXPECT_EQ(dialog.GetPage(), CGPSDlgLevel::PAGE_SETTINGS) << CString(bad).GetString();
            // Unlike the magnetic field limit, a refused rejection limit does not reach the
            // profile; the 0.5 stays throughout.
            EXPECT_DOUBLE_EQ(profile().Tilt.TiltRejectValue, 0.5) << CString(bad).GetString();
        }
        EXPECT_EQ(PromptTexts().size(), 4u);
        EXPECT_EQ(PromptTexts().back(), CString(L"The \"Tilt Rejection (Deg)\" value must be a number greater than 0."));
        limit->SetWindowText(L"0.8");
        dialog.OnCancel();
    });
    EXPECT_DOUBLE_EQ(profile().Tilt.TiltRejectValue, 0.8);
    EXPECT_EQ(services.saves.load(), 1);
}

TEST_F(TiltLevelDlgTest, CalibrationDateLine)
{
    // The time is shown once any of hour, minute or second is set: all zero gives the date alone,
    // while 00:00:30 gives 00:00 because the seconds count although they are not printed. A month
    // or day outside the calendar hides the line.
    const struct {
        int date[6];
        const wchar_t* shown;   // null: hidden
    } rows[] = {
        {{2024, 3, 5, 0, 0, 0}, L"Calibration date: March 05, 2024"},
        {{2023, 11, 28, 14, 7, 9}, L"Calibration date: November 28, 2023 14:07"},
        {{2023, 1, 1, 0, 0, 30}, L"Calibration date: January 01, 2023 00:00"},
        {{2023, 0, 0, 0, 0, 0}, nullptr},
        {{2023, 13, 40, 0, 0, 0}, nullptr},
    };
    // Set for all rows, so whether the line shows depends on the date alone.
    driver.dateKnown = 1;
    for (const auto& r : rows) {
        std::copy(std::begin(r.date), std::end(r.date), driver.date);
        RunLevel([&](CGPSDlgLevel& dialog) {
            // The month is printed on failure because it differs between most rows and so points
            // to the one that failed.
            EXPECT_EQ(Visible(&dialog, CGPSDlgLevel::IDC_DATE), r.shown != nullptr) << r.date[1];
            if (r.shown) {
                CString text;
                dialog.GetDlgItemText(CGPSDlgLevel::IDC_DATE, text);
                EXPECT_EQ(text, CString(r.shown));
            }
        });
    }
    driver.dateKnown = 0;
    RunLevel([&](CGPSDlgLevel& dialog) { EXPECT_FALSE(Visible(&dialog, CGPSDlgLevel::IDC_DATE)); });
}

TEST_F(TiltLevelDlgTest, BubblePageButtonsAndTheBubbleFedFromTheSnapshot)
{
    driver.level = 1;
    driver.heading = 1;
    driver.magnetic = 1;
    profile().Tilt.Enable = 1;
    profile().Tilt.TiltReject = 1;
    profile().Tilt.TiltRejectValue = 1.25;
    // This is the driver's working copy. The dialog sees nothing of it until CommitPosition
    // publishes it as a snapshot.
    G2DataPosition& position = driver.GetWorkingData().m_Position;
    // A valid tilt of 0.7 and -0.4; the different signs and sizes would reveal swapped axes in the
    // checks below.
    position.SetTilt(1, 0.7, -0.4, 1, 1.25);
    driver.CommitPosition(1, 0);
    RunLevel([&](CGPSDlgLevel& dialog) {
        EXPECT_EQ(dialog.GetPage(), CGPSDlgLevel::PAGE_BUBBLE);
        EXPECT_TRUE(Visible(&dialog, CGPSDlgLevel::IDC_SETTINGS));
        EXPECT_TRUE(Visible(&dialog, CGPSDlgLevel::IDC_CALIBRATE_LEVEL));
        EXPECT_TRUE(Visible(&dialog, CGPSDlgLevel::IDC_CALIBRATE_MAGNETIC));
        // The driver's imu capability is still 0, so its button must be missing while the other
        // two are there.
        EXPECT_FALSE(Visible(&dialog, CGPSDlgLevel::IDC_CALIBRATE_IMU));
        EXPECT_TRUE(dialog.Bubble().IsWindowVisible());
        EXPECT_EQ(dialog.IsBubbleTimerRunning(), 1);
        // The limit check and its value come from the profile set above, TiltReject and
        // TiltRejectValue.
        EXPECT_EQ(dialog.Bubble().m_CheckLimit, 1);
        EXPECT_DOUBLE_EQ(dialog.Bubble().m_TiltLimit, 1.25);
        // Each tick hands the snapshot over with the profile's tilt switch.
        dialog.OnTimer(CGPSDlgLevel::TIMER_BUBBLE);
        EXPECT_EQ(dialog.Bubble().m_TiltValid, 1);
        EXPECT_DOUBLE_EQ(dialog.Bubble().m_TiltX, 0.7);
        EXPECT_DOUBLE_EQ(dialog.Bubble().m_TiltY, -0.4);
        // Only the profile changes; the snapshot still holds a valid tilt. The next tick must
        // nevertheless report it as invalid.
        profile().Tilt.Enable = 0;
        dialog.OnTimer(CGPSDlgLevel::TIMER_BUBBLE);
        EXPECT_EQ(dialog.Bubble().m_TiltValid, 0) << "switched off, the bubble drops the tilt";
        profile().Tilt.Enable = 1;

        // Settings: the timer stops, the bubble hides; back again it runs.
        dialog.SendMessage(WM_COMMAND, Clicked(CGPSDlgLevel::IDC_SETTINGS), 0);
        EXPECT_EQ(dialog.GetPage(), CGPSDlgLevel::PAGE_SETTINGS);
        EXPECT_FALSE(dialog.Bubble().IsWindowVisible());
        EXPECT_FALSE(Visible(&dialog, CGPSDlgLevel::IDC_CALIBRATE_LEVEL));
        EXPECT_EQ(dialog.IsBubbleTimerRunning(), 0);
        // The same call that ends the dialog for a receiver without calibrations. Here two are on
        // offer, so it goes back to the bubble and restarts the timer.
        dialog.OnCancel();
        EXPECT_EQ(dialog.GetPage(), CGPSDlgLevel::PAGE_BUBBLE);
        EXPECT_EQ(dialog.IsBubbleTimerRunning(), 1);
        EXPECT_TRUE(dialog.IsWindowVisible()) << "with calibrations it stays on the bubble page";
    });
}

TEST_F(TiltLevelDlgTest, NothingOpensWithoutADriver)
{
    g2->SetDriver(nullptr);
    // Cleared first, so that the empty log checked below means neither of the two calls opened a
    // dialog.
    vl::ui::test::ClearModalLog();
    EXPECT_EQ(RunTiltLevelDialog(nullptr), 0);
    // The menu's route to the same dialog. With no driver it must do nothing; the same action is
    // repeated below with the driver attached to show that it does open it.
    CG2TaskMenu(*g2).RunTaskAction(40);
    EXPECT_TRUE(vl::ui::test::ModalLog().empty());
    g2->SetDriver(&driver);
    // Registered only now, so the script cannot be used up by one of the calls that must not open
    // anything.
    AnswerNextModal(ModalScript().Run([](CWnd* w) { EXPECT_NE(dynamic_cast<CGPSDlgLevel*>(w), nullptr); }));
    CG2TaskMenu(*g2).RunTaskAction(40);
    ASSERT_EQ(vl::ui::test::ModalLog().size(), 1u);
    EXPECT_EQ(vl::ui::test::ModalLog()[0].templateId,
              static_cast<UINT>(m_app.IsLandscape() ? CGPSDlgLevel::IDD_LANDSCAPE : CGPSDlgLevel::IDD));
}

// ---- Sensor calibrations ----

TEST_F(TiltLevelDlgTest, UncancellableProgressFailsAfter181Ticks)
{
    driver.cancellable = 0;
    // Reports 40 percent and still running for ever, as a calibration that hangs would.
    driver.progress = [](int, int& percent, int&) {
        percent = 40;
        return 1;
    };
    RunCalib(CGPSDlgLevelCalib::KIND_MAGNETIC, [&](CGPSDlgLevelCalib& dialog) {
        dialog.OnOK();
        // Not cancellable means no way out by hand, which is why this case needs the limit on
        // ticks.
        EXPECT_EQ(dialog.GetButtonMode(), 0) << "no bottom button at all";
        EXPECT_EQ(dialog.IsTimerRunning(), 1);
        // Ticks are delivered by calling OnTimer, so no real time passes. 180 are still accepted;
        // the one after the loop is the 181st and ends the calibration.
        for (int i = 0; i < 180; ++i)
            dialog.OnTimer(CGPSDlgLevelCalib::TIMER_PROGRESS);
        EXPECT_TRUE(CPrompt::Shown().empty()) << "180 ticks still run";
        CString percent;
        dialog.GetDlgItemText(CGPSDlgLevelCalib::IDC_PERCENT, percent);
        EXPECT_EQ(percent, CString(L"40% Complete"));
        dialog.OnTimer(CGPSDlgLevelCalib::TIMER_PROGRESS);
        EXPECT_EQ(dialog.IsTimerRunning(), 0);
    });
    ASSERT_EQ(PromptTexts().size(), 1u);
    EXPECT_EQ(PromptTexts()[0], CString(L"An error has occurred during the calibration process. Please try again."));
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Magnetic Sensor Calibration"));
    EXPECT_TRUE(pauses.empty()) << "no countdown for the magnetic sensor";
    // The failure is reported and not followed by a second start.
    EXPECT_EQ(driver.magneticStarts, 1);
}

TEST_F(TiltLevelDlgTest, CancellableProgressHasNoTickLimitAndCancels)
{
    driver.cancellable = 1;
    driver.progress = [](int, int& percent, int&) {
        percent = 10;
        return 1;
    };
    RunCalib(CGPSDlgLevelCalib::KIND_MAGNETIC, [&](CGPSDlgLevelCalib& dialog) {
        dialog.OnOK();
        EXPECT_EQ(dialog.GetButtonMode(), 2) << "only the second button";
        // Well past the 180 ticks that end a calibration without a cancel button. Here the user
        // decides, so the timer has to be still running.
        for (int i = 0; i < 400; ++i)
            dialog.OnTimer(CGPSDlgLevelCalib::TIMER_PROGRESS);
        EXPECT_EQ(dialog.IsTimerRunning(), 1);
        // Cancelling tells the driver once and shows no prompt.
        dialog.OnCancel();
    });
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(driver.cancels, 1);
}

TEST_F(TiltLevelDlgTest, HundredPercentShowsThreeMoreTicksThenSucceeds)
{
    driver.progress = [](int call, int& percent, int&) {
        // The first query gives 90 and the later ones 100. Ticks two to four show 100 %, and the
        // fifth, after the loop, reports success.
        percent = call == 1 ? 90 : 100;
        return 1;
    };
    std::vector<CString> shown;
    RunCalib(CGPSDlgLevelCalib::KIND_TILT, [&](CGPSDlgLevelCalib& dialog) {
        dialog.OnOK();
        // Asking for the timer ends the loop early if the dialog finished too soon; shown is then
        // shorter than expected and the comparison fails.
        for (int i = 0; i < 4 && dialog.IsTimerRunning(); ++i) {
            dialog.OnTimer(CGPSDlgLevelCalib::TIMER_PROGRESS);
            CString text;
            dialog.GetDlgItemText(CGPSDlgLevelCalib::IDC_PERCENT, text);
            shown.push_back(text);
            EXPECT_TRUE(CPrompt::Shown().empty()) << i;
        }
        dialog.OnTimer(CGPSDlgLevelCalib::TIMER_PROGRESS);
    });
    EXPECT_EQ(shown, (std::vector<CString>{L"90% Complete", L"100% Complete", L"100% Complete", L"100% Complete"}));
    ASSERT_EQ(PromptTexts().size(), 1u);
    EXPECT_EQ(PromptTexts()[0], CString(L"The calibration is complete."));
    // The countdown of the tilt sensor, then the pause at 100 %.
    EXPECT_EQ(pauses, (std::vector<DWORD>{1000, 1000, 1000, 1000, 1000, 200}));
    // One query for each of the five ticks; the countdown and the final pause make none.
    EXPECT_EQ(driver.progressCalls, 5);
}

TEST_F(TiltLevelDlgTest, CountdownStartFailureTimeoutAndFinish)
{
    // Tilt sensor: five countdown texts, then a start the receiver refuses.
    driver.startResult = 0;
    std::vector<CString> messages;
    RunCalib(CGPSDlgLevelCalib::KIND_TILT, [&](CGPSDlgLevelCalib& dialog) {
        // Before the start both bottom buttons are there: mode 3, where 1 is the first alone and 2
        // the second alone.
        EXPECT_EQ(dialog.GetButtonLabel(0), CString(L"Start Calibration"));
        EXPECT_EQ(dialog.GetButtonMode(), 3);
        dialog.OnOK();
        messages.push_back(dialog.GetMessageText());
    });
    // All five pauses were made although the start was refused, so the receiver is asked only
    // after the countdown.
    EXPECT_EQ(pauses.size(), 5u);
    ASSERT_EQ(PromptTexts().size(), 1u);
    EXPECT_EQ(PromptTexts()[0],
              CString(L"An error occurred while trying to start the calibration process. Please try again."));
    // A position of 0 means the text begins with the instructions, so the user can try again at
    // once.
    EXPECT_EQ(messages[0].Find(L"Level the instrument"), 0) << "the instructions are back";

    // Timed out.
    CPrompt::ResetTestHook();
    // The driver keeps its settings between the three parts of this test, so the refusal has to be
    // withdrawn.
    driver.startResult = 1;
    // Returns 0 for not running and sets timedOut. It is the flag that selects the time-out
    // message instead of the general error.
    driver.progress = [](int, int& percent, int& timedOut) {
        percent = 30;
        timedOut = 1;
        return 0;
    };
    RunCalib(CGPSDlgLevelCalib::KIND_MAGNETIC, [&](CGPSDlgLevelCalib& dialog) {
        dialog.OnOK();
        EXPECT_EQ(dialog.GetMessageText(), CString(L"Move the instrument away from sources of magnetic disturbances and "
                                                   L"slowly rotate the instrument about each of its three axes.\n\n"
                                                   L"Calibration process has been started..."));
        dialog.OnTimer(CGPSDlgLevelCalib::TIMER_PROGRESS);
    });
    ASSERT_EQ(PromptTexts().size(), 1u);
    EXPECT_EQ(PromptTexts()[0], CString(L"The calibration timed out and is not complete. Please try again."));

    // Finished by the user: OK becomes Finish; a refused finish is reported.
    CPrompt::ResetTestHook();
    // The receiver now waits to be told when to stop. No progress is polled, so the time-out
    // script above is never asked again, and OnOK takes on two roles: the first call starts, the
    // second finishes.
    driver.manual = 1;
    driver.cancellable = 0;
    driver.finishResult = 0;
    RunCalib(CGPSDlgLevelCalib::KIND_MAGNETIC, [&](CGPSDlgLevelCalib& dialog) {
        dialog.OnOK();
        EXPECT_EQ(dialog.GetButtonMode(), 1);
        EXPECT_EQ(dialog.GetButtonLabel(0), CString(L"Finish Calibration"));
        EXPECT_EQ(dialog.IsTimerRunning(), 0);
        dialog.OnOK();
    });
    EXPECT_EQ(driver.finishes, 1);
    ASSERT_EQ(PromptTexts().size(), 1u);
    EXPECT_EQ(PromptTexts()[0],
              CString(L"An error occurred while trying to finish the calibration process. Please try again."));
}

TEST_F(TiltLevelDlgTest, InertialCalibrationButtonsAndStatus)
{
    // The first pass has a receiver that can neither start nor cancel, the second one that can do
    // both. The status line must work in each.
    for (int able : {0, 1}) {
        driver.canStartImu = able;
        driver.canCancelImu = able;
        driver.GetWorkingData().m_Position.SetMessage(L"IMU: rotate 90");
        driver.CommitPosition(1, 0);
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgIMUCalib*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetButtonMode(), 2);
            EXPECT_EQ(dialog->GetButtonLabel(1), CString(L"Close"));
            EXPECT_EQ(Visible(dialog, CGPSDlgIMUCalib::IDC_START), able == 1);
            EXPECT_EQ(Visible(dialog, CGPSDlgIMUCalib::IDC_CANCEL_CALIBRATION), able == 1);
            if (able) {
                CString caption;
                // The caption comes from the driver, not from the dialog's own resources.
                dialog->GetDlgItemText(CGPSDlgIMUCalib::IDC_START, caption);
                EXPECT_EQ(caption, CString(L"Start IMU"));
                dialog->SendMessage(WM_COMMAND, Clicked(CGPSDlgIMUCalib::IDC_START), 0);
                dialog->SendMessage(WM_COMMAND, Clicked(CGPSDlgIMUCalib::IDC_CANCEL_CALIBRATION), 0);
                EXPECT_TRUE(dialog->IsWindowVisible()) << "neither button closes";
            }
            // The status is read from the committed snapshot on a timer tick; calling it here
            // saves waiting for the timer.
            dialog->OnTimer(CGPSDlgIMUCalib::TIMER_STATUS);
            EXPECT_EQ(dialog->GetStatusText(), CString(L"IMU: rotate 90"));
        }));
        CGPSDlgIMUCalib dialog;
        dialog.DoModal();
    }
    // Two dialogs were opened but the buttons were clicked only in the second, hence one call
    // each.
    EXPECT_EQ(driver.imuStarts, 1);
    EXPECT_EQ(driver.imuCancels, 1);
}

TEST_F(TiltLevelDlgTest, ScreensRenderAtBothSizes)
{
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    // Every capability is switched on so that the pictures show the fullest layout of each screen.
    driver.modes = 7;
    driver.level = 1;
    driver.heading = 1;
    driver.magnetic = 1;
    driver.imu = 1;
    driver.fieldLimit = 1;
    driver.dateKnown = 1;
    const int date[6] = {2024, 9, 14, 10, 32, 0};
    std::copy(std::begin(date), std::end(date), driver.date);
    driver.canStartImu = 1;
    driver.canCancelImu = 1;
    driver.cancellable = 1;
    // Stays at 45 percent and running, so the running screen is still open when it is rendered.
    driver.progress = [](int, int& percent, int&) {
        percent = 45;
        return 1;
    };
    profile().Tilt.Enable = 1;
    profile().Tilt.TiltRejectValue = 1.0;
    driver.GetWorkingData().m_Position.SetTilt(1, 0.6, 0.3, 1, 1.0);
    driver.GetWorkingData().m_Position.SetMessage(L"IMU status: ready");
    driver.CommitPosition(1, 0);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        // The toolkit and the application each hold a screen size. Both are set, since the
        // application's orientation also decides which dialog template is used.
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        RunLevel([&](CGPSDlgLevel& dialog) {
            // One tick by hand brings the committed tilt into the bubble before the picture is
            // taken.
            dialog.OnBubbleTick();
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/tilt_level_bubble_" + suffix));
            dialog.SendMessage(WM_COMMAND, Clicked(CGPSDlgLevel::IDC_SETTINGS), 0);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/tilt_level_settings_" + suffix));
        });
        RunCalib(CGPSDlgLevelCalib::KIND_TILT, [&](CGPSDlgLevelCalib& dialog) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/tilt_calibration_ready_" + suffix));
            // Goes through the countdown without waiting, thanks to the pause hook, and leaves the
            // calibration running; the tick after it fills in the percentage.
            dialog.OnOK();
            dialog.OnTimer(CGPSDlgLevelCalib::TIMER_PROGRESS);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/tilt_calibration_running_" + suffix));
        });
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgIMUCalib*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->OnStatusTick();
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dialog, shots + "/imu_calibration_" + suffix));
        }));
        CGPSDlgIMUCalib imu;
        imu.DoModal();
    }
    // The size is not part of the fixture, so it is put back to portrait for whatever runs next.
    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
}

} // namespace
