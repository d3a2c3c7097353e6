// The match-points dialog and its parameter page on a real project: the
// pair list with its residuals against Eigen's fit, in the project's order
// and unit; the buttons; adding pairs by map picks (and a cancelled pick);
// the missing-id checks; Delete and Delete all; the moved-point notice at
// its 0.01 m border; the parameter page's values, precision and scale
// switch; OK, Cancel and the owner's close with and without an opener; a
// failed save; a late pick after the close; Apply to points.
#include "TransformControlRTSDlg.h"

#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../../setup/tests/LentTraverseCtrl.h"
#include "CoordsServices.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "HeldPoints.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "Transform.h"
#include "TransformSelectDlg.h"
#include "TransformSettingsRTSDlg.h"
#include "TransformWorkflows.h"
#include "UiTestHooks.h"
#include "VLBaseMainFrame.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

constexpr int kMatchPickKindPoint = 2;
// The failed-save test puts a folder at this path, so set-up and tear-down clear it with
// remove_all, which takes a file, a folder or nothing at all.
constexpr wchar_t kMatchLoc[] = L"\\VL Projects\\Job1\\Job1.loc";

// A main frame that hands out the map's pick receiver, keeps the prompt,
// and answers the dialog's close message as the program's frame does.
class MatchPointsFrame : public CVLBaseMainFrame {
public:
    // Nothing is drawn or picked here. The last mode and receiver are kept, so a test can check
    // the mode (2 while a pick waits, 1 once it has ended) and send the pick itself through Tap.
    void SetSelectMode(int mode, Object* receiver) override
    {
        selectMode = mode;
        pickReceiver = receiver;
    }
    void SetMapPrompt(LPCTSTR text) override { prompt = text ? text : L""; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // RegisterWindowMessage gives the same number for the same text to whoever asks, so the
        // frame recognises the close message by this string alone. Changing the text here would
        // leave closes at 0.
        static const UINT close = ::RegisterWindowMessage(L"TransformControlRTSClose");
        if (message == close) {
            ++closes;
            // The owner ends the dialog from here, so after OnOK or OnCancel on the list a test
            // must call Pump before it looks at Dlg() or closes.
            if (transform)
                CTransformWorkflows::Of(*transform).OnRtsDialogClosed();
            return 0;
        }
        // Commands are recorded and swallowed. The base frame never sees them, so a test can
        // compare the command ids sent after a close without another window opening.
        if (message == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CVLBaseMainFrame::WindowProc(message, wParam, lParam);
    }
    // Taps a project point on the map while a pick waits.
    void Tap(CgPoint* point)
    {
        // A failed ASSERT returns from Tap only; the calling test goes on with its next line.
        ASSERT_NE(pickReceiver, nullptr);
        pickReceiver->Notify(CVLBaseMainFrame::kPointPicked, point, nullptr, kMatchPickKindPoint);
    }
    int selectMode = 1;
    // Not owned. It stays the last receiver passed to SetSelectMode, so it is reset only when a
    // caller passes null.
    Object* pickReceiver = nullptr;
    CString prompt;
    int closes = 0;
    std::vector<UINT> commands;
    // While this is null, a close message is only counted and the workflow isn't told; SetUp fills
    // it in.
    CTransform* transform = nullptr;
};

class MatchPointsCoordsServices : public CCoordsServices {
public:
    void ClearMenuPages() override { ++cleared; }
    // Keeps each value in call order, so a test can check both how often the menu was switched and
    // its last state.
    void SetMenuSuspended(int on) override { suspended.push_back(on); }
    int cleared = 0;
    std::vector<int> suspended;
};

class MatchPointsPointsServices : public CPointsServices {
public:
    CHeldPoints* GetHeldPoints() override { return held; }
    CHeldPoints* held = nullptr;
};

// Each test runs the dialog against a temporary project, a recording frame and two substitute
// services. The dialog is opened by the workflow and closed through it, so the tests cover the
// owner's part too.
class TransformControlRTSDlgTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        InstrumentsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here. Leaving early keeps m_frame null, which is why TearDown tests it.
        if (HasFatalFailure())
            return;
        std::filesystem::remove_all(vl::test::HostPath(kMatchLoc));
        // The utility has to exist before the next two lines set its units through GetUtil. Length
        // unit 1 is metres, so cells and stored coordinates agree unless a test changes the unit.
        m_app.CreateSurveyUtility();
        m_app.GetUtil()->SetUnitLen(1);
        m_app.GetUtil()->SetUnitAng(6);
        m_app.CreateTraverseCtrl();
        // Created with new and ended by DestroyWindow in TearDown; nothing here deletes it.
        m_frame = new MatchPointsFrame;
        m_frame->Create(nullptr, L"frame");
        m_frame->transform = &Loc();
        m_savedMain = m_app.m_pMainWnd;
        m_app.m_pMainWnd = m_frame;
        m_pointServices.held = &m_held;
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        // Tests may end with the dialog still open, as the empty-list test does. It is closed
        // while the frame is still the main window. After a test that closed it already, this is a
        // second call and must do no harm.
        Flows().OnRtsDialogClosed();
        // Drops answers a test queued but did not use, so they can't reach a modal dialog of the
        // next test.
        vl::ui::test::ClearModalAnswers();
        // The old main window goes back before the frame is destroyed, so the application doesn't
        // point at a dead window in between.
        m_app.m_pMainWnd = m_savedMain;
        if (m_frame)
            m_frame->DestroyWindow();
        CPrompt::ResetTestHook();
        std::filesystem::remove_all(vl::test::HostPath(kMatchLoc));
        InstrumentsTest::TearDown();
    }

    CTransform& Loc() { return *m_app.GetTransform(); }
    CTransformWorkflows& Flows() { return CTransformWorkflows::Of(Loc()); }
    CTransformControlRTSDlg* Dlg() { return CTransformControlRTSDlg::GetActive(); }
    // If a dialog is already open, the workflow shows that same one again. A loop that needs a
    // freshly filled dialog must therefore close the old one first. The reference is good only
    // until the owner closes the dialog.
    CTransformControlRTSDlg& Open(CGridCtrl* opener = nullptr)
    {
        Flows().ShowRtsDialog(opener);
        EXPECT_NE(Dlg(), nullptr);
        return *Dlg();
    }
    void Pump() { vl::ui::test::ProcessEvents(); }
    // A pair of stored points as the localisation keeps it (metres).
    static CCtrlPnt Pair(const CgPoint* source, const CgPoint* destination)
    {
        // X is the easting and Y the northing on both sides. The names are uneven: SourceID is the
        // source point, while plain ID is the destination, whose coordinates go to the Local
        // fields.
        CCtrlPnt p;
        p.Kind = CCtrlPnt::KIND_GRID;
        p.SourceID = source->getName();
        p.Source_X = source->getEasting();
        p.Source_Y = source->getNorthing();
        p.Source_Z = source->getElevation();
        p.ID = destination->getName();
        p.Local_X = destination->getEasting();
        p.Local_Y = destination->getNorthing();
        p.Local_Z = destination->getElevation();
        return p;
    }
    // The pair is taken by value and is gone when Keep returns, so the list has to hold a copy of
    // its own. Callers can pass a temporary or change their pair afterwards.
    void Keep(CCtrlPnt pair) { Loc().m_RtsControl.AddCopy(&pair, CCtrlPnt::KIND_GRID); }
    // Three source points and their destinations, turned by about 30
    // degrees, shifted and disturbed by a few centimetres.
    void StoreThreePairs()
    {
        // Store takes easting, then northing, then height. S1 to S2 is (100, 0) and D1 to D2 is
        // (86.62, -49.97), where a pure clockwise turn of 30 degrees would give (86.60, -50.00).
        // The 2 and 3 cm left over keep the residuals from being zero.
        ASSERT_EQ(Store(L"S1", 1000.0, 2000.0, 10.0), 1);
        ASSERT_EQ(Store(L"S2", 1100.0, 2000.0, 11.0), 1);
        ASSERT_EQ(Store(L"S3", 1000.0, 2150.0, 12.0), 1);
        ASSERT_EQ(Store(L"D1", 5000.0, 7000.0, 110.0), 1);
        ASSERT_EQ(Store(L"D2", 5086.62, 6950.03, 111.05), 1);
        ASSERT_EQ(Store(L"D3", 5074.98, 7129.88, 111.98), 1);
    }
    void KeepThreePairs()
    {
        // The points are looked up by id, so StoreThreePairs has to run first.
        Keep(Pair(P(L"S1"), P(L"D1")));
        Keep(Pair(P(L"S2"), P(L"D2")));
        Keep(Pair(P(L"S3"), P(L"D3")));
    }
    // Row 0 is the header, so pair i of the list stands in row i + 1. The residuals are in columns
    // 4 to 6.
    CString Cell(int row, int col) { return Dlg()->GetGrid().GetItemText(row, col); }
    bool Enabled(UINT id) { return Dlg()->GetDlgItem(id)->IsWindowEnabled() == TRUE; }

    // Each service is declared before the ScopedServices that takes its address. Members are
    // destroyed in reverse order, so the holder goes before the object it points to.
    MatchPointsCoordsServices m_coords;
    ScopedServices<CCoordsServices> m_installedCoords{&m_coords};
    MatchPointsPointsServices m_pointServices;
    ScopedServices<CPointsServices> m_installedPoints{&m_pointServices};
    CHeldPoints m_held;
    MatchPointsFrame* m_frame = nullptr;
    CWnd* m_savedMain = nullptr;
};

// ---- The pair list -----------------------------------------------------------------------

TEST_F(TransformControlRTSDlgTest, EmptyListOffersOnlyAddAndShowsTheHeader)
{
    CTransformControlRTSDlg& dlg = Open();
    EXPECT_EQ(dlg.GetPage(), CTransformControlRTSDlg::PAGE_LIST);
    EXPECT_EQ(dlg.GetGrid().GetRowCount(), 1);
    EXPECT_EQ(Cell(0, 0), CString(L"From - ID"));
    EXPECT_EQ(Cell(0, 1), CString(L"To - ID"));
    EXPECT_EQ(Cell(0, 4), CString(L"\u0394N"));
    EXPECT_TRUE(Enabled(CTransformControlRTSDlg::IDC_ADD));
    // With no pairs there is nothing to edit, delete, show or apply, so these five buttons must be
    // off and only Add is left.
    for (UINT id : {CTransformControlRTSDlg::IDC_EDIT, CTransformControlRTSDlg::IDC_DELETE,
                    CTransformControlRTSDlg::IDC_DELETE_ALL, CTransformControlRTSDlg::IDC_PARAMETERS,
                    CTransformControlRTSDlg::IDC_APPLY})
        EXPECT_FALSE(Enabled(id)) << id;
}

// The residuals equal those of Eigen's rigid fit of the same pairs (the
// scale switch is off by default), shown in the project's coordinate order
// and length unit.
TEST_F(TransformControlRTSDlgTest, ResidualsMatchAnIndependentFitInTheProjectsOrderAndUnit)
{
    StoreThreePairs();
    KeepThreePairs();
    // Eigen: the plan fit; the vertical part is the mean height difference.
    Eigen::Matrix2Xd src(2, 3), dst(2, 3);
    double dz = 0.0;
    // The height differences are 100.00, 100.05 and 99.98, so dz is 100.01. The height residuals
    // then come to 0.01, -0.04 and 0.03 m for the three pairs.
    for (int i = 0; i < 3; ++i) {
        const CCtrlPnt* p = Loc().m_RtsControl.GetAt(i);
        src.col(i) << p->Source_X, p->Source_Y;
        dst.col(i) << p->Local_X, p->Local_Y;
        dz += (p->Local_Z - p->Source_Z) / 3.0;
    }
    // The last argument switches scaling off, to match the dialog's default. The result is a 3 by
    // 3 matrix that holds the turn and the shift together.
    const Eigen::Matrix3d fit = Eigen::umeyama(src, dst, false);

    struct Case {
        const char* name;
        int order;
        int unit;
        double perMetre;
    };
    const Case cases[] = {{"north first, metres", 1, 1, 1.0}, {"east first, feet", 2, 2, 1.0 / 0.3048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Order and unit are set before the dialog opens, because the grid is filled on opening.
        m_app.GetUtil()->SetCoordinateOrder(c.order);
        m_app.GetUtil()->SetUnitLen(c.unit);
        Open();
        ASSERT_EQ(Dlg()->GetGrid().GetRowCount(), 4);
        for (int i = 0; i < 3; ++i) {
            const CCtrlPnt* p = Loc().m_RtsControl.GetAt(i);
            // The third coordinate of 1 makes the matrix product add the shift as well as turn the
            // point.
            const Eigen::Vector3d moved = fit * Eigen::Vector3d(p->Source_X, p->Source_Y, 1.0);
            // Fitted minus stored, in the fixed order north, east, height. In feet, 0.03 m is
            // expected as about 0.0984.
            const double residual[3] = {(moved.y() - p->Local_Y) * c.perMetre, (moved.x() - p->Local_X) * c.perMetre,
                                        (p->Source_Z + dz - p->Local_Z) * c.perMetre};
            // Position 0 is north in order 1, east in order 2.
            const int first = c.order == 1 ? 0 : 1;
            const double shown[3] = {residual[first], residual[1 - first], residual[2]};
            EXPECT_EQ(Cell(i + 1, 0), p->SourceID);
            EXPECT_EQ(Cell(i + 1, 1), p->ID);
            EXPECT_EQ(Cell(i + 1, 2), CString(L"Yes"));
            // The cells are text, so they are read back as numbers. Rounding to three decimals can
            // be off by up to 0.0005, which the tolerance of 0.0006 lets through.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(std::wcstod(Cell(i + 1, 4 + k).GetString(), nullptr), shown[k], 0.0006) << i << k;
        }
        // The list is unchanged, so no question comes up. Without the Pump the old dialog would
        // still be there, and the next round would read cells in the previous order and unit.
        Dlg()->OnCancel();
        Pump();
    }
}

TEST_F(TransformControlRTSDlgTest, PairsArePickedOnTheMapAndACancelledPickChangesNothing)
{
    StoreThreePairs();
    CTransformControlRTSDlg& dlg = Open();
    dlg.OnAdd();
    ASSERT_EQ(dlg.GetPage(), CTransformControlRTSDlg::PAGE_ADD);

    // The destination's Select: the dialog hides and the map picks.
    dlg.OnEditorItemTapped(reinterpret_cast<COptionTreeItem*>(dlg.GetItems().destination.pick));
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(m_frame->selectMode, 2);
    EXPECT_EQ(m_frame->prompt, CString(L"Pick the Destination point"));
    m_frame->Tap(P(L"D1"));
    EXPECT_EQ(m_frame->selectMode, 1);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.GetEditedPair().ID, CString(L"D1"));
    EXPECT_EQ(dlg.GetItems().destination.id->GetEditText(), CString(L"D1"));

    // A cancelled pick of the source leaves the pair as it was.
    dlg.OnEditorItemTapped(reinterpret_cast<COptionTreeItem*>(dlg.GetItems().source.pick));
    // The cancel is handed straight to the static handler with a null point instead of going
    // through the frame's receiver.
    CTransformControlRTSDlg::OnPointPicked(CVLBaseMainFrame::kPointPickCancelled, nullptr);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.GetEditedPair().SourceID.IsEmpty());
    EXPECT_EQ(dlg.GetEditedPair().ID, CString(L"D1"));

    dlg.OnEditorItemTapped(reinterpret_cast<COptionTreeItem*>(dlg.GetItems().source.pick));
    m_frame->Tap(P(L"S1"));
    // On the add page OK takes the pair into the working list and goes back to the list; it does
    // not end the dialog.
    dlg.OnOK();
    ASSERT_EQ(dlg.GetPage(), CTransformControlRTSDlg::PAGE_LIST);
    ASSERT_EQ(dlg.GetWorkingList().GetCount(), 1);
    const CCtrlPnt* pair = dlg.GetWorkingList().GetAt(0);
    EXPECT_EQ(pair->Kind, CCtrlPnt::KIND_GRID);
    EXPECT_EQ(pair->SourceID, CString(L"S1"));
    // 5000 is the easting of D1 and 10, on the next line, the height of S1, so a swap of the two
    // points or of the axes would show up here.
    EXPECT_DOUBLE_EQ(pair->Local_X, 5000.0);
    EXPECT_DOUBLE_EQ(pair->Source_Z, 10.0);
    EXPECT_EQ(Cell(1, 0), CString(L"S1"));
    EXPECT_TRUE(dlg.IsListChanged());
    // The localisation has nothing until OK on the list.
    EXPECT_EQ(Loc().m_RtsControl.GetCount(), 0);
}

TEST_F(TransformControlRTSDlgTest, AddingWithoutAnIdNamesTheMissingPointDestinationFirst)
{
    StoreThreePairs();
    struct Case {
        const char* name;
        const wchar_t* destination;
        const wchar_t* source;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"both missing", nullptr, nullptr, L"Pick the Destination point first."},
        {"source missing", L"D1", nullptr, L"Pick the Source point first."},
        {"destination missing", nullptr, L"S1", L"Pick the Destination point first."},
    };
    CTransformControlRTSDlg& dlg = Open();
    // All rows share one dialog, so this also checks that OnAdd starts from an empty pair. If the
    // D1 picked in the second row survived, the third row would have both ids and OK would add the
    // pair.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown prompts pile up, so they are cleared each round for the message to be the only
        // one, at index 0.
        CPrompt::ResetTestHook();
        dlg.OnAdd();
        if (c.destination) {
            dlg.OnEditorItemTapped(reinterpret_cast<COptionTreeItem*>(dlg.GetItems().destination.pick));
            m_frame->Tap(P(c.destination));
        }
        if (c.source) {
            dlg.OnEditorItemTapped(reinterpret_cast<COptionTreeItem*>(dlg.GetItems().source.pick));
            m_frame->Tap(P(c.source));
        }
        dlg.OnOK();
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(c.message));
        EXPECT_EQ(dlg.GetPage(), CTransformControlRTSDlg::PAGE_ADD);
        EXPECT_EQ(dlg.GetWorkingList().GetCount(), 0);
        // Leaving the changed editor asks first.
        CPrompt::ScriptAnswer(1);
        dlg.OnCancel();
        EXPECT_EQ(dlg.GetPage(), CTransformControlRTSDlg::PAGE_LIST);
    }
}

TEST_F(TransformControlRTSDlgTest, DeleteKeepsTheLastFitAndDeleteAllResetsItWithoutAQuestionOnCancel)
{
    StoreThreePairs();
    Keep(Pair(P(L"S1"), P(L"D1")));
    Keep(Pair(P(L"S2"), P(L"D2")));
    CTransformControlRTSDlg& dlg = Open();
    // A copy, because the deletions below change the dialog's own similarity.
    const CTransSimilarity fitted = dlg.GetWorkingSimilarity();
    ASSERT_NE(fitted.TransX, 0.0);

    // Delete the last pair but one, then the last: the one-pair fit stays.
    dlg.OnGridClick(2);
    // Delete needs a chosen row. Row 2 is the second pair, S2 to D2, because the header is row 0.
    EXPECT_TRUE(Enabled(CTransformControlRTSDlg::IDC_DELETE));
    CPrompt::ScriptAnswer(1);
    dlg.OnDelete();
    EXPECT_EQ(CPrompt::Shown().back().message,
              CString(L"Please confirm that the selected control pair is to be deleted?"));
    ASSERT_EQ(dlg.GetWorkingList().GetCount(), 1);
    // The fit after the first deletion, kept by value. Removing the last pair leaves nothing to
    // solve from, so these values must still be there afterwards.
    const CTransSimilarity onePair = dlg.GetWorkingSimilarity();
    dlg.OnGridClick(1);
    CPrompt::ScriptAnswer(1);
    dlg.OnDelete();
    EXPECT_EQ(dlg.GetWorkingList().GetCount(), 0);
    EXPECT_EQ(dlg.GetWorkingSimilarity().TransX, onePair.TransX);
    EXPECT_EQ(dlg.GetWorkingSimilarity().Rotation, onePair.Rotation);
    EXPECT_FALSE(Enabled(CTransformControlRTSDlg::IDC_PARAMETERS));
    dlg.OnCancel();   // the list changed: asks, and stays unless confirmed
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Discard the changes?"));
    // Events are processed before the count is read; otherwise a close message still waiting in
    // the queue would go unnoticed.
    Pump();
    EXPECT_EQ(m_frame->closes, 0);
    CPrompt::ScriptAnswer(1);
    dlg.OnCancel();
    // The owner closes the dialog during this call, so dlg must not be used after it.
    Pump();
    EXPECT_EQ(m_frame->closes, 1);

    // Reopened: Delete all resets to the identity and is no change to ask about.
    CTransformControlRTSDlg& again = Open();
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);
    again.OnDeleteAll();
    EXPECT_EQ(again.GetWorkingList().GetCount(), 0);
    EXPECT_EQ(again.GetWorkingSimilarity().TransX, 0.0);
    EXPECT_EQ(again.GetWorkingSimilarity().Rotation, 0.0);
    EXPECT_EQ(again.GetWorkingSimilarity().Scale, 1.0);
    EXPECT_EQ(again.GetGrid().GetRowCount(), 1);
    again.OnCancel();
    // The one prompt is the question Delete all asked, so Cancel added none.
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
    Pump();
    EXPECT_EQ(m_frame->closes, 2);
    EXPECT_EQ(Dlg(), nullptr);
    // Cancel keeps the localisation's pairs; the menu resumes.
    EXPECT_EQ(Loc().m_RtsControl.GetCount(), 2);
    // One entry for each of the two closes. Both dialogs were opened without an opener, so the
    // command that follows is 2589 each time, not the 1573 sent when there is one.
    EXPECT_EQ(m_coords.suspended, (std::vector<int>{0, 0}));
    EXPECT_EQ(m_frame->commands, (std::vector<UINT>{2589, 2589}));
}

TEST_F(TransformControlRTSDlgTest, PointsMovedMoreThanOneCentimetreAreListedOnOpening)
{
    struct Case {
        const char* name;
        double shift;
        bool listed;
    };
    const Case cases[] = {{"exactly 0.01 m", 0.01, false}, {"0.0101 m", 0.0101, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only this round's pair may be in the list, or the pair of the round before could be
        // named as well.
        Loc().m_RtsControl.DeleteAllListItems();
        CPrompt::ResetTestHook();
        ASSERT_EQ(Store(L"A", 100.0, 200.0, 0.0), 1);
        ASSERT_EQ(Store(L"B", 300.0, 400.0, 0.0), 1);
        CCtrlPnt pair = Pair(P(L"A"), P(L"B"));
        // The pair remembers B at 299.99 in the first round and at 299.9899 in the second, while B
        // is stored at 300. The limit itself is still accepted; only a larger move is listed.
        pair.Local_X -= c.shift;     // B "was" here when picked
        pair.SourceID = L"GONE";     // an id no longer stored is not listed
        Keep(pair);
        Open();
        if (c.listed) {
            ASSERT_EQ(CPrompt::Shown().size(), 1u);
            EXPECT_EQ(CPrompt::Shown()[0].message,
                      CString(L"These points were moved after they were picked for a pair: B"));
        } else {
            EXPECT_TRUE(CPrompt::Shown().empty());
        }
        // Closed directly through the workflow, without a message or a Pump. The check runs on
        // opening, so the next round needs a new dialog.
        Flows().OnRtsDialogClosed();
    }
}

// ---- The parameter page --------------------------------------------------------------------

TEST_F(TransformControlRTSDlgTest, ParameterPageListsFiveValuesAndItsScaleSwitchSolvesAtOnce)
{
    StoreThreePairs();
    KeepThreePairs();
    CTransformControlRTSDlg& dlg = Open();
    ASSERT_EQ(dlg.GetWorkingSimilarity().CalculateScale, 0);
    const double rigidScale = dlg.GetWorkingSimilarity().Scale;
    EXPECT_EQ(rigidScale, 1.0);

    // Switching the scale on solves it at once; the page is then cancelled
    // and the solve stays.
    std::vector<std::wstring> labels, values;
    double scaleInPage = 0.0;
    // The script is queued first because OnParameters doesn't return until the page is closed. The
    // lambda runs inside that call, so the locals it captures by reference are still alive.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            auto* page = dynamic_cast<CTransformSettingsRTSDlg*>(w);
                            ASSERT_NE(page, nullptr);
                            const auto& items = page->GetItems();
                            for (COptionTreeItemEdit* e : items.values) {
                                labels.emplace_back(e->GetLabelText().GetString());
                                values.emplace_back(e->GetEditText().GetString());
                            }
                            page->OnTreeItemTapped(items.solveScale);
                            items.solveScale->SetCheck(TRUE);
                            items.solveScale->CommitChanges();
                            // Read while the page is still open, which shows that the switch
                            // itself solves and doesn't wait for OK.
                            scaleInPage = dlg.GetWorkingSimilarity().Scale;
                        })
                        .Press(IDCANCEL));
    // Also queued in advance, since the question comes up inside OnParameters when the page is
    // cancelled.
    CPrompt::ScriptAnswer(1);   // discard the changes
    dlg.OnParameters();
    const std::vector<std::wstring> expectedLabels = {L"Shift N", L"Shift E", L"Shift elevation", L"Rotation",
                                                      L"Scale"};
    EXPECT_EQ(labels, expectedLabels);
    ASSERT_EQ(values.size(), 5u);
    // The values were collected before the switch was tapped, so this is still the rigid scale,
    // shown with ten decimals.
    EXPECT_EQ(values[4], L"1.0000000000");
    // S1 to S3 is 150 m but D1 to D3 only about 149.97 m, while the other side from S1 keeps its
    // 100 m almost exactly. A solved scale therefore can't stay at 1.
    EXPECT_NE(scaleInPage, 1.0);
    EXPECT_EQ(dlg.GetWorkingSimilarity().CalculateScale, 1);
    EXPECT_EQ(dlg.GetWorkingSimilarity().Scale, scaleInPage);

    // OK writes the shown values back at display precision.
    const CTransSimilarity solved = dlg.GetWorkingSimilarity();
    AnswerNextModal(IDOK);
    dlg.OnParameters();
    const CTransSimilarity& s = dlg.GetWorkingSimilarity();
    // Half a unit in the third decimal is the most that rounding can change. The next line checks
    // that the stored value really is a whole number of millimetres.
    EXPECT_NEAR(s.TransX, solved.TransX, 0.0005);
    EXPECT_EQ(s.TransX, std::round(s.TransX * 1000.0) / 1000.0);
    EXPECT_EQ(s.Scale, std::round(solved.Scale * 1e10) / 1e10);
    EXPECT_NEAR(s.Rotation, solved.Rotation, 1e-8);
}

TEST_F(TransformControlRTSDlgTest, ScaleSwitchWithoutPairsKeepsTheShownValues)
{
    // Set before opening, because the dialog works on its own copy. Both values fit the page's
    // decimals exactly, so they can go through its text and still compare equal after OK.
    Loc().m_RtsSimilarity.TransX = 12.345;
    Loc().m_RtsSimilarity.Scale = 1.5;
    CTransformControlRTSDlg& dlg = Open();
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) {
                            auto* page = static_cast<CTransformSettingsRTSDlg*>(w);
                            page->GetItems().solveScale->SetCheck(TRUE);
                            page->GetItems().solveScale->CommitChanges();
                        })
                        .Press(IDOK));
    // Called directly, since the button for it is off while the list is empty.
    dlg.OnParameters();
    EXPECT_EQ(dlg.GetWorkingSimilarity().TransX, 12.345);
    EXPECT_EQ(dlg.GetWorkingSimilarity().Scale, 1.5);
    EXPECT_EQ(dlg.GetWorkingSimilarity().CalculateScale, 1);
}

// ---- Ending and the owner -------------------------------------------------------------------

TEST_F(TransformControlRTSDlgTest, OkStoresThePairsWritesTheFileAndTheOwnerReopensTheOpener)
{
    StoreThreePairs();
    // Never created as a window; the test uses only its address, to see which opener the dialog
    // and the workflow remember.
    CGridCtrl opener;
    CTransformControlRTSDlg& dlg = Open(&opener);
    // A second opening shows the same dialog.
    Flows().ShowRtsDialog(&opener);
    EXPECT_EQ(Dlg(), &dlg);
    EXPECT_EQ(dlg.GetOpener(), &opener);
    dlg.OnAdd();
    dlg.OnEditorItemTapped(reinterpret_cast<COptionTreeItem*>(dlg.GetItems().destination.pick));
    m_frame->Tap(P(L"D1"));
    dlg.OnEditorItemTapped(reinterpret_cast<COptionTreeItem*>(dlg.GetItems().source.pick));
    m_frame->Tap(P(L"S1"));
    // The first OK accepts the pair on the add page, the second ends the dialog from the list.
    dlg.OnOK();
    dlg.OnOK();
    Pump();
    EXPECT_EQ(Dlg(), nullptr);
    ASSERT_EQ(Loc().m_RtsControl.GetCount(), 1);
    EXPECT_EQ(Loc().m_RtsControl.GetAt(0)->ID, CString(L"D1"));
    // With a single pair the shift is the plain difference: easting 5000 of D1 less 1000 of S1.
    EXPECT_DOUBLE_EQ(Loc().m_RtsSimilarity.TransX, 4000.0);
    const std::string loc = vl::test::ReadHostFile(vl::test::HostPath(kMatchLoc));
    EXPECT_NE(loc.find("Rotate_Translate_Scale"), std::string::npos);
    EXPECT_EQ(m_coords.cleared, 1);
    // With an opener the point database comes back.
    EXPECT_EQ(m_frame->commands, std::vector<UINT>{1573});
    // The workflow must forget the opener once it has been served, or a later close would find it
    // again.
    EXPECT_EQ(Flows().m_RtsOpener, nullptr);
}

TEST_F(TransformControlRTSDlgTest, AFailedSaveNamesTheFileAndKeepsThePairs)
{
    StoreThreePairs();
    // A folder where the file should be: the save fails.
    std::filesystem::create_directories(vl::test::HostPath(kMatchLoc));
    Keep(Pair(P(L"S1"), P(L"D1")));
    CTransformControlRTSDlg& dlg = Open();
    // The list is unchanged here, yet OK still writes the file, so the failure is met without
    // editing a pair.
    dlg.OnOK();
    Pump();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"Job1.loc"), -1);
    EXPECT_EQ(Loc().m_RtsControl.GetCount(), 1);
}

TEST_F(TransformControlRTSDlgTest, APickThatEndsAfterTheCloseDoesNothing)
{
    StoreThreePairs();
    CTransformControlRTSDlg& dlg = Open();
    dlg.OnAdd();
    dlg.OnEditorItemTapped(reinterpret_cast<COptionTreeItem*>(dlg.GetItems().destination.pick));
    // The owner closes the dialog while the map pick is still waiting, so the pick has lost its
    // target.
    Flows().OnRtsDialogClosed();
    EXPECT_EQ(Dlg(), nullptr);
    // The frame still hands the pick on; nobody is there to take it.
    CTransformControlRTSDlg::OnPointPicked(CVLBaseMainFrame::kPointPicked, P(L"D1"));
    EXPECT_EQ(m_frame->selectMode, 1);
}

// ---- Apply to points -------------------------------------------------------------------------

TEST_F(TransformControlRTSDlgTest, ApplyMovesTheChosenPointsAndEndsWithoutStoringThePairs)
{
    StoreThreePairs();
    Keep(Pair(P(L"S1"), P(L"D1")));
    struct Case {
        const char* name;
        bool choose;
        const wchar_t* range;
        bool moved;
    };
    // The selection dialog cancelled, given an empty range, naming S3.
    const Case cases[] = {{"cancelled", false, L"", false}, {"empty range", true, L"", false}, {"S3", true, L"S3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pnt before = P(L"S3")->getPnt();
        CTransformControlRTSDlg& dlg = Open();
        CCtrlPnt second = Pair(P(L"S2"), P(L"D2"));
        // Added to the dialog's working list only, behind the page's back; SetPage then shows the
        // list page again with both pairs. The localisation still has one pair, which tells the
        // two lists apart at the end.
        dlg.GetWorkingList().AddCopy(&second, CCtrlPnt::KIND_GRID);
        dlg.SetPage(CTransformControlRTSDlg::PAGE_LIST);
        EXPECT_TRUE(Enabled(CTransformControlRTSDlg::IDC_APPLY));
        // Copied before applying, because the dialog is gone by the time the expected position is
        // worked out.
        const CTransSimilarity similarity = dlg.GetWorkingSimilarity();
        if (c.choose)
            AnswerNextModal(ModalScript()
                                .Check(CTransformSelectDlg::IDC_RANGE_CHECK)
                                .SetText(CTransformSelectDlg::IDC_RANGE, c.range)
                                .Press(IDOK));
        else
            AnswerNextModal(IDCANCEL);
        // The frame serves all three rows, so the count is compared with its value just before.
        // Even a cancelled selection ends the dialog, which makes it one more in each row.
        const int closes = m_frame->closes;
        dlg.OnApplyToPoints();
        Pump();
        EXPECT_EQ(m_frame->closes, closes + 1);
        EXPECT_EQ(Dlg(), nullptr);
        const Pnt after = P(L"S3")->getPnt();
        // Starts from the old position; Apply changes the three variables in place. In the first
        // two rows it isn't called, so S3 is expected exactly where it was.
        double x = before.x, y = before.y, z = before.z;
        if (c.moved)
            similarity.Apply(x, y, z, nullptr);
        EXPECT_NEAR(after.x, x, 1e-9);
        EXPECT_NEAR(after.y, y, 1e-9);
        // The working pairs never reach the localisation; the menu's pages
        // are emptied and it is no longer held.
        EXPECT_EQ(Loc().m_RtsControl.GetCount(), 1);
        EXPECT_EQ(m_coords.suspended.back(), 0);
    }
}

} // namespace
