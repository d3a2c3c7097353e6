// The conventional multi-set: its start from an oriented station, the point
// list (adding by button and Enter, refusals, next id, auto-turn to the face
// short of readings, the narrowed search window, the end question) and the
// review (readings left out, no distance, the stored point and its raw
// block), each screen rendered at both sizes.
#include "SetupDlgTestSupport.h"

#include "GridCtrl.h"
#include "GridCtrlCells.h"
#include "InstrumentModel.h"
#include "MultiSetListDlg.h"
#include "MultiSetObsDlg.h"
#include "MultiSetSettingDlg.h"
#include "ProfileT2.h"
#include "CgPoint.h"
#include "ControlsList.h"
#include "SurveyUtility.h"

#include <algorithm>
#include <cwctype>
#include <utility>

using namespace setupdlgtest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

using MultiSetTurnT2 = TurningT2;

class MultiSetDialogsTest : public SetupDlgTest {
protected:
    void SetUp() override
    {
        SetupDlgTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.GetUtil()->SetUnitAng(ANG_DEGREES);
        // STN oriented on BS (north), instrument height 1.5.
        COrientate* o = m_ctrl->GetOrientation();
        o->SetStationPoint(CString(L"STN"));
        o->SetBacksightPoint(CString(L"BS"));
        o->ComputeBacksightAzimuth();
        o->m_AzimuthSet = 1;
        o->m_InstrumentHeight = 1.5;
        o->m_HeightSet = 1;
        o->m_BacksightObs = Shot{0.0, 89.4270, 100.005, 1.6};
        o->m_ObservationSet = 1;
    }
    void UseTurningDriver(std::uint32_t model)
    {
        m_turner = new MultiSetTurnT2;
        m_turner->GetModelRecord().ModelId = static_cast<int>(model);
        m_turner->GetModelRecord().TurnCommand.Set("T\r\n", 3);
        m_turner->GetActiveProfile()->Model = model;
        m_instruments.SetT2(m_turner);
    }
    static CString Cell(CGridCtrl* grid, int row, int col) { return grid->GetItemText(row, col); }
    // Types into the id field key by key, as a person does after tapping it
    // (a refused id is left selected, so the keys replace it).
    static void TypeId(CWnd* dlg, const std::wstring& text)
    {
        CWnd* edit = dlg->GetDlgItem(CMultiSetListDlg::IDC_ID);
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        static_cast<CEdit*>(edit)->SetSel(0, -1);
        for (wchar_t c : text)
            vl::ui::test::PressKey(edit, static_cast<UINT>(std::towupper(c)), c);
        vl::ui::test::ProcessEvents();
    }
    static void Render(CWnd* dlg, const std::string& name)
    {
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, ShotFolder() + "/" + name + ".png"));
    }

    MultiSetTurnT2* m_turner = nullptr;
};

} // namespace

// Starting from an oriented station: the question, then the list with the
// backsight row holding the setup's backsight reading; ending the list
// (nothing left to store) asks nothing and gives the bar back.
TEST_F(MultiSetDialogsTest, StartShowsTheBacksightRow)
{
    CString kind, status, faceOne, name;
    int rows = 0;
    AnswerNextModal(IDOK);   // observe from the station in force
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            CGridCtrl* grid = static_cast<CMultiSetListDlg*>(dlg)->GetGrid();
                            rows = grid->GetRowCount();
                            name = Cell(grid, 1, 0);
                            kind = Cell(grid, 1, 1);
                            faceOne = Cell(grid, 1, 2);
                            status = Cell(grid, 1, 4);
                        })
                        .Press(IDCANCEL));
    const std::size_t prompts = PromptCount();
    m_ctrl->DoConvMultiSetAction(0);
    EXPECT_EQ(PromptCount(), prompts + 1);   // the start question only
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(name, CString(L"BS"));
    EXPECT_EQ(kind, CString(L"BS"));
    EXPECT_EQ(faceOne, CString(L"1"));
    EXPECT_EQ(status, Text(CMultiSetListDlg::IDS_BACKSIGHT_STATUS));
    EXPECT_NEAR(m_ctrl->GetMultiSetOrientation()->m_BacksightObs.m_VAngle, 89.4270, 1e-9);
}

// Without an oriented station the occupy-point dialog opens at once.
TEST_F(MultiSetDialogsTest, StartWithoutOrientationGoesToTheSetup)
{
    m_ctrl->GetOrientation()->m_ObservationSet = 0;
    m_ctrl->GetOrientation()->Reset();
    const std::size_t prompts = PromptCount();
    m_ctrl->DoConvMultiSetAction(0);
    EXPECT_EQ(PromptCount(), prompts);
    EXPECT_EQ(m_ctrl->m_SetupAction, TraverseCtrl::kSetupOccupyMultiSet);
}

// Typing an id and Enter adds the point as the add button does; a project
// point or a listed id is refused; the next id skips both.
TEST_F(MultiSetDialogsTest, AddingPointsAndTheNextId)
{
    ASSERT_EQ(Store(L"1", 900, 2000, 100), 1);
    m_ctrl->SetPointId(L"1", 0, 0);
    CMultiSetListDlg list;
    list.SetBacksightId(L"BS");
    ASSERT_NE(list.AddPoint(L"2"), nullptr);
    CString nextId, afterEnter;
    int rowsAfterEnter = 0, rowsAfterRefusals = 0;
    CString refusal;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            TapItem(dlg, CMultiSetListDlg::IDC_NEXT_ID);
                            nextId = ItemText(dlg, CMultiSetListDlg::IDC_ID);
                            TypeId(dlg, L"F7");
                            vl::ui::test::PressKey(dlg->GetDlgItem(CMultiSetListDlg::IDC_ID), VK_RETURN);
                            vl::ui::test::ProcessEvents();
                            auto* l = static_cast<CMultiSetListDlg*>(dlg);
                            rowsAfterEnter = l->GetGrid()->GetRowCount();
                            afterEnter = ItemText(dlg, CMultiSetListDlg::IDC_ID);
                            for (const wchar_t* id : {L"FS", L"F7"}) {
                                AnswerNextModal(IDCANCEL);
                                TypeId(dlg, id);
                                TapItem(dlg, CMultiSetListDlg::IDC_ADD);
                                refusal = LastPrompt();
                            }
                            rowsAfterRefusals = l->GetGrid()->GetRowCount();
                            Render(dlg, "multiset_list_portrait");
                        })
                        .End(IDCANCEL));
    list.DoModal();
    EXPECT_EQ(nextId, CString(L"3"));
    EXPECT_EQ(rowsAfterEnter, 4);
    EXPECT_TRUE(afterEnter.IsEmpty());
    EXPECT_EQ(rowsAfterRefusals, 4);
    EXPECT_EQ(refusal, Text(CMultiSetListDlg::IDS_ID_REFUSED));
    ASSERT_NE(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.GetCurrent()->m_Name, CString(L"F7"));
}

// Cancel asks first only while a foresight is not stored; declining keeps
// the list open.
TEST_F(MultiSetDialogsTest, CancelAsksOnlyWithAPointNotStored)
{
    CMultiSetListDlg list;
    list.SetBacksightId(L"BS");
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    EXPECT_EQ(list.DoModal(), IDCANCEL);
    EXPECT_TRUE(vl::ui::test::ModalLog().back().kind == L"dialog");

    structMultiSetListRec* f1 = list.AddPoint(L"F1");
    bool stillOpen = false;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            AnswerNextModal(IDCANCEL);   // no: keep observing
                            dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
                            stillOpen = dlg->IsWindowVisible() != FALSE;
                        })
                        .End(IDCANCEL));
    const std::size_t prompts = PromptCount();
    list.DoModal();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(PromptCount(), prompts + 1);
    EXPECT_EQ(LastPrompt(), Text(CMultiSetListDlg::IDS_END_QUESTION));
    f1->m_Done = 1;
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    EXPECT_EQ(list.DoModal(), IDCANCEL);
    EXPECT_EQ(PromptCount(), prompts + 1);
}

// With auto-turn on, Measure turns to the face still short of readings;
// the search window is narrowed (and restored at the end) only on the one
// model that needs it.
TEST_F(MultiSetDialogsTest, AutoTurnAndTheSearchWindow)
{
    struct Case {
        std::uint32_t model;
        int faceI, faceII;
        double hz, v;
        bool narrowed;
    };
    for (const Case& c : {Case{0x20001, 2, 1, 190.0, 272.0, true}, Case{0x20001, 1, 1, 10.0, 88.0, true},
                          Case{0x10005, 2, 1, 190.0, 272.0, false}}) {
        SCOPED_TRACE(c.faceI * 10 + c.faceII + static_cast<int>(c.model));
        UseTurningDriver(c.model);
        SearchWindow window;
        window.Mode = 1024;
        m_turner->SetSearchWindow(window);
        CMultiSetListDlg list;
        list.SetBacksightId(L"BS");
        list.AddPoint(L"F1");
        for (int i = 0; i < c.faceI; ++i)
            list.AddObservation(L"F1", Shot{10.0, 88.0, 20.0, 1.5});
        for (int i = 0; i < c.faceII; ++i)
            list.AddObservation(L"F1", Shot{190.0, 272.0, 20.0, 1.5});
        list.SetCurrent(list.GetList().Find(L"F1"));
        int modeWhileTurning = -1;
        const std::size_t prompts = PromptCount();
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                if (c.narrowed)
                                    AnswerNextModal(IDCANCEL);   // the narrowed-window notice
                                TapItem(dlg, CMultiSetListDlg::IDC_AUTO_TURN);
                                SearchWindow now;
                                m_turner->GetSearchWindow(&now);
                                modeWhileTurning = now.Mode;
                            })
                            .Press(IDOK));
        EXPECT_EQ(list.DoModal(), IDOK);
        ASSERT_EQ(m_turner->turns.size(), 1u);
        EXPECT_NEAR(m_turner->turns[0].first, c.hz, 1e-9);
        EXPECT_NEAR(m_turner->turns[0].second, c.v, 1e-9);
        EXPECT_EQ(modeWhileTurning, c.narrowed ? 32 : 1024);
        EXPECT_EQ(PromptCount(), prompts + (c.narrowed ? 1u : 0u));
        // The end (F1 stored) restores the window it narrowed.
        list.GetList().Find(L"F1")->m_Done = 1;
        if (c.narrowed)
            AnswerNextModal(IDCANCEL);
        AnswerNextModal(ModalScript().Press(IDCANCEL));
        list.DoModal();
        SearchWindow after;
        m_turner->GetSearchWindow(&after);
        EXPECT_EQ(after.Mode, 1024);
        if (c.narrowed)
            EXPECT_EQ(LastPrompt(), Text(CMultiSetListDlg::IDS_WINDOW_RESTORED));
    }
}

// The review: every reading left out (by taps on the check cells) leaves
// the header and the no-mean line with OK disabled; one taken back gives
// spreads 0 and OK; a foresight without distances cannot be stored.
TEST_F(MultiSetDialogsTest, ReviewReadingsLeftOutAndNoDistance)
{
    CMultiSetList list;
    structMultiSetListRec* bs = list.SetBacksightId(L"BS");
    MultiSetAddReading(*bs, Shot{0.0, 90.0, 100.0, 1.6});
    structMultiSetListRec* f1 = list.AddPoint(L"F1");
    MultiSetAddReading(*f1, Shot{10.0, 90.0, 20.0, 1.5});
    MultiSetAddReading(*f1, Shot{190.0, 270.0, 20.0, 1.5});
    structMultiSetListRec* f2 = list.AddPoint(L"F2");
    MultiSetAddReading(*f2, Shot{350.0, 90.0, kMultiSetUnset, 1.5});

    CString allOut, oneBack;
    bool okAllOut = true, okOneBack = false;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        auto* review = static_cast<CMultiSetObsDlg*>(dlg);
        vl::ui::test::ProcessEvents();
        CGridCtrl* grid = review->GetGrid();
        auto tapCheck = [&](int row) {
            CRect cell;
            ASSERT_TRUE(grid->GetCellRect(row, 0, &cell));
            // The check box sits at the cell's left.
            vl::ui::test::Tap(grid, CPoint(cell.left + std::min(cell.Height(), cell.Width()) / 2, cell.CenterPoint().y));
            vl::ui::test::ProcessEvents();
        };
        Render(dlg, "multiset_review_portrait");
        tapCheck(1);
        tapCheck(2);
        allOut = review->GetSummary();
        okAllOut = Enabled(dlg, IDOK);
        tapCheck(2);
        oneBack = review->GetSummary();
        okOneBack = Enabled(dlg, IDOK);
    }).End(IDCANCEL));
    CMultiSetObsDlg review;
    review.SetRecords(f1, bs);
    review.DoModal();
    EXPECT_NE(allOut.Find(Text(CMultiSetObsDlg::IDS_NO_MEAN)), -1) << CStringA(allOut).GetString();
    EXPECT_FALSE(okAllOut);
    EXPECT_EQ(f1->m_FaceIICount, 1);
    EXPECT_EQ(f1->m_FaceICount, 0);
    EXPECT_EQ(oneBack.Find(Text(CMultiSetObsDlg::IDS_NO_MEAN)), -1) << CStringA(oneBack).GetString();
    EXPECT_TRUE(okOneBack);
    EXPECT_NEAR(f1->m_Spread.m_HzAngle, 0.0, 1e-12);

    // Ten degrees west of the backsight shows 10, not -10 or 350.
    bool okNoDistance = true;
    CString summary;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        okNoDistance = Enabled(dlg, IDOK);
        summary = static_cast<CMultiSetObsDlg*>(dlg)->GetSummary();
    }).End(IDCANCEL));
    CMultiSetObsDlg second;
    second.SetRecords(f2, bs);
    second.DoModal();
    EXPECT_FALSE(okNoDistance);
    CString fromBacksight;
    fromBacksight.Format(Text(CMultiSetObsDlg::IDS_FROM_BACKSIGHT),
                         static_cast<LPCTSTR>(m_app.GetUtil()->FormatAngle(10.0, 0, 0, 0, -1)));
    EXPECT_NE(summary.Find(fromBacksight), -1) << CStringA(summary).GetString();
}

// Storing a foresight through the store dialog: the point is stored, the
// list marks it done, and the raw block
// holds the spreads comment, the heights, the setup, one RB per backsight
// reading in use and one RF per reading in use, each in its observed face.
TEST_F(MultiSetDialogsTest, StoringAForesightWritesTheMultiSetBlock)
{
    *m_ctrl->GetMultiSetOrientation() = *m_ctrl->GetOrientation();
    CMultiSetListDlg listDlg;
    listDlg.SetBacksightId(L"BS");
    CMultiSetList& list = listDlg.GetList();
    list.AddObservation(L"BS", Shot{0.0, 90.0, 100.0, 1.6});
    list.AddObservation(L"BS", Shot{180.0, 270.0, 100.0, 1.6});
    structMultiSetListRec* f1 = list.AddPoint(L"F9");
    list.AddObservation(L"F9", Shot{90.0, 90.0, 50.0, 1.5});
    list.AddObservation(L"F9", Shot{270.0, 270.0, 50.0, 1.5});
    list.AddObservation(L"F9", Shot{91.0, 90.0, 51.0, 1.5});
    f1->SetInUse(2, 0);
    m_ctrl->SetMultiSetReview(nullptr);

    AnswerNextModal(ModalScript().Press(IDOK));   // the review's Store
    AnswerNextModal(ModalScript().Press(IDOK));   // the store dialog
    CMultiSetObsDlg review;
    review.SetRecords(f1, list.GetBacksight());
    // The controller hands the raw block to the review while its list lives.
    m_ctrl->DoConvMultiSetAction(99);
    review.DoModal();
    EXPECT_EQ(f1->m_Done, 1);
    EXPECT_EQ(f1->m_Observable, 0);
    ASSERT_NE(P(L"F9"), nullptr);
    const std::vector<std::string> all = RawLines();
    std::string rawText;
    for (const std::string& l : all)
        rawText += l + "\n";
    SCOPED_TRACE(rawText);
    const std::vector<std::string> rb = RawLinesStartingWith("RB,OPSTN,BPBS,");
    const std::vector<std::string> rf = RawLinesStartingWith("RF,OPSTN,FPF9,");
    ASSERT_EQ(rb.size(), 2u);
    ASSERT_EQ(rf.size(), 2u);
    EXPECT_NE(rb[1].find("ZE270"), std::string::npos) << rb[1];
    EXPECT_NE(rf[1].find("AR270"), std::string::npos) << rf[1];
    EXPECT_NE(rf[1].find("ZE270"), std::string::npos) << rf[1];
    const std::vector<std::string> lines = RawLines();
    const auto ls = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("LS,HI1.500,HR1.500", 0) == 0; });
    ASSERT_NE(ls, lines.end());
    ASSERT_NE(ls, lines.begin());
    EXPECT_NE((ls - 1)->find("Multi-set spreads"), std::string::npos) << *(ls - 1);
    EXPECT_EQ((ls + 1)->rfind("OC,OPSTN", 0), 0u) << *(ls + 1);
}

// The review of the backsight at a station that is not a forward traverse
// station cannot record a leg; both screens render in landscape too.
TEST_F(MultiSetDialogsTest, BacksightReviewAndLandscape)
{
    Screen(640, 480);
    CMultiSetListDlg list;
    list.SetBacksightId(L"BS");
    list.AddObservation(L"BS", Shot{0.0, 90.0, 100.0, 1.6});
    list.AddPoint(L"F1");
    list.AddObservation(L"F1", Shot{45.0, 91.0, 30.0, 1.5});
    list.SetCurrent(list.GetList().GetBacksight());
    bool okEnabled = true;
    CString okLabel;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        Render(dlg, "multiset_list_landscape");
        AnswerNextModal(ModalScript().Run([&](CWnd* review) {
            vl::ui::test::ProcessEvents();
            okEnabled = Enabled(review, IDOK);
            okLabel = static_cast<CKWDialog*>(review)->GetButtonLabel(0);
            Render(review, "multiset_review_landscape");
        }).End(IDCANCEL));
        TapItem(dlg, CKWDialog::IDC_THIRD_BUTTON);
    }).End(IDCANCEL));
    list.DoModal();
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(okLabel, Text(CMultiSetObsDlg::IDS_RECORD_LEG));
}

// The robotic settings: automatic reading follows automatic turning; the
// order is stored when it is chosen (also when the dialog is left with its
// third button); the first button keeps the typed number of sets for this
// observation only, the second stores it, its choices, and starts the
// station setup of the multi-set.
TEST_F(MultiSetDialogsTest, RoboticSettings)
{
    T2* t2 = Driver();
    t2->SetMultiSetNumOfSets(3);
    t2->SetMultiSetMethod(1);
    bool readEnabledOff = true, readEnabledOn = false;
    int readAfterOff = -1, readAfterOn = -1;
    CString setsShown, orderShown, methodText;
    bool framed = true;
    auto chooseOrder = [](CWnd* dlg, int index) {
        auto* orders = static_cast<CComboBox*>(dlg->GetDlgItem(CMultiSetSettingDlg::IDC_ORDER));
        orders->SetCurSel(index);
        dlg->SendMessage(WM_COMMAND, static_cast<WPARAM>((CBN_SELCHANGE << 16) | CMultiSetSettingDlg::IDC_ORDER), 0);
    };
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            setsShown = ItemText(dlg, CMultiSetSettingDlg::IDC_SETS);
                            dlg->GetDlgItem(CMultiSetSettingDlg::IDC_ORDER)->GetWindowText(orderShown);
                            Render(dlg, "multiset_settings_portrait");
                            // "Method" frames the two automation boxes it names.
                            CRect method, box;
                            dlg->GetDlgItem(CMultiSetSettingDlg::IDC_LABEL_METHOD)->GetWindowRect(&method);
                            for (int id : {CMultiSetSettingDlg::IDC_AUTO_TURN, CMultiSetSettingDlg::IDC_AUTO_READ}) {
                                dlg->GetDlgItem(id)->GetWindowRect(&box);
                                framed = framed && method.PtInRect(box.TopLeft()) && method.PtInRect(box.BottomRight());
                            }
                            methodText = ItemText(dlg, CMultiSetSettingDlg::IDC_LABEL_METHOD);
                            TapItem(dlg, CMultiSetSettingDlg::IDC_AUTO_TURN);
                            readEnabledOff = Enabled(dlg, CMultiSetSettingDlg::IDC_AUTO_READ);
                            readAfterOff = static_cast<int>(dlg->IsDlgButtonChecked(CMultiSetSettingDlg::IDC_AUTO_READ));
                            TapItem(dlg, CMultiSetSettingDlg::IDC_AUTO_TURN);
                            readEnabledOn = Enabled(dlg, CMultiSetSettingDlg::IDC_AUTO_READ);
                            readAfterOn = static_cast<int>(dlg->IsDlgButtonChecked(CMultiSetSettingDlg::IDC_AUTO_READ));
                            chooseOrder(dlg, 3);
                            TypeInto(dlg, CMultiSetSettingDlg::IDC_SETS, L"2.9");
                            TapItem(dlg, IDOK);
                        })
                        .Keep());
    m_ctrl->DoMultiSetAction(5);
    EXPECT_EQ(setsShown, CString(L"3"));
    EXPECT_TRUE(framed);
    EXPECT_EQ(methodText, CString(L"Method"));
    EXPECT_EQ(orderShown, CString(L"B1-B2/F1-F2"));
    EXPECT_FALSE(readEnabledOff);
    EXPECT_EQ(readAfterOff, 0);
    EXPECT_TRUE(readEnabledOn);
    EXPECT_EQ(readAfterOn, 0);
    EXPECT_EQ(t2->MultiSetMethod, 3);
    EXPECT_EQ(t2->MultiSetSetsInRun, 2);
    EXPECT_EQ(t2->MultiSetNumOfSets, 3);
    EXPECT_EQ(Bar().GetMeasureMode(), 2);

    // The third button: the order chosen stays, nothing else is stored.
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        chooseOrder(dlg, 0);
        TapItem(dlg, CKWDialog::IDC_THIRD_BUTTON);
    }).Keep());
    CMultiSetSettingDlg third;
    EXPECT_EQ(third.DoModal(), CMultiSetSettingDlg::kEndedByThirdButton);
    EXPECT_EQ(t2->MultiSetMethod, 0);
    EXPECT_EQ(t2->MultiSetNumOfSets, 3);

    // The second button stores the sets and the choices and starts the
    // setup with the multi-set's backsight marker.
    Screen(640, 480);
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        Render(dlg, "multiset_settings_landscape");
        TypeInto(dlg, CMultiSetSettingDlg::IDC_SETS, L"4");
        TapItem(dlg, CMultiSetSettingDlg::IDC_AUTO_TURN);
        TapItem(dlg, IDCANCEL);
    }).Keep());
    m_ctrl->DoMultiSetAction(5);
    EXPECT_EQ(t2->MultiSetNumOfSets, 4);
    EXPECT_EQ(t2->MultiSetSetsInRun, 4);
    EXPECT_EQ(t2->MultiSetAutoRun, 0);
    EXPECT_EQ(t2->MultiSetAutoRead, 0);
    EXPECT_EQ(Bar().GetMultiSetBacksight(), 0);
    EXPECT_EQ(m_ctrl->m_SetupAction, TraverseCtrl::kSetupOccupy);
}
