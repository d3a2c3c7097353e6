// The L-band service settings on a scripted driver that answers the read
// (operation 9) with a prepared record and counts the writes (operation 8):
// the tree of every service kind, the OmniSTAR beam choice encoded with its
// data rate, the Corvalux service without a source choice, the datum
// presets shown over user parameters that stay stored, the display scaling,
// the refused user-defined satellite and a failed read or write. Rendered
// at both screen sizes.
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgLBand.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace lb = lband_config;

// Stands in for the receiver. A read lets `fill` prepare the record the driver holds, and a write
// is counted while the record stays as the dialog left it, so a case can inspect it afterwards
// through Record().
class LBandDriver : public G2Base {
public:
    int GetLBandService() override
    {
        ++reads;
        // Calling an empty std::function throws, so a case without prepared data skips this. The
        // record is filled even when readResult reports a failure.
        if (fill)
            fill(GetLBandConfig());
        return readResult;
    }
    int SetLBandService() override
    {
        ++writes;
        return writeResult;
    }
    // Stays set until a case replaces it, so it runs again at every read and undoes what an
    // earlier dialog put into the fields it sets.
    std::function<void(G2DataLBandConfig&)> fill;
    int readResult = 1, writeResult = 1;
    int reads = 0, writes = 0;
};

// Chooses a combo entry by its data and commits it, as a person does.
void Choose(COptionTreeItemComboBox* combo, long data)
{
    ASSERT_NE(combo, nullptr);
    combo->Activate();
    // Entries are picked by their data and not by position, so the order of the list does not
    // matter here.
    combo->SelectByData(data);
    combo->CommitChanges();
}

void Type(COptionTreeItemEdit* edit, LPCTSTR text)
{
    // Returns from this helper alone; the steps that called it go on.
    ASSERT_NE(edit, nullptr);
    edit->Activate();
    edit->SetWindowText(text);
    edit->CommitChanges();
}

// Gives -1 for a missing combo as well as for one without a selection, so a comparison with an
// expected entry fails instead of crashing. The selection is checked before its data is read.
long Selected(const COptionTreeItemComboBox* combo)
{
    return combo && combo->GetCurSel() >= 0 ? static_cast<long>(combo->GetItemData(combo->GetCurSel())) : -1;
}

class LBandDlgTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        // A failed ASSERT in the base class returns only from its own SetUp, so this function has
        // to stop by itself. m_g2 then stays null, which TearDown allows for.
        if (HasFatalFailure())
            return;
        m_previous = GnssServices::Install(&m_services);
        m_g2 = m_app.GetG2();
        // The driver gets the configuration of m_g2 and its clock before it is put into use, so
        // the profile the cases change through Profile() belongs to the same configuration.
        m_driver.SetConfig(m_g2->GetConfig());
        m_driver.SetClock(&m_clock);
        m_g2->SetDriver(&m_driver);
    }
    void TearDown() override
    {
        // The driver is a member of this fixture, so it is detached first and its worker joined
        // next, before either the driver or the clock is destroyed.
        if (m_g2)
            m_g2->SetDriver(nullptr);
        m_driver.JoinWorker();
        GnssServices::Install(m_previous);
        // The cases that loop over both sizes end at 640 by 480; this puts the portrait size back
        // for whatever runs next.
        vl::ui::SetScreenSize(480, 640);
        InstrumentsTest::TearDown();
    }
    // A reference to the live profile: cases set it up before the dialog opens and read the stored
    // result from it afterwards.
    structProfileG2& Profile() { return *m_g2->GetConfig()->GetActiveProfile(); }
    G2DataLBandConfig& Record() { return m_driver.GetLBandConfig(); }
    // Runs the dialog for a kind; the steps run once it is open, and a
    // dialog the steps left open is cancelled.
    INT_PTR Run(int kind, const std::function<void(CGPSDlgLBand&)>& steps)
    {
        bool opened = false;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgLBand*>(w);
            ASSERT_NE(dialog, nullptr);
            opened = true;
            vl::ui::test::ProcessEvents();
            steps(*dialog);
            vl::ui::test::ProcessEvents();
            // Steps that tap OK may have closed the dialog already. One that is still open is
            // ended here, as the modal loop would otherwise not return; that is why the refused
            // and failed writes below expect IDCANCEL.
            if (dialog->GetSafeHwnd() && dialog->IsWindowVisible())
                dialog->EndDialog(IDCANCEL);
        }));
        CGPSDlgLBand dialog;
        const INT_PTR result = dialog.DoModalForKind(kind);
        // When no dialog opened, the queued answer was not used and would be taken by the next
        // modal window.
        if (!opened)
            vl::ui::test::ClearModalAnswers();
        return result;
    }
    static void TapOk(CGPSDlgLBand& dialog)
    {
        CWnd* ok = dialog.GetBottomButton(0);
        ASSERT_NE(ok, nullptr);
        CRect rc;
        ok->GetClientRect(&rc);
        vl::ui::test::Tap(ok, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }

    gnsstest::RecordingGnssServices m_services;
    CGnssServices* m_previous = nullptr;
    G2* m_g2 = nullptr;
    // Declared before m_driver, so it is destroyed after the driver that holds its address.
    vl::links::ScaledClock m_clock{1000};
    LBandDriver m_driver;
};

// Each kind's title and items; an unknown kind and a failed read end the
// dialog with Cancel.
TEST_F(LBandDlgTest, TreeByKind)
{
    Profile().Model = CGPSDlgLBand::kOmniModel;
    // The flags tell which items the tree must create; an item that does not belong to the kind is
    // a null pointer, not a hidden item. Kinds 0x200 and 0x1000 share a title and differ in the
    // beam, and 0x8000 has the datum but neither switch.
    struct Case {
        int kind;
        UINT title;
        bool onOff, artk, datum, frequency, beam, channel;
    } cases[] = {
        {0x20, 27271, true, false, false, true, false, false},   {0x40, 35560, true, false, false, false, false, false},
        {0x200, 27286, true, false, false, false, true, false},  {0x800, 35559, true, false, true, false, false, true},
        {0x1000, 27286, true, false, false, false, false, false}, {0x8000, 35560, false, false, true, false, false, false},
        {0x10000, 35560, false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Run(c.kind, [&](CGPSDlgLBand& d) {
            EXPECT_EQ(d.GetTitle(), CString(CLoadStr(c.title)));
            const CGPSDlgLBand::Items& it = d.GetItems();
            EXPECT_EQ(it.onOff != nullptr, c.onOff);
            EXPECT_EQ(it.artk != nullptr, c.artk);
            EXPECT_EQ(it.datumMode != nullptr, c.datum);
            EXPECT_EQ(it.frequency != nullptr, c.frequency);
            EXPECT_EQ(it.beam != nullptr, c.beam);
            EXPECT_EQ(it.channel != nullptr, c.channel);
        });
    }
    // One read for each of the seven dialogs opened so far.
    EXPECT_EQ(m_driver.reads, 7);
    EXPECT_EQ(Run(0x2000, [](CGPSDlgLBand&) { ADD_FAILURE() << "an unknown kind opens nothing"; }), IDCANCEL);
    m_driver.readResult = 0;
    const int writes = m_driver.writes;
    EXPECT_EQ(Run(0x40, [](CGPSDlgLBand&) { ADD_FAILURE() << "a failed read shows no tree"; }), IDCANCEL);
    // A failed read must not send a record to the receiver.
    EXPECT_EQ(m_driver.writes, writes);
}

// The OmniSTAR beams: a beam is stored as its frequency with its data rate
// beside it, "Auto Select" as 0; the user frequency and data rate show only
// for "User Defined", which a stored beam nobody lists selects. On another
// receiver model the tree is empty, and OK still writes.
TEST_F(LBandDlgTest, OmniStarBeams)
{
    Profile().Model = CGPSDlgLBand::kOmniModel;
    // Mode 5 opens with hp checked and vbs not. Checking vbs in the last run adds 2, which gives
    // 7.
    Profile().OmniSTAR.Mode = 1 | 4;
    // Only index 1 is set here: stations[1] must show 733 while stations[0] stays blank.
    Profile().OmniSTAR.HPReferenceMask[1] = 733;
    m_driver.fill = [](G2DataLBandConfig& c) {
        // This runs at every read, so without the removal the same beams would be added again for
        // each dialog.
        c.RemoveAllBeams();
        c.AddBeam(L"AMSAT", 1545525000.0, 600, L"");
        c.AddBeam(L"EASAT", 1535185000.0, 1200, L"");
        lb::SelectedBeam(c) = 1551489000.0;   // no longer listed
        lb::SelectedBeamRate(c) = 1200;
        lb::UserFrequency(c) = 1551489000.0;
        lb::UserDataRate(c) = 1200;
        lb::Enabled(c) = 1;
    };
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        // Both sizes are set before Run builds the dialog, so it is laid out for the new screen.
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        EXPECT_EQ(Run(0x20,
                      [&](CGPSDlgLBand& d) {
                          const CGPSDlgLBand::Items& it = d.GetItems();
                          EXPECT_EQ(Selected(it.frequency), 1) << "User Defined";
                          EXPECT_FALSE(it.userFrequency->IsHidden());
                          // Stored in Hz and shown in MHz with four decimals: 1551489000 becomes
                          // 1551.4890.
                          EXPECT_EQ(it.userFrequency->GetEditText(), CString(L"1551.4890"));
                          EXPECT_TRUE(it.hp->GetCheck());
                          EXPECT_FALSE(it.vbs->GetCheck());
                          EXPECT_EQ(it.stations[1]->GetEditText(), CString(L"733"));
                          EXPECT_EQ(it.stations[0]->GetEditText(), CString());
                          EXPECT_TRUE(vl::ui::RenderToPng(&d, vl::test::BuildDir() + "/shots/lband_omnistar_" +
                                                                  std::to_string(size.first) + "x" +
                                                                  std::to_string(size.second) + ".png"));
                          // The data 1545525001 stands for the first listed beam. The extra 1 must
                          // not reach the record, which is checked below for 1545525000 and the
                          // rate 600.
                          Choose(it.frequency, 1545525000 + 1);
                          EXPECT_TRUE(it.userFrequency->IsHidden());
                          EXPECT_TRUE(it.dataRate->IsHidden());
                          TapOk(d);
                      }),
                  IDOK);
        EXPECT_EQ(lb::SelectedBeam(Record()), 1545525000.0);
        EXPECT_EQ(lb::SelectedBeamRate(Record()), 600);
    }
    EXPECT_EQ(Run(0x20,
                  [&](CGPSDlgLBand& d) {
                      // The read has selected the unlisted beam again, so the listed one is chosen
                      // first to see that its data comes back unchanged.
                      Choose(d.GetItems().frequency, 1545525000 + 1);
                      EXPECT_EQ(Selected(d.GetItems().frequency), 1545525001) << "a listed beam is found again";
                      Choose(d.GetItems().frequency, 0);
                      d.GetItems().vbs->SetCheck(TRUE);
                      TapOk(d);
                  }),
              IDOK);
    EXPECT_EQ(lb::SelectedBeam(Record()), 0.0) << "Auto Select";
    EXPECT_EQ(Profile().OmniSTAR.Mode, 1 | 2 | 4) << "other bits are kept";
    // The mode is kept in the profile and not in the beam record, so OK has to save the settings
    // as well.
    EXPECT_GT(m_services.saves, 0);

    Profile().Model = 0x00800001;
    const int writes = m_driver.writes;
    EXPECT_EQ(Run(0x20,
                  [&](CGPSDlgLBand& d) {
                      EXPECT_EQ(d.Tree()->GetRootItem()->GetChild(), nullptr);
                      TapOk(d);
                  }),
              IDOK);
    EXPECT_EQ(m_driver.writes, writes + 1);
}

// The datum transformation: presets are shown disabled over the user's
// parameters, which stay stored; mode 0 hides all fifteen; translations and
// rotations show in thousandths, the scale and translation rates as stored.
TEST_F(LBandDlgTest, DatumPresetsKeepUserParameters)
{
    // A reference, so the checks after the dialog see what OK stored.
    auto& d = Profile().LBandDatum;
    // Mode 2 is the one with the user's own parameters, whose fields can be edited.
    d.DatumTransMode = 2;
    d.DatumTransX = 0.0123;
    d.DatumTransRz = 0.0021;
    d.DatumTransScale = 1.5;
    d.DatumTransXRate = 0.7;
    d.DatumTransRxRate = 0.004;
    d.DatumRefYear = 2015;
    EXPECT_EQ(Run(0x8000,
                  [&](CGPSDlgLBand& dlg) {
                      const CGPSDlgLBand::Items& it = dlg.GetItems();
                      // The index is the position of the field: 0.0123 at index 0 shows as 12.3000
                      // and 0.0021 at index 5 as 2.1000, both times 1000. The scale at 6 and the
                      // rate at 8 are unchanged, while the rotation rate at 11 is scaled again,
                      // from 0.004 to 4.0000.
                      EXPECT_EQ(it.datum[0]->GetEditText(), CString(L"12.3000"));
                      EXPECT_EQ(it.datum[5]->GetEditText(), CString(L"2.1000"));
                      EXPECT_EQ(it.datum[6]->GetEditText(), CString(L"1.5000"));
                      EXPECT_EQ(it.datum[7]->GetEditText(), CString(L"2015"));
                      EXPECT_EQ(it.datum[8]->GetEditText(), CString(L"0.7000"));
                      EXPECT_EQ(it.datum[11]->GetEditText(), CString(L"4.0000"));
                      EXPECT_FALSE(it.datum[0]->IsReadOnly());
                      // Typed in the display unit: 25 has to be stored as 0.025. The value is
                      // entered before any preset is chosen, to see whether it survives the
                      // changes of mode.
                      Type(it.datum[3], L"25");
                      Choose(it.datumMode, 4);   // GDA94
                      EXPECT_EQ(it.datum[0]->GetEditText(), CString(L"-45.9100"));
                      EXPECT_EQ(it.datum[7]->GetEditText(), CString(L"1994"));
                      EXPECT_TRUE(it.datum[0]->IsReadOnly());
                      EXPECT_FALSE(it.datum[0]->IsHidden());
                      // Coming back must bring up the typed 25, so the preset's numbers may not
                      // have replaced the user's.
                      Choose(it.datumMode, 2);
                      EXPECT_EQ(it.datum[3]->GetEditText(), CString(L"25.0000"));
                      EXPECT_FALSE(it.datum[3]->IsReadOnly());
                      Choose(it.datumMode, 0);
                      for (COptionTreeItemEdit* e : it.datum)
                          EXPECT_TRUE(e->IsHidden());
                      EXPECT_FALSE(it.datumMode->IsHidden());
                      // OK is pressed while the fields show the preset. This is the case where
                      // saving the visible text would overwrite the user's parameters.
                      Choose(it.datumMode, 4);
                      TapOk(dlg);
                  }),
              IDOK);
    // The preset's mode is stored together with the user's values: X is still 0.0123 and not the
    // -0.04591 behind the shown -45.9100.
    EXPECT_EQ(d.DatumTransMode, 4);
    EXPECT_DOUBLE_EQ(d.DatumTransRx, 0.025);
    EXPECT_DOUBLE_EQ(d.DatumTransX, 0.0123);
    EXPECT_DOUBLE_EQ(d.DatumTransScale, 1.5);
    EXPECT_DOUBLE_EQ(d.DatumTransXRate, 0.7);
    EXPECT_EQ(d.DatumRefYear, 2015);

    // The precise-point service never writes the datum transformation.
    d.DatumTransMode = 2;
    // The entry with the text User1 has to appear in the first band field. There is no second one,
    // so bands[1] stays blank.
    m_driver.fill = [](G2DataLBandConfig& c) {
        c.RemoveAllBeams();
        c.AddBeam(L"EU", 1545845000.0, 2400, L"LBAS1|EU");
        c.AddBeam(L"", 1539000000.0, 2400, L"User1");
    };
    EXPECT_EQ(Run(0x200,
                  [&](CGPSDlgLBand& dlg) {
                      const CGPSDlgLBand::Items& it = dlg.GetItems();
                      ASSERT_EQ(it.beam->GetCount(), 2);
                      EXPECT_EQ(it.bands[0]->GetEditText(), CString(L"1539.0000 MHz"));
                      EXPECT_EQ(it.bands[1]->GetEditText(), CString());
                      Choose(it.beam, 1);
                      TapOk(dlg);
                  }),
              IDOK);
    EXPECT_EQ(d.DatumTransMode, 2);
    EXPECT_DOUBLE_EQ(d.DatumTransRx, 0.025);
    // For this kind the record holds the chosen entry's data, 1, and not a frequency in Hz as for
    // kind 0x20.
    EXPECT_EQ(lb::SelectedBeam(Record()), 1.0);
}

// The Corvalux service: with no source choice there is neither source, nor
// automatic switch, nor IP group; a user-defined satellite outside 320..680
// or 1525..1560 MHz is refused, whatever the channel selection, and nothing
// is written until it is mended.
TEST_F(LBandDlgTest, CorvaluxChannelChecks)
{
    // With source 2 the source items are not created at all; the second half sets 0 and expects
    // the mount point and the automatic switch.
    m_driver.fill = [](G2DataLBandConfig& c) { lb::Source(c) = 2; };
    Profile().Corvalux.ChannelSelection = 0;
    // Lies inside 1525..1560, so the satellite id is the one value that can be refused.
    Profile().Corvalux.UserDefSatFreq = 1545.0;
    // The nearest ids outside the range on either side.
    for (int id : {319, 681}) {
        SCOPED_TRACE(id);
        Profile().Corvalux.UserDefSatID = id;
        const int writes = m_driver.writes;
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(0);
        EXPECT_EQ(Run(0x800,
                      [&](CGPSDlgLBand& d) {
                          const CGPSDlgLBand::Items& it = d.GetItems();
                          EXPECT_EQ(it.source, nullptr);
                          EXPECT_EQ(it.autoSwitch, nullptr);
                          EXPECT_EQ(it.mountPoint, nullptr);
                          EXPECT_TRUE(it.satelliteId->IsHidden()) << "not the user-defined channel";
                          // The dialog has to stay open after the refusal; Run then ends it, which
                          // gives the IDCANCEL expected below.
                          d.OnOK();
                          EXPECT_TRUE(d.IsWindowVisible());
                      }),
                  IDCANCEL);
        EXPECT_EQ(m_driver.writes, writes);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        CString expected;
        // The text is a format that takes both limits, so the prompt must name 320 and 680.
        expected.Format(CString(CLoadStr(35576)), 320, 680);
        EXPECT_EQ(CPrompt::Shown().back().message, expected);
    }
    // Both limits belong to the range: id 320 and 1560.0 MHz have to be accepted with OK.
    Profile().Corvalux.UserDefSatID = 320;
    Profile().Corvalux.UserDefSatFreq = 1560.0;
    // Selects the user-defined channel, so the satellite id that was hidden with 0 is now shown.
    Profile().Corvalux.ChannelSelection = 1;
    Profile().LBandDatum.DatumTransMode = 5;
    m_driver.fill = [](G2DataLBandConfig& c) { lb::Source(c) = 0; lb::RecoveryFeature(c) = 1; };
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        EXPECT_EQ(Run(0x800,
                      [&](CGPSDlgLBand& d) {
                          const CGPSDlgLBand::Items& it = d.GetItems();
                          ASSERT_NE(it.mountPoint, nullptr);
                          EXPECT_EQ(Selected(it.mountPoint), 0);
                          EXPECT_FALSE(it.autoSwitch->IsHidden());
                          EXPECT_FALSE(it.satelliteId->IsHidden());
                          EXPECT_FALSE(it.recoveryFom->IsHidden());
                          EXPECT_EQ(it.datum[0]->GetEditText(), CString(L"52.1000")) << "ETRS89";
                          EXPECT_TRUE(vl::ui::RenderToPng(&d, vl::test::BuildDir() + "/shots/lband_corvalux_" +
                                                                  std::to_string(size.first) + "x" +
                                                                  std::to_string(size.second) + ".png"));
                          TapOk(d);
                      }),
                  IDOK);
    }

    // A failed write keeps the dialog open.
    m_driver.writeResult = 0;
    EXPECT_EQ(Run(0x800,
                  [&](CGPSDlgLBand& d) {
                      // The values were accepted in the runs just before, so the failing write is
                      // what keeps the dialog open.
                      d.OnOK();
                      EXPECT_TRUE(d.IsWindowVisible());
                  }),
              IDCANCEL);
}

// The runner the task menu and the correction link page call: the dialog of
// the kind, OK by a tap writes; without a receiver nothing opens.
TEST_F(LBandDlgTest, RunnerOpensTheDialogOfTheKind)
{
    int kind = 0;
    // Queued by hand and not through Run, because RunLBandDialog creates the dialog itself.
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLBand*>(w);
        ASSERT_NE(dialog, nullptr);
        kind = dialog->GetKind();
        vl::ui::test::ProcessEvents();
        TapOk(*dialog);
    }));
    EXPECT_EQ(RunLBandDialog(nullptr, 0x10000), IDOK);
    // The kind started at 0, so this also shows that the steps ran.
    EXPECT_EQ(kind, 0x10000);
    EXPECT_EQ(m_driver.writes, 1);
    m_g2->SetDriver(nullptr);
    EXPECT_EQ(RunLBandDialog(nullptr, 0x10000), IDCANCEL);
    // The first call used the one queued answer, and the second neither opened a dialog nor had
    // one queued.
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
}

} // namespace
