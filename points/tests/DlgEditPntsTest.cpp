// The store and edit point dialog and its advanced attributes: id rules,
// store kinds, the existing-point answers, the description's code list and
// keyboard, the height entries, and how both dialogs look and take taps.
#include "DlgEditPnts.h"
#include "PntEditAdvanced.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "ControlsList.h"
#include "Frame.h"
#include "G2Data.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "NoteDlg.h"
#include "Offsets.h"
#include "Orientate.h"
#include "PointDlgShots.h"
#include "PointsTestApp.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "Shot.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CString Format(UINT id, LPCTSTR a, LPCTSTR b = L"", LPCTSTR c = L"")
{
    CString text;
    text.Format(CLoadStr(id), a, b, c);
    return text;
}

// Selects a store kind as a tap in the list would.
void SelectStoreKind(CWnd* dlg, int kind)
{
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(CDlgEditPnts::IDC_STORE_KIND));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->GetCount(); ++i) {
        if (static_cast<int>(combo->GetItemData(i)) == kind) {
            combo->SetCurSel(i);
            dlg->SendMessage(WM_COMMAND, static_cast<WPARAM>(MAKELONG(CDlgEditPnts::IDC_STORE_KIND, CBN_SELCHANGE)),
                             reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
            return;
        }
    }
    ADD_FAILURE() << "no store kind " << kind;
}

// The centre of a control in its dialog's client coordinates.
POINT CentreOf(CWnd* dlg, int id)
{
    CRect rc;
    dlg->GetDlgItem(id)->GetWindowRect(&rc);
    dlg->ScreenToClient(&rc);
    return POINT{rc.left + rc.Width() / 2, rc.top + rc.Height() / 2};
}

// A level shot of 25 m at the reading 45, prism 1.8.
Shot StoreDialogShot()
{
    Shot shot;
    shot.m_HzAngle = 45.0;
    shot.m_VAngle = 90.0;
    shot.m_SlopeDist = 25.0;
    shot.m_TargetHeight = 1.8;
    return shot;
}

class DlgEditPntsTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::DeviceRoot() + "/VL Projects/Job1");
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"), "");
        m_points = &m_collection;
        m_app.SetProject(&m_doc, L"\\VL Projects\\Job1\\");
        ASSERT_EQ(m_points->OpenDatabase(L"\\VL Projects\\Job1\\Job1.dbf"), 1);
        m_store.SetCollection(m_points);
        m_app.SetPnts(&m_store);
        m_app.SetAlphaNumericIds(1);
        pointdlg_test::UseScreen(m_app, false);
    }
    void TearDown() override
    {
        m_app.SetProject(nullptr, L"");
        m_app.SetPnts(nullptr);
        LangbaseTest::TearDown();
    }

    CgPoint* AddPoint(LPCTSTR id, double e, double n, double z)
    {
        Pnt p(id, e, n, z);
        EXPECT_EQ(m_store.StorePoint(p, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, L""), 1);
        return m_points->FindByName(id);
    }

    // Runs the dialog on the point with the script; the dialog's result.
    int Run(CDlgEditPnts& dialog, Pnt& point, int flags, ModalScript script, Shot* shot = nullptr,
            G2DataStatistics* gnss = nullptr)
    {
        AnswerNextModal(std::move(script));
        return dialog.StorePoint(&point, flags, shot, gnss, L"");
    }

    static std::vector<CString> Messages()
    {
        std::vector<CString> out;
        for (const CPrompt::Record& r : CPrompt::Shown())
            out.push_back(r.message);
        return out;
    }

    CPointsTestApp m_app;
    CPointsTestDoc m_doc;
    CgPointsVL m_collection;
    CSvPnts m_store;
    CgPointsVL* m_points = nullptr;
};

// An empty id kept by flag 0x10 stays empty and OK refuses it.
// A new point is offered the next free id: after each store the next one,
// stepping over an id another road took meanwhile; never a stored id.
TEST_F(DlgEditPntsTest, TheProposedIdIsTheNextFreeOne)
{
    AddPoint(L"3", 10.0, 10.0, 0.0);
    std::vector<CString> proposed;
    auto storeOne = [&](const wchar_t* north) {
        CDlgEditPnts dialog;
        Pnt point;
        point.InitPnt();
        ModalScript script = ModalScript()
                                 .Run([&](CWnd* dlg) {
                                     CString id;
                                     dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, id);
                                     proposed.push_back(id);
                                 })
                                 .SetText(CDlgEditPnts::IDC_COORD0, north)
                                 .SetText(CDlgEditPnts::IDC_COORD1, L"50")
                                 .Press(IDOK);
        EXPECT_EQ(Run(dialog, point, CDlgEditPnts::FLAG_KEYED_IN, script), IDOK);
    };
    storeOne(L"100");
    storeOne(L"200");
    storeOne(L"300");
    EXPECT_EQ(proposed, (std::vector<CString>{L"1", L"2", L"4"}));
    EXPECT_NE(m_points->FindByName(L"4"), nullptr);
    EXPECT_EQ(m_app.GetTraverseCtrlBase()->GetPointId(), CString(L"5"));
}

TEST_F(DlgEditPntsTest, EmptyKeptIdIsRefused)
{
    CDlgEditPnts dialog;
    Pnt point(L"", 1000.0, 2000.0, 50.0);
    EXPECT_EQ(Run(dialog, point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_KEYED_IN,
                  ModalScript()
                      .Run([](CWnd* dlg) {
                          CString id;
                          dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, id);
                          EXPECT_EQ(id, CString());
                      })
                      .Press(IDOK)
                      .End(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(Messages(), std::vector<CString>{Text(CDlgEditPnts::IDS_NO_ID)});
    EXPECT_EQ(m_points->GetCount(), 0u);
}

// The id range applies to new points only; an existing point outside it is
// edited and stored.
TEST_F(DlgEditPntsTest, IdRangeOnlyForNewPoints)
{
    m_app.m_PointIDRangeMin = L"100";
    m_app.m_PointIDRangeMax = L"200";
    CDlgEditPnts dialog;
    Pnt fresh(L"5", 1000.0, 2000.0, 50.0);
    EXPECT_EQ(Run(dialog, fresh, CDlgEditPnts::FLAG_KEEP_ID, ModalScript().Press(IDOK).End(IDCANCEL)), IDCANCEL);
    EXPECT_EQ(Messages(), std::vector<CString>{Format(CDlgEditPnts::IDS_OUT_OF_RANGE, L"5", L"100", L"200")});
    EXPECT_EQ(m_points->FindByName(L"5"), nullptr);

    CgPoint* stored = AddPoint(L"5", 1000.0, 2000.0, 50.0);
    ASSERT_NE(stored, nullptr);
    Pnt edit;
    stored->getPnt(edit);
    CPrompt::ResetTestHook();
    EXPECT_EQ(Run(dialog, edit, 0, ModalScript().SetText(CDlgEditPnts::IDC_COORD2, L"55.5").Press(IDOK)), IDOK);
    EXPECT_TRUE(Messages().empty());
    EXPECT_DOUBLE_EQ(m_points->FindByName(L"5")->getElevation(), 55.5);
    EXPECT_EQ(edit.m_Stored, 1);
}

// An existing id answered with the next free id is checked again under
// that id: outside the range it is refused; otherwise it is stored there.
TEST_F(DlgEditPntsTest, NextFreeIdIsValidatedAgain)
{
    AddPoint(L"101", 1000.0, 2000.0, 50.0);
    m_app.m_PointIDRangeMin = L"1";
    m_app.m_PointIDRangeMax = L"101";
    CDlgEditPnts dialog;
    Pnt point(L"101", 1001.0, 2001.0, 51.0);
    AnswerNextModal(ModalScript().Press(IDOK).End(IDCANCEL));
    AnswerNextModal(CDlgEditPnts::EXIST_NEXT_ID);
    EXPECT_EQ(dialog.StorePoint(&point, CDlgEditPnts::FLAG_KEEP_ID, nullptr, nullptr, L""), IDCANCEL);
    EXPECT_EQ(Messages(), std::vector<CString>{Format(CDlgEditPnts::IDS_OUT_OF_RANGE, L"102", L"1", L"101")});
    EXPECT_EQ(m_points->FindByName(L"102"), nullptr);
    EXPECT_DOUBLE_EQ(m_points->FindByName(L"101")->getEasting(), 1000.0);

    m_app.m_PointIDRangeMax = L"";
    CPrompt::ResetTestHook();
    Pnt again(L"101", 1001.0, 2001.0, 51.0);
    AnswerNextModal(ModalScript().Press(IDOK));
    AnswerNextModal(CDlgEditPnts::EXIST_NEXT_ID);
    EXPECT_EQ(dialog.StorePoint(&again, CDlgEditPnts::FLAG_KEEP_ID, nullptr, nullptr, L""), IDOK);
    EXPECT_EQ(again.GetIdTxt(), CString(L"102"));
    ASSERT_NE(m_points->FindByName(L"102"), nullptr);
    EXPECT_DOUBLE_EQ(m_points->FindByName(L"102")->getEasting(), 1001.0);
    EXPECT_DOUBLE_EQ(m_points->FindByName(L"101")->getEasting(), 1000.0);
    EXPECT_EQ(dialog.GetStoredCount(), 1);
}

// Every end of the existing-point dialog: only overwrite, the next free id
// and averaging go on; cancel, a dialog that could not open (-1) and any
// unknown code keep the store dialog open and overwrite nothing.
TEST_F(DlgEditPntsTest, ExistingPointAnswers)
{
    struct Case {
        int result;
        int go;
        int overwrite;
        int kind;
    };
    const Case cases[] = {
        {1, 1, 1, 0}, {2624, 2, 0, 0}, {3573, 1, 1, 4}, {2, 0, 0, 0}, {0, 0, 0, 0}, {-1, 0, 0, 0}, {7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CDlgEditPnts dialog;
        EXPECT_EQ(dialog.ApplyExistingResult(c.result, L"102"), c.go) << c.result;
        EXPECT_EQ(dialog.GetOverwriteConfirmed(), c.overwrite) << c.result;
        EXPECT_EQ(dialog.GetStoreKind(), c.kind) << c.result;
        EXPECT_EQ(dialog.GetAverageExisting(), c.result == 3573 ? 1 : 0) << c.result;
        EXPECT_EQ(dialog.GetPoint().GetIdTxt(), CString(c.result == 2624 ? L"102" : L"")) << c.result;
    }

    // Through the dialogs: an existing-point dialog ending with -1 leaves the
    // stored point as it was.
    AddPoint(L"101", 1000.0, 2000.0, 50.0);
    CDlgEditPnts dialog;
    Pnt point(L"101", 1001.0, 2001.0, 51.0);
    AnswerNextModal(ModalScript().Press(IDOK).End(IDCANCEL));
    AnswerNextModal(ModalScript().End(-1));
    EXPECT_EQ(dialog.StorePoint(&point, CDlgEditPnts::FLAG_KEEP_ID, nullptr, nullptr, L""), IDCANCEL);
    EXPECT_EQ(dialog.GetLastExistingResult(), -1);
    EXPECT_DOUBLE_EQ(m_points->FindByName(L"101")->getEasting(), 1000.0);
    // Overwrite confirmed: the stored point takes the new coordinates.
    AnswerNextModal(ModalScript().Press(IDOK));
    AnswerNextModal(CDlgEditPnts::EXIST_OVERWRITE);
    EXPECT_EQ(dialog.StorePoint(&point, CDlgEditPnts::FLAG_KEEP_ID, nullptr, nullptr, L""), IDOK);
    EXPECT_DOUBLE_EQ(m_points->FindByName(L"101")->getEasting(), 1001.0);
    EXPECT_EQ(dialog.GetStoredCount(), 0);
}

// Store kind 4 never stores; it tells whether the id existed.
TEST_F(DlgEditPntsTest, AverageKindNeverStores)
{
    AddPoint(L"101", 1000.0, 2000.0, 50.0);
    const int flags = CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_MAY_AVERAGE;
    for (LPCTSTR id : {L"101", L"300"}) {
        CDlgEditPnts dialog;
        Pnt point(id, 1001.0, 2001.0, 51.0);
        EXPECT_EQ(Run(dialog, point, flags,
                      ModalScript()
                          .Run([](CWnd* dlg) { SelectStoreKind(dlg, CDlgEditPnts::KIND_AVERAGE); })
                          .Run([](CWnd* dlg) {
                              // Id and description are read-only in this kind.
                              EXPECT_TRUE(dlg->GetDlgItem(CDlgEditPnts::IDC_POINT_ID)->GetStyle() & ES_READONLY);
                          })
                          .Press(IDOK)),
                  IDOK);
        EXPECT_EQ(dialog.GetStoreKind(), CDlgEditPnts::KIND_AVERAGE);
        EXPECT_EQ(dialog.GetAverageExisting(), CString(id) == L"101" ? 1 : 0) << CString(id).wstr().size();
    }
    EXPECT_EQ(m_points->GetCount(), 1u);
    EXPECT_DOUBLE_EQ(m_points->FindByName(L"101")->getEasting(), 1000.0);
    EXPECT_TRUE(Messages().empty());
}

// Flag 0x1000 offers a stored point at the same coordinates (within 1 mm)
// before the dialog shows; a description with a comma or a double quote is
// refused.
TEST_F(DlgEditPntsTest, SamePlaceAndRefusedDescriptions)
{
    AddPoint(L"101", 1000.0, 2000.0, 50.0);
    CDlgEditPnts dialog;
    Pnt point(L"", 1000.0004, 2000.0, 50.0);
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(dialog.StorePoint(&point, CDlgEditPnts::FLAG_FIND_SAME, nullptr, nullptr, L""), IDOK);
    EXPECT_EQ(point.GetIdTxt(), CString(L"101"));
    EXPECT_EQ(point.m_Stored, 1);
    for (const vl::ui::test::ModalRecord& r : vl::ui::test::ModalLog())
        EXPECT_NE(r.templateId, static_cast<UINT>(CDlgEditPnts::IDD));   // the dialog never showed
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, Text(CDlgEditPnts::IDS_SAME_COORDS));
    EXPECT_EQ(m_points->GetCount(), 1u);

    for (LPCTSTR desc : {L"A,B", L"6\" PIPE"}) {
        CPrompt::ResetTestHook();
        Pnt fresh(L"9", 1.0, 2.0, 3.0);
        EXPECT_EQ(Run(dialog, fresh, CDlgEditPnts::FLAG_KEEP_ID,
                      ModalScript().SetText(CDlgEditPnts::IDC_DESCRIPTION, desc).Press(IDOK).End(IDCANCEL)),
                  IDCANCEL);
        EXPECT_EQ(Messages(), std::vector<CString>{Text(CDlgEditPnts::IDS_BAD_DESC)});
    }
    EXPECT_EQ(m_points->FindByName(L"9"), nullptr);
}

// The note button: the note dialog's text becomes the point's note and the
// button's caption; with "keep" on, the next new point starts with it.
TEST_F(DlgEditPntsTest, NoteButtonKeepsTheNote)
{
    CDlgEditPnts dialog;
    Pnt point(L"30", 1.0, 2.0, 3.0);
    CString caption;
    AnswerNextModal(ModalScript()
                        .Press(CDlgEditPnts::IDC_NOTE)
                        .Run([&](CWnd* dlg) { dlg->GetDlgItemText(CDlgEditPnts::IDC_NOTE, caption); })
                        .Press(IDOK));
    AnswerNextModal(ModalScript().SetText(CNoteDlg::IDC_NOTE, L"big oak").Check(CNoteDlg::IDC_KEEP_NOTE).Press(IDOK));
    EXPECT_EQ(dialog.StorePoint(&point, CDlgEditPnts::FLAG_KEEP_ID, nullptr, nullptr, L""), IDOK);
    EXPECT_EQ(caption, CString(L"big oak"));
    EXPECT_EQ(point.GetNote(), CString(L"big oak"));
    EXPECT_EQ(m_points->FindByName(L"30")->getNote(), CString(L"big oak"));
    EXPECT_EQ(m_app.m_KeepNote, 1);

    Pnt next(L"31", 1.0, 3.0, 3.0);
    EXPECT_EQ(Run(dialog, next, CDlgEditPnts::FLAG_KEEP_ID,
                  ModalScript()
                      .Run([&](CWnd* dlg) { dlg->GetDlgItemText(CDlgEditPnts::IDC_NOTE, caption); })
                      .Press(IDOK)),
              IDOK);
    EXPECT_EQ(caption, CString(L"big oak"));
    EXPECT_EQ(next.GetNote(), CString(L"big oak"));
}

// A description "code:remark" becomes code and note; the bars' placeholders
// become no description.
TEST_F(DlgEditPntsTest, DescriptionSplitsCodeAndRemark)
{
    struct Case {
        LPCTSTR desc;
        LPCTSTR code;
        LPCTSTR note;
    };
    const Case cases[] = {
        {L"TREE:big oak", L"TREE", L"big oak"},
        {L":kerb stone", L"kerb stone", L""},
        {L"FENCE", L"FENCE", L""},
        {L"NOCODE", L"", L""},
        {L"Tap for a code", L"", L""},
    };
    for (const Case& c : cases) {
        CDlgEditPnts dialog;
        Pnt point(L"7", 1.0, 2.0, 3.0);
        point.SetDesc(c.desc);
        CString shown;
        EXPECT_EQ(Run(dialog, point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_NO_STORE,
                      ModalScript()
                          .Run([&](CWnd* dlg) { dlg->GetDlgItemText(CDlgEditPnts::IDC_DESCRIPTION, shown); })
                          .Press(IDOK)),
                  IDOK);
        EXPECT_EQ(shown, CString(c.code)) << CString(c.desc).wstr().size();
        EXPECT_EQ(point.GetDesc(), CString(c.code));
        EXPECT_EQ(point.GetNote(), CString(c.note));
    }
    EXPECT_EQ(m_points->GetCount(), 0u);   // flag 0x2000 stores nothing
}

// Typing completes the code in upper case with the rest selected;
// Backspace removes the completion without completing again; Up and Down
// walk the list and stop at its ends.
TEST_F(DlgEditPntsTest, DescriptionCompletesFromTheCodeList)
{
    AutomapCollectionVL* codes = m_app.GetAutomapCollection();
    FeatureControl features[3];
    const LPCTSTR names[] = {L"FENCE", L"TRAVERSE", L"TREE"};
    for (int i = 0; i < 3; ++i) {
        auto* entry = new AutomapObjectVL;
        entry->setName(names[i]);
        entry->SetFeature(&features[i]);
        codes->MapSetAt(names[i], entry);
    }
    // An entry without a feature definition is not offered.
    auto* bare = new AutomapObjectVL;
    bare->setName(L"TRASH");
    codes->MapSetAt(L"TRASH", bare);

    CDlgEditPnts dialog;
    Pnt point(L"7", 1.0, 2.0, 3.0);
    CString after[6];
    int listShown = 0;
    int entries = 0;
    auto text = [](CWnd* dlg) {
        CString t;
        dlg->GetDlgItemText(CDlgEditPnts::IDC_DESCRIPTION, t);
        return t;
    };
    EXPECT_EQ(Run(dialog, point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_NO_STORE,
                  ModalScript()
                      .Run([&](CWnd* dlg) {
                          CWnd* edit = dlg->GetDlgItem(CDlgEditPnts::IDC_DESCRIPTION);
                          entries = static_cast<CListBox*>(dlg->GetDlgItem(CDlgEditPnts::IDC_CODE_LIST))->GetCount();
                          vl::ui::test::PressKey(edit, 'T', L't');
                          after[0] = text(dlg);
                          listShown = dialog.IsCodeListShown();
                          EXPECT_TRUE(pointdlg_test::Shoot(dlg, "store_point_codes_portrait.png"));
                          vl::ui::test::PressKey(edit, 'R', L'r');
                          vl::ui::test::PressKey(edit, 'E', L'e');
                          after[1] = text(dlg);
                          vl::ui::test::PressKey(edit, VK_BACK);
                          after[2] = text(dlg);
                          vl::ui::test::PressKey(edit, 'E', L'e');
                          after[3] = text(dlg);
                          vl::ui::test::PressKey(edit, VK_DOWN);
                          after[4] = text(dlg);
                          vl::ui::test::PressKey(edit, VK_UP);
                          vl::ui::test::PressKey(edit, VK_UP);
                          vl::ui::test::PressKey(edit, VK_UP);
                          after[5] = text(dlg);
                          vl::ui::test::PressKey(edit, VK_RETURN);
                      })
                      .Press(IDOK)),
              IDOK);
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(after[0], CString(L"TRAVERSE"));
    EXPECT_EQ(listShown, 1);
    EXPECT_EQ(after[1], CString(L"TREE"));
    EXPECT_EQ(after[2], CString(L"TRE"));
    EXPECT_EQ(after[3], CString(L"TREE"));
    EXPECT_EQ(after[4], CString(L"TREE"));    // the last entry stays
    EXPECT_EQ(after[5], CString(L"FENCE"));   // the first entry stays
    EXPECT_EQ(point.GetDesc(), CString(L"FENCE"));
    // The feature definitions live on this stack; the project outlives them.
    codes->ForgetFeatures();
}

// A new point on a line command is handed to the figures, and the figure
// it joined goes back to the group codes; auto-location hides the height
// row and an automatic pole model locks it.
TEST_F(DlgEditPntsTest, AStoredPointGoesToTheFiguresAndTheInstrumentsShapeTheHeightRow)
{
    CPointsTestAnswers& answers = m_app.Answers();
    answers.m_NextFigure = 4;
    m_app.SetLineToggle(CDlgEditPnts::LINE_STRAIGHT);
    Shot shot = StoreDialogShot();
    CDlgEditPnts dialog;
    Pnt point(L"8", 0.0, 10.0, 100.0);
    EXPECT_EQ(Run(dialog, point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_MEASURED, ModalScript().Press(IDOK),
                  &shot),
              IDOK);
    const std::vector<std::pair<CString, int>> stored{{L"8", CDlgEditPnts::LINE_STRAIGHT}};
    EXPECT_EQ(answers.m_Stored, stored);
    EXPECT_EQ(answers.m_GroupCodeFigures, std::vector<int>{4});
    m_app.SetLineToggle(0);

    struct Case {
        int autoLocation;
        int poleModel;
        bool shown;
        bool enabled;
    } const cases[] = {{0, 0, true, true}, {1, 0, false, true}, {0, 3, true, false}};
    for (const Case& c : cases) {
        answers.m_AutoLocation = c.autoLocation;
        answers.m_AutoPoleModel = c.poleModel;
        CDlgEditPnts shown;
        Pnt other(L"9", 0.0, 20.0, 100.0);
        bool visible = false, enabled = false;
        Run(shown, other, CDlgEditPnts::FLAG_MEASURED,
            ModalScript()
                .Run([&](CWnd* dlg) {
                    visible = dlg->GetDlgItem(CDlgEditPnts::IDC_HEIGHT)->IsWindowVisible();
                    enabled = dlg->GetDlgItem(CDlgEditPnts::IDC_HEIGHT)->IsWindowEnabled();
                })
                .Press(IDCANCEL),
            &shot);
        EXPECT_EQ(visible, c.shown) << c.autoLocation << " " << c.poleModel;
        EXPECT_EQ(enabled, c.enabled) << c.autoLocation << " " << c.poleModel;
    }
}

// The details of a shot end with the program's distance offsets while they
// are in force: their frame, then each offset at the value column; none
// when the offsets are off.
TEST_F(DlgEditPntsTest, DetailsOfAShotShowTheOffsetsInForce)
{
    m_app.CreateManagers();
    COffsets* offsets = m_app.GetSettingsXML()->GetOffsets();
    ASSERT_NE(offsets, nullptr);
    offsets->SetFromInst(0);
    int failed = -1;
    CString error;
    ASSERT_TRUE(offsets->SetDistanceOffsets(L"2", true, L"1.5", false, L"", true, &failed, &error));
    const CString lines = L"\r\nOffset from target:\r\n"
                          L"Forward:             2.000m\r\n"
                          L"Left:                1.500m\r\n"
                          L"Up:                  0.000m\r\n";
    for (const int state : {COffsets::kRunNextShot, COffsets::kRunOff}) {
        offsets->SetRunningState(state);
        Shot shot;
        shot.m_HzAngle = 0.0;
        shot.m_VAngle = 90.0;
        shot.m_SlopeDist = 10.0;
        CString details;
        CDlgEditPnts dialog;
        Pnt point(L"9", 0.0, 10.0, 100.0);
        Run(dialog, point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_MEASURED,
            ModalScript()
                .Run([&](CWnd* w) { details = static_cast<CDlgEditPnts*>(w)->BuildDetailsText(); })
                .End(IDCANCEL),
            &shot);
        const bool shown = details.GetLength() > lines.GetLength() &&
                           details.Right(lines.GetLength()) == lines;
        EXPECT_EQ(shown, state == COffsets::kRunNextShot) << CStringA(details).GetString();
        EXPECT_EQ(details.Find(L"Offset from") >= 0, state == COffsets::kRunNextShot);
    }
    offsets->Copy(COffsets());
}

// Advanced attributes: a role outside the list is kept, the DTM list offers
// 12 between 1 and 2, the zone is the leading number cut toward zero.
TEST_F(DlgEditPntsTest, AdvancedAttributes)
{
    struct Case {
        LPCTSTR zone;
        int expected;
    };
    const Case cases[] = {{L"12.9", 12}, {L"-3.7", -3}, {L"abc", 0}, {L"7 west", 7}};
    for (const Case& c : cases) {
        CPntEditAdvanced advanced;
        advanced.m_nRole = 9;
        advanced.m_nDTM = 12;
        advanced.m_nPointType = 2;
        advanced.m_nGeometry = 1;
        advanced.m_nZone = 4;
        int roleSel = 0;
        CString dtmText;
        std::vector<int> dtmCodes;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                auto* role = static_cast<CComboBox*>(dlg->GetDlgItem(CPntEditAdvanced::IDC_ROLE));
                                roleSel = role->GetCurSel();
                                auto* dtm = static_cast<CComboBox*>(dlg->GetDlgItem(CPntEditAdvanced::IDC_DTM));
                                for (int i = 0; i < dtm->GetCount(); ++i)
                                    dtmCodes.push_back(static_cast<int>(dtm->GetItemData(i)));
                                dtm->GetLBText(dtm->GetCurSel(), dtmText);
                            })
                            .SetText(CPntEditAdvanced::IDC_ZONE, c.zone)
                            .Press(IDOK));
        EXPECT_EQ(advanced.DoModal(), IDOK);
        EXPECT_EQ(roleSel, -1);
        EXPECT_EQ(advanced.m_nRole, 9);
        EXPECT_EQ(dtmCodes, (std::vector<int>{0, 1, 12, 2}));
        EXPECT_EQ(dtmText, CVLBaseApp::GetCgPntStringDTM(12));
        EXPECT_EQ(advanced.m_nDTM, 12);
        EXPECT_EQ(advanced.m_nPointType, 2);
        EXPECT_EQ(advanced.m_nZone, c.expected) << CString(c.zone).wstr().size();
    }
    // Cancel changes nothing.
    CPntEditAdvanced advanced;
    advanced.m_nZone = 4;
    AnswerNextModal(ModalScript().SetText(CPntEditAdvanced::IDC_ZONE, L"9").Press(IDCANCEL));
    EXPECT_EQ(advanced.DoModal(), IDCANCEL);
    EXPECT_EQ(advanced.m_nZone, 4);
}

// Both dialogs at both screen sizes, and the store dialog driven by taps:
// the line-coding button toggles the application's state, the advanced
// button opens its dialog, the store button stores.
TEST_F(DlgEditPntsTest, LooksAndTakesTaps)
{
    m_app.CreateManagers();
    Shot shot = StoreDialogShot();
    for (int landscape = 0; landscape < 2; ++landscape) {
        pointdlg_test::UseScreen(m_app, landscape == 1);
        const std::string suffix = landscape ? "_landscape.png" : "_portrait.png";
        CDlgEditPnts dialog;
        Pnt point(L"20", 1017.678, 2017.678, 101.2);
        point.SetDesc(L"TREE:oak");
        int lineState = -1;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                EXPECT_TRUE(pointdlg_test::Shoot(dlg, "store_point" + suffix));
                                vl::ui::test::Tap(dlg, CentreOf(dlg, CDlgEditPnts::IDC_LINE_STRAIGHT));
                                lineState = m_app.GetLineToggle();
                                vl::ui::test::Tap(dlg, CentreOf(dlg, CDlgEditPnts::IDC_ADVANCED));
                                vl::ui::test::Tap(dlg, CentreOf(dlg, IDOK));
                            })
                            .Keep());
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                EXPECT_TRUE(pointdlg_test::Shoot(dlg, "point_advanced" + suffix));
                            })
                            .Press(IDOK));
        EXPECT_EQ(dialog.StorePoint(&point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_MEASURED, &shot, nullptr,
                                    L""),
                  IDOK);
        EXPECT_EQ(lineState, CDlgEditPnts::LINE_STRAIGHT);
        m_app.SetLineToggle(0);
        ASSERT_NE(m_points->FindByName(L"20"), nullptr);
        EXPECT_EQ(m_points->FindByName(L"20")->getDesc(), CString(L"TREE"));
        ASSERT_NE(m_store.DeletePoint(m_points->FindByName(L"20"), 0), 0);
    }
    pointdlg_test::UseScreen(m_app, false);
}

// The traverse button shows beside Store exactly when the shot may become a
// traverse point; a tap on it stores the point as a traverse foresight.
TEST_F(DlgEditPntsTest, TraverseButtonShowsForAShotThatMayBeATraversePoint)
{
    m_app.CreateManagers();
    Shot shot = StoreDialogShot();
    struct Case {
        int flags;
        bool withShot;
        bool traverseButton;
    } const cases[] = {
        {0, true, true},
        {CDlgEditPnts::FLAG_NO_TRAVERSE, true, false},
        {CDlgEditPnts::FLAG_NO_SHOT_STYLE, true, false},
        {0, false, false},
    };
    for (const Case& c : cases) {
        CDlgEditPnts dialog;
        Pnt point(L"31", 1017.678, 2017.678, 101.2);
        bool shown = true, storeShown = false;
        EXPECT_EQ(Run(dialog, point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_MEASURED | c.flags,
                      ModalScript()
                          .Run([&](CWnd* dlg) {
                              vl::ui::test::ProcessEvents();
                              shown = dlg->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON)->IsWindowVisible();
                              storeShown = dlg->GetDlgItem(IDOK)->IsWindowVisible();
                          })
                          .Press(IDCANCEL),
                      c.withShot ? &shot : nullptr),
                  IDCANCEL);
        EXPECT_EQ(shown, c.traverseButton) << c.flags << " shot " << c.withShot;
        EXPECT_TRUE(storeShown) << c.flags;
    }

    CDlgEditPnts dialog;
    Pnt point(L"32", 1017.678, 2017.678, 101.2);
    EXPECT_EQ(Run(dialog, point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_MEASURED,
                  ModalScript().Run([&](CWnd* dlg) {
                      vl::ui::test::ProcessEvents();
                      vl::ui::test::Tap(dlg, CentreOf(dlg, CKWDialog::IDC_THIRD_BUTTON));
                  }),
                  &shot),
              IDOK);
    EXPECT_EQ(dialog.GetSideShot(), 0);
    EXPECT_NE(m_points->FindByName(L"32"), nullptr);
}

} // namespace
