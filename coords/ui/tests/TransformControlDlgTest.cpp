// The GNSS control-point page of the localisation over a project in UTM
// zone 11 with points: adding pairs and the questions that guard them, map
// picks of both sides, the two GNSS entry modes, the offer of a near project
// point for a measured position, a project in feet, Cancel after changes,
// the residuals against an independent fit, a converter that stays busy,
// and the owner's opening, closing and late picks.
#include "../../../points/tests/RawReplayTestSupport.h"
#include "../../../totalstation/tests/PointsTestInstruments.h"

#include "CoordsServices.h"
#include "DictionaryTestSupport.h"
#include "Encoding.h"
#include "G2.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "Transform.h"
#include "TransformControlDlg.h"
#include "TransformControlRows.h"
#include "../../tests/TreeItemCommit.h"
#include "../../../setup/tests/LentTraverseCtrl.h"
#include "TransformWorkflows.h"
#include "UiTestHooks.h"
#include "VLBaseMainFrame.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kCtlFolder[] = L"\\VL Projects\\Job1\\";
constexpr wchar_t kCtlLoc[] = L"\\VL Projects\\Job1\\Job1.loc";
constexpr UINT kCtlPicked = 2382;
constexpr UINT kCtlPickCancelled = 2472;
constexpr int kCtlPickKindPoint = 2;
constexpr int kFeetUnit = 2;

class CtlCoordsServices : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"UTM83-11"; }
    void ResumeSuspendedMenu() override { ++resumed; }
    int resumed = 0;
};

// A main frame whose map hands out the pick receiver it is given.
class CtlPickFrame : public CVLBaseMainFrame {
public:
    void SetSelectMode(int mode, Object* receiver) override
    {
        selectMode = mode;
        pickReceiver = receiver;
    }
    int selectMode = 1;
    Object* pickReceiver = nullptr;
};

// GNSS positions around 34.2 N 116.4 W and the local points they tie to.
struct CtlPair {
    const wchar_t* id;
    double lat, lon, height;
};
const CtlPair kCtlPairs[] = {
    {L"C1", 34.2000, -116.4000, 1200.0},
    {L"C2", 34.2040, -116.4010, 1210.0},
    {L"C3", 34.2030, -116.3950, 1195.0},
    {L"C4", 34.1990, -116.3960, 1205.0},
};

class TransformControlDlgTest : public RawReplayTest {
public:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        RawReplayTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::remove(vl::test::HostPath(kCtlLoc));
        m_app.CreateSurveyUtility();
        m_doc.m_pPoints = m_points.get();
        m_app.SetProject(&m_doc, kCtlFolder);
        vl::test::InstallDictionaries(m_app.GetExeDir().GetString());
        CGPSPosition* p = Converter();
        ASSERT_EQ(p->OpenCoordSysDictionaries(0), 1);
        CString message;
        ASSERT_TRUE(p->SetCoordinateSystem(L"UTM83-11", 0, L"", &message)) << vl::enc::ToUtf8(message.GetString());
        m_frame = new CtlPickFrame;
        m_frame->Create(nullptr, L"frame");
        m_savedMain = m_app.m_pMainWnd;
        m_app.m_pMainWnd = m_frame;
        CPrompt::ResetTestHook();
        Loc().Reset(0, 0);
        Loc().SetMethod(CTransform::METHOD_SIMILARITY);
    }
    void TearDown() override
    {
        Flows().OnControlDialogClosed();
        m_app.m_pMainWnd = m_savedMain;
        if (m_frame)
            m_frame->DestroyWindow();
        CPrompt::ResetTestHook();
        m_app.GetUtil()->SetUnitLen(1);
        m_app.SetProject(nullptr, L"");
        RawReplayTest::TearDown();
    }
    CTransform& Loc() { return *m_app.GetTransform(); }
    CTransformWorkflows& Flows() { return CTransformWorkflows::Of(Loc()); }
    CGPSPosition* Converter() { return m_app.GetG2()->GetPosition(); }
    CTransformControlDlg* Open()
    {
        Flows().ShowControlDialog();
        vl::ui::test::ProcessEvents();
        return Flows().m_ControlDlg;
    }
    void Grid(const CtlPair& p, double* n, double* e, double* z)
    {
        ASSERT_NE(Converter()->GeodeticToGrid(p.lat, p.lon, p.height, n, e, z), CGPSPosition::FAILED);
    }
    // The job's pairs: each local point is the GNSS grid position turned by
    // 0.5 degrees about C1, scaled by 1.0001, shifted and disturbed by a few
    // millimetres, so that the residuals are not zero.
    void AddJobPairs(int count)
    {
        double n0 = 0, e0 = 0, z0 = 0;
        Grid(kCtlPairs[0], &n0, &e0, &z0);
        const double turn = 0.5 * 3.14159265358979 / 180.0, k = 1.0001;
        const double noise[4][3] = {{0.004, -0.003, 0.002}, {-0.002, 0.005, -0.004}, {0.003, 0.001, 0.003}, {-0.005, -0.002, -0.001}};
        for (int i = 0; i < count; ++i) {
            double n = 0, e = 0, z = 0;
            Grid(kCtlPairs[i], &n, &e, &z);
            const double de = e - e0, dn = n - n0;
            CCtrlPnt pair;
            pair.ID = kCtlPairs[i].id;
            pair.Source_Y = kCtlPairs[i].lat;
            pair.Source_X = kCtlPairs[i].lon;
            pair.Source_Z = kCtlPairs[i].height;
            pair.Local_X = 5000.0 + k * (de * std::cos(turn) - dn * std::sin(turn)) + noise[i][0];
            pair.Local_Y = 8000.0 + k * (de * std::sin(turn) + dn * std::cos(turn)) + noise[i][1];
            pair.Local_Z = z - 30.0 + noise[i][2];
            Loc().m_Control.AddCopy(&pair, CCtrlPnt::KIND_GEODETIC);
        }
    }

    static void Type(COptionTreeItemEdit* edit, LPCTSTR text) { CommitTreeText(edit, text); }
    static void Choose(COptionTreeItemComboBox* combo, long data) { CommitTreeEntry(combo, data); }
    // Ends the frame's pick as the map would.
    void EndPick(UINT code, CgPoint* point)
    {
        ASSERT_NE(m_frame->pickReceiver, nullptr);
        m_frame->pickReceiver->Notify(static_cast<int>(code), point, nullptr, kCtlPickKindPoint);
        vl::ui::test::ProcessEvents();
    }
    CString LatText(double degrees) { return m_app.GetUtil()->FormatAngle(degrees, 0, 6, 9, -1); }
    CString LonText(double degrees) { return m_app.GetUtil()->FormatAngle(degrees, 0, 6, 10, -1); }
    static bool Asked(UINT text)
    {
        for (const CPrompt::Record& r : CPrompt::Shown())
            if (r.message == CString(CLoadStr(text)))
                return true;
        return false;
    }

    CPointsTestDoc m_doc;
    CPointsTestInstruments m_instruments{m_app, &m_doc};
    CtlCoordsServices m_coords;
    ScopedServices<CCoordsServices> m_installedCoords{&m_coords};
    CtlPickFrame* m_frame = nullptr;
    CWnd* m_savedMain = nullptr;
};

// With no pairs the grid holds its header alone and Edit and Delete are
// off; OK writes the empty list and the close asks the owner, which resumes
// the menu.
TEST_F(TransformControlDlgTest, AnEmptyListCommitsAndCloses)
{
    CTransformControlDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(CTransformControlDlg::Current(), dlg);
    EXPECT_EQ(dlg->GetGrid().GetRowCount(), 1);
    EXPECT_TRUE(dlg->GetGrid().IsEmptyHintShown());
    EXPECT_TRUE(dlg->GetButton(CTransformControlDlg::IDC_ADD).IsWindowEnabled());
    EXPECT_FALSE(dlg->GetButton(CTransformControlDlg::IDC_EDIT).IsWindowEnabled());
    EXPECT_FALSE(dlg->GetButton(CTransformControlDlg::IDC_DELETE).IsWindowEnabled());
    // A second show reuses the page.
    EXPECT_EQ(Open(), dlg);
    dlg->OnOK();
    EXPECT_TRUE(std::filesystem::exists(vl::test::HostPath(kCtlLoc)));
    EXPECT_EQ(Loc().m_Control.GetCount(), 0);
    Flows().OnControlDialogClosed();
    EXPECT_EQ(Flows().m_ControlDlg, nullptr);
    EXPECT_EQ(CTransformControlDlg::Current(), nullptr);
    EXPECT_EQ(m_coords.resumed, 1);
}

// A localisation file that cannot be written is told with its name; the
// localisation keeps the committed pairs.
TEST_F(TransformControlDlgTest, AFailedSaveIsToldWithTheFileName)
{
    AddJobPairs(2);
    std::filesystem::create_directories(vl::test::HostPath(kCtlLoc));   // a folder where the file goes
    CTransformControlDlg* dlg = Open();
    dlg->OnGridClick(1);
    CPrompt::ScriptAnswer(1);
    dlg->OnDelete();
    dlg->OnOK();
    std::filesystem::remove_all(vl::test::HostPath(kCtlLoc));
    CString expected;
    expected.Format(CString(CLoadStr(74000)).GetString(), (LPCTSTR)CTransform::JobLocFileName());
    bool told = false;
    for (const CPrompt::Record& r : CPrompt::Shown())
        told = told || r.message == expected;
    EXPECT_TRUE(told) << "not told: " << CStringA(expected).GetString();
    EXPECT_EQ(Loc().m_Control.GetCount(), 1);
}

// The add page's questions: all-zero local coordinates ask 16788, a zero
// latitude and longitude ask 16789; the pair is added only when every
// question asked took the first choice. A zero latitude with a longitude
// is a position and asks nothing.
TEST_F(TransformControlDlgTest, AddAsksAboutMissingSidesAndTakesThePairOnlyWhenAllAgree)
{
    struct Row {
        const char* name;
        const wchar_t* north;
        double lat, lon;
        std::vector<int> answers;
        std::vector<UINT> asked;
        bool added;
    } rows[] = {
        {"both missing, first refused", L"0", 0.0, 0.0, {0, 1}, {16788, 16789}, false},
        {"both missing, second refused", L"0", 0.0, 0.0, {1, 0}, {16788, 16789}, false},
        {"both missing, both taken", L"0", 0.0, 0.0, {1, 1}, {16788, 16789}, true},
        {"local missing, refused", L"0", 34.2, -116.4, {0}, {16788}, false},
        {"position missing, taken", L"8000", 0.0, 0.0, {1}, {16789}, true},
        {"latitude 0, longitude given", L"8000", 0.0, -117.0, {}, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPrompt::ResetTestHook();
        CTransformControlDlg* dlg = Open();
        ASSERT_NE(dlg, nullptr);
        dlg->OnAdd();
        EXPECT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_ADD);
        const auto& it = dlg->GetItems();
        Type(it.pointId, L"P1");
        Type(it.local[0], row.north);
        Type(it.latitude, LatText(row.lat));
        Type(it.longitude, LonText(row.lon));
        for (int answer : row.answers)
            CPrompt::ScriptAnswer(answer);
        dlg->OnOK();
        std::vector<UINT> asked;
        for (const CPrompt::Record& r : CPrompt::Shown())
            for (UINT text : {16788u, 16789u})
                if (r.message == CString(CLoadStr(text)))
                    asked.push_back(text);
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(dlg->GetWorkingList().GetCount(), row.added ? 1 : 0);
        EXPECT_EQ(dlg->GetPage(), row.added ? CTransformControlDlg::PAGE_LIST : CTransformControlDlg::PAGE_ADD);
        if (row.added) {
            const CCtrlPnt* pair = dlg->GetWorkingList().GetAt(0);
            EXPECT_EQ(pair->Kind, CCtrlPnt::KIND_GEODETIC);
            EXPECT_EQ(pair->ID, CString(L"P1"));
            EXPECT_EQ(dlg->IsListChanged(), 1);
        }
        Flows().OnControlDialogClosed();
    }
}

// Map picks: the local side takes the point's id, description and
// coordinates; the GNSS side takes a point's latitude, longitude and height
// and shows them converted; a point without them is refused with the
// message; a cancelled pick changes nothing. The page is hidden during the
// pick and shown again after it.
TEST_F(TransformControlDlgTest, MapPicksFillEitherSide)
{
    CgPoint* local = Add(L"L7", 8123.456, 5234.567, 101.25, L"fence");
    CgPoint* gnss = Add(L"G9", 3785000.0, 535000.0, 1170.0, L"gps");
    gnss->SetGeodetic(34.2, -116.4, 1200.0, 0, 0, 0);
    CgPoint* bare = Add(L"B1", 100.0, 200.0, 10.0, L"");
    struct Row {
        const char* name;
        int pickItem;   // 1 local, 2 GNSS
        UINT code;
        CgPoint* point;
        const wchar_t* id;
        double localN, lat;
        bool refused;
    } rows[] = {
        {"local pick", 1, kCtlPicked, local, L"L7", 8123.456, 0.0, false},
        {"GNSS pick", 2, kCtlPicked, gnss, L"", 0.0, 34.2, false},
        {"GNSS pick without latitude", 2, kCtlPicked, bare, L"", 0.0, 0.0, true},
        {"cancelled pick", 1, kCtlPickCancelled, nullptr, L"", 0.0, 0.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPrompt::ResetTestHook();
        CTransformControlDlg* dlg = Open();
        dlg->OnAdd();
        const auto& it = dlg->GetItems();
        dlg->OnTreeItemClicked(row.pickItem == 1 ? static_cast<COptionTreeItem*>(it.pickLocal)
                                                 : static_cast<COptionTreeItem*>(it.pickGnss));
        EXPECT_EQ(dlg->GetPickTarget(), row.pickItem);
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_EQ(m_frame->IsPickModeActive(), 1);
        EndPick(row.code, row.point);
        EXPECT_TRUE(dlg->IsWindowVisible());
        EXPECT_EQ(m_frame->IsPickModeActive(), 0);
        const CCtrlPnt& pair = dlg->GetEditedPair();
        EXPECT_EQ(pair.ID, CString(row.id));
        EXPECT_DOUBLE_EQ(pair.Local_Y, row.localN);
        EXPECT_DOUBLE_EQ(pair.Source_Y, row.lat);
        EXPECT_EQ(Asked(74400), row.refused);
        if (row.pickItem == 1 && row.point) {
            EXPECT_EQ(pair.Description, CString(L"fence"));
            EXPECT_DOUBLE_EQ(pair.Local_X, 5234.567);
            EXPECT_EQ(it.local[0]->GetEditText(), m_app.GetUtil()->FormatDistance(8123.456, DistanceFormat{0, 0, 0, -1}));
        }
        if (row.pickItem == 2 && !row.refused) {
            double n = 0, e = 0, z = 0;
            Grid(kCtlPairs[0], &n, &e, &z);
            EXPECT_EQ(it.gnssGrid[0]->GetEditText(), m_app.GetUtil()->FormatDistance(n, DistanceFormat{0, 1, 0, -1}));
        }
        Flows().OnControlDialogClosed();
    }
}

// The entry mode switch shows the other form already converted; grid
// coordinates typed in mode 1 give the latitude, longitude and height of the
// inverse conversion.
TEST_F(TransformControlDlgTest, GridEntryConvertsBackToLatitudeAndLongitude)
{
    CTransformControlDlg* dlg = Open();
    dlg->OnAdd();
    const auto& it = dlg->GetItems();
    Type(it.latitude, LatText(34.2));
    Type(it.longitude, LonText(-116.4));
    EXPECT_NEAR(dlg->GetEditedPair().Source_Y, 34.2, 1e-9);
    EXPECT_NEAR(dlg->GetEditedPair().Source_X, -116.4, 1e-9);
    Type(it.height, L"1200");
    Choose(it.entryMode, CTransformControlDlg::ENTRY_GRID);
    EXPECT_EQ(dlg->GetEntryMode(), CTransformControlDlg::ENTRY_GRID);
    EXPECT_TRUE(it.latitude->IsHidden());
    EXPECT_FALSE(it.gnssGrid[0]->IsHidden());
    double n = 0, e = 0, z = 0;
    Grid(kCtlPairs[0], &n, &e, &z);
    EXPECT_EQ(it.gnssGrid[1]->GetEditText(), m_app.GetUtil()->FormatDistance(e, DistanceFormat{0, 1, 0, -1}));
    // 100 m north of it in the grid, typed to a tenth of a millimetre: the
    // typed north is taken as typed, and the east and elevation not typed
    // keep their converted values, not the millimetres shown.
    CString typed;
    typed.Format(L"%.4f", n + 100.0);
    Type(it.gnssGrid[0], typed);
    double lat = 0, lon = 0, h = 0;
    ASSERT_NE(Converter()->GridToGeodetic(std::stod(typed.GetString()), e, z, &lat, &lon, &h), CGPSPosition::FAILED);
    EXPECT_NEAR(dlg->GetEditedPair().Source_Y, lat, 1e-9);
    EXPECT_NEAR(dlg->GetEditedPair().Source_X, lon, 1e-9);
    EXPECT_GT(dlg->GetEditedPair().Source_Y, 34.2);
    EXPECT_EQ(dlg->IsEditChanged(), 1);
}

// A measured position is offered the nearest project point within 10 units
// after the localisation step, only while the edited pair has no id, and
// never a point on the unlocalised position itself (the stored measurement).
TEST_F(TransformControlDlgTest, AMeasuredPositionOffersANearPointOnlyWithoutAnId)
{
    double n = 0, e = 0, z = 0;
    Grid(kCtlPairs[0], &n, &e, &z);
    struct Row {
        const char* name;
        double offsetN;        // where the project point lies from the measurement
        const wchar_t* editedId;
        bool offered;
    } rows[] = {
        {"9.9 away, no id", 9.9, L"", true},
        {"10.1 away", 10.1, L"", false},
        {"9.9 away, id given", 9.9, L"X1", false},
        {"on the measurement", 0.00005, L"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPrompt::ResetTestHook();
        ResetPoints();
        m_doc.m_pPoints = m_points.get();
        Add(L"M1", n + row.offsetN, e, z - 20.0, L"monument");
        CTransformControlDlg* dlg = Open();
        dlg->GetEditedPair().ID = row.editedId;
        CPrompt::ScriptAnswer(1);
        Flows().AddMeasuredControlPoint(34.2, -116.4, 1200.0);
        EXPECT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_ADD);
        CString question;
        question.Format(CString(CLoadStr(74401)).GetString(), L"M1");
        bool asked = false;
        for (const CPrompt::Record& r : CPrompt::Shown())
            asked = asked || r.message == question;
        EXPECT_EQ(asked, row.offered);
        const CCtrlPnt& pair = dlg->GetEditedPair();
        EXPECT_DOUBLE_EQ(pair.Source_Y, 34.2);
        EXPECT_DOUBLE_EQ(pair.Source_Z, 1200.0);
        if (row.offered) {
            EXPECT_EQ(pair.ID, CString(L"M1"));
            EXPECT_EQ(pair.Description, CString(L"monument"));
            EXPECT_NEAR(pair.Local_Y, n + row.offsetN, 1e-9);
        } else {
            EXPECT_EQ(pair.ID, CString(row.editedId));
        }
        Flows().OnControlDialogClosed();
    }
}

// A measurement arriving while the edit page is open replaces the GNSS side
// of the pair being edited and stays there; a measurement without a page
// switches a localisation without a method to the solved similarity.
TEST_F(TransformControlDlgTest, MeasurementsOnTheEditPageAndWithoutAMethod)
{
    Loc().SetMethod(CTransform::METHOD_NONE);
    Flows().AddMeasuredControlPoint(34.2, -116.4, 1200.0);
    ASSERT_NE(Flows().m_ControlDlg, nullptr);
    EXPECT_EQ(Loc().GetMethod(), CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(Loc().GetSimilarity().Calculate, 1);
    Flows().OnControlDialogClosed();

    AddJobPairs(2);
    CTransformControlDlg* dlg = Open();
    dlg->OnGridClick(2);
    ASSERT_NE(dlg->GetSelectedPair(), nullptr);
    dlg->OnEdit();
    ASSERT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_EDIT);
    Flows().AddMeasuredControlPoint(34.2041, -116.4011, 1211.0);
    EXPECT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_EDIT);
    EXPECT_EQ(dlg->GetEditedPair().ID, CString(L"C2"));
    EXPECT_DOUBLE_EQ(dlg->GetEditedPair().Source_Y, 34.2041);
    dlg->OnOK();
    EXPECT_DOUBLE_EQ(dlg->GetWorkingList().GetAt(1)->Source_Y, 34.2041);
    // Not committed until OK on the list.
    EXPECT_DOUBLE_EQ(Loc().m_Control.GetAt(1)->Source_Y, 34.2040);
}

// In a project in feet the local side is typed and shown in feet and
// stored in metres, and the residuals are shown in feet.
TEST_F(TransformControlDlgTest, AFootProjectStoresMetresAndShowsFeet)
{
    AddJobPairs(3);
    m_app.GetUtil()->SetUnitLen(kFeetUnit);
    CTransformControlDlg* dlg = Open();
    dlg->OnAdd();
    const auto& it = dlg->GetItems();
    Type(it.local[0], L"1000");
    EXPECT_NEAR(dlg->GetEditedPair().Local_Y, 304.8, 1e-9);
    EXPECT_EQ(it.local[0]->GetEditText(), m_app.GetUtil()->FormatDistance(1000.0, DistanceFormat{0, 0, 0, -1}));
    dlg->OnCancel();   // asks: the page changed
    const std::vector<CTransformControlRow> rows =
        ComputeControlRows(Loc(), dlg->GetWorkingSimilarity(), dlg->GetWorkingList(), nullptr);
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].haveResiduals, 1);
    EXPECT_EQ(dlg->GetGrid().GetItemText(1, 3),
              m_app.GetUtil()->FormatDistance(rows[0].dNorth, DistanceFormat{0, 0, 0, -1}));
    // The local northing in feet.
    EXPECT_EQ(dlg->GetGrid().GetItemText(1, 6),
              m_app.GetUtil()->FormatDistance(Loc().m_Control.GetAt(0)->Local_Y / 0.3048, DistanceFormat{0, 0, 0, -1}));
}

// Cancel on the list after a deletion asks 35635; the second choice keeps
// the page with the deletion, the first closes without writing. Opening
// again drops unsaved changes without a question.
TEST_F(TransformControlDlgTest, CancelAfterADeletionAsksAndReopeningDropsEdits)
{
    AddJobPairs(3);
    CTransformControlDlg* dlg = Open();
    dlg->OnGridClick(1);
    CPrompt::ScriptAnswer(1);   // delete
    dlg->OnDelete();
    EXPECT_EQ(dlg->GetWorkingList().GetCount(), 2);
    EXPECT_EQ(dlg->GetGrid().GetRowCount(), 3);
    EXPECT_EQ(dlg->GetSelectedPair(), nullptr);
    CPrompt::ScriptAnswer(0);   // keep the page
    dlg->OnCancel();
    EXPECT_TRUE(Asked(35635));
    EXPECT_EQ(Flows().m_ControlDlg, dlg);
    EXPECT_EQ(dlg->GetWorkingList().GetCount(), 2);
    // Opening again takes the localisation's three pairs.
    CPrompt::ResetTestHook();
    EXPECT_EQ(Open(), dlg);
    EXPECT_EQ(dlg->GetWorkingList().GetCount(), 3);
    EXPECT_EQ(dlg->IsListChanged(), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(Loc().m_Control.GetCount(), 3);
}

// Deleting every pair keeps the working similarity as it was (the solve
// does nothing for an empty list); OK writes them with the empty list.
TEST_F(TransformControlDlgTest, DeletingTheLastPairKeepsTheParameters)
{
    AddJobPairs(1);
    CTransformControlDlg* dlg = Open();
    const CTransSimilarity solved = dlg->GetWorkingSimilarity();
    dlg->OnGridClick(1);
    CPrompt::ScriptAnswer(1);
    dlg->OnDelete();
    EXPECT_EQ(dlg->GetWorkingList().GetCount(), 0);
    EXPECT_DOUBLE_EQ(dlg->GetWorkingSimilarity().TransX, solved.TransX);
    EXPECT_DOUBLE_EQ(dlg->GetWorkingSimilarity().TransY, solved.TransY);
    dlg->OnOK();
    EXPECT_EQ(Loc().m_Control.GetCount(), 0);
    EXPECT_DOUBLE_EQ(Loc().GetSimilarity().TransX, solved.TransX);
}

// The residuals of the list equal those of an independent least-squares
// similarity (Eigen's umeyama with scale) of the same pairs, horizontally,
// and a mean shift vertically, to 0.1 mm; OK commits the solved similarity.
TEST_F(TransformControlDlgTest, ResidualsEqualAnIndependentFit)
{
    AddJobPairs(4);
    CTransformControlDlg* dlg = Open();
    const std::vector<CTransformControlRow> rows =
        ComputeControlRows(Loc(), dlg->GetWorkingSimilarity(), dlg->GetWorkingList(), nullptr);
    ASSERT_EQ(rows.size(), 4u);
    Eigen::Matrix<double, 2, 4> src, dst;
    double sumDz = 0.0;
    std::vector<double> gridZ(4);
    for (int i = 0; i < 4; ++i) {
        double n = 0, e = 0, z = 0;
        Grid(kCtlPairs[i], &n, &e, &z);
        const CCtrlPnt* pair = Loc().m_Control.GetAt(i);
        src.col(i) << e, n;
        dst.col(i) << pair->Local_X, pair->Local_Y;
        gridZ[static_cast<size_t>(i)] = z;
        sumDz += pair->Local_Z - z;
    }
    const Eigen::Matrix3d fit = Eigen::umeyama(src, dst, true);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Eigen::Vector3d moved = fit * Eigen::Vector3d(src(0, i), src(1, i), 1.0);
        const CCtrlPnt* pair = Loc().m_Control.GetAt(i);
        ASSERT_EQ(rows[static_cast<size_t>(i)].haveResiduals, 1);
        EXPECT_NEAR(rows[static_cast<size_t>(i)].dEast, moved.x() - pair->Local_X, 1e-4);
        EXPECT_NEAR(rows[static_cast<size_t>(i)].dNorth, moved.y() - pair->Local_Y, 1e-4);
        EXPECT_NEAR(rows[static_cast<size_t>(i)].dElevation, gridZ[static_cast<size_t>(i)] + sumDz / 4.0 - pair->Local_Z,
                    1e-4);
        // The grid shows them in display order (northing first here).
        EXPECT_EQ(dlg->GetGrid().GetItemText(i + 1, 3),
                  m_app.GetUtil()->FormatDistance(rows[static_cast<size_t>(i)].dNorth, DistanceFormat{0, 0, 0, -1}));
        EXPECT_EQ(dlg->GetGrid().GetItemText(i + 1, 0), CString(kCtlPairs[i].id));
    }
    dlg->OnOK();
    const Eigen::Vector3d c1 = fit * Eigen::Vector3d(src(0, 0), src(1, 0), 1.0);
    double x = src(0, 0), y = src(1, 0), z = gridZ[0];
    ASSERT_EQ(Loc().TransformGrid(x, y, z), CTransform::TRANSFORM_DONE);
    EXPECT_NEAR(x, c1.x(), 1e-4);
    EXPECT_NEAR(y, c1.y(), 1e-4);
}

// A converter that stays busy (its mutex held by another thread beyond its
// 200 ms) cannot convert the typed position: the page says so with the
// converter's error, and the pair is not added with its stale grid side
// until a conversion succeeds.
TEST_F(TransformControlDlgTest, ABusyConverterRefusesTheAdd)
{
    CTransformControlDlg* dlg = Open();
    dlg->OnAdd();
    const auto& it = dlg->GetItems();
    Type(it.pointId, L"K1");
    Type(it.local[0], L"8000");
    Type(it.local[1], L"5000");
    Choose(it.entryMode, CTransformControlDlg::ENTRY_GRID);
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, release = false;
    std::thread holder([&] {
        Converter()->RunExclusive([&] {
            std::unique_lock<std::mutex> guard(lock);
            held = true;
            changed.notify_all();
            changed.wait(guard, [&] { return release; });
        });
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return held; });
    }
    CString typed;
    typed.Format(L"%.3f", 3785000.0);
    Type(it.gnssGrid[0], typed);
    Type(it.gnssGrid[1], L"535000");
    const CString refusal = CString(CLoadStr(74403)).Left(20);
    int refusals = 0;
    for (const CPrompt::Record& r : CPrompt::Shown())
        refusals += r.message.Left(20) == refusal ? 1 : 0;
    EXPECT_GE(refusals, 1);
    dlg->OnOK();
    int after = 0;
    for (const CPrompt::Record& r : CPrompt::Shown())
        after += r.message.Left(20) == refusal ? 1 : 0;
    EXPECT_EQ(after, refusals + 1);
    EXPECT_EQ(dlg->GetWorkingList().GetCount(), 0);
    EXPECT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_ADD);
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    holder.join();
    dlg->OnOK();
    ASSERT_EQ(dlg->GetWorkingList().GetCount(), 1);
    EXPECT_NEAR(dlg->GetWorkingList().GetAt(0)->Source_Y, 34.2, 0.05);
}

// The page's pointer goes with the page: a pick still open when the page
// is closed ends, and a later pick finds no page.
TEST_F(TransformControlDlgTest, APickAfterTheCloseDoesNothing)
{
    CgPoint* local = Add(L"L7", 8123.456, 5234.567, 101.25, L"fence");
    CTransformControlDlg* dlg = Open();
    dlg->OnAdd();
    dlg->OnTreeItemClicked(dlg->GetItems().pickLocal);
    ASSERT_EQ(m_frame->IsPickModeActive(), 1);
    Object* receiver = m_frame->pickReceiver;
    Flows().OnControlDialogClosed();
    EXPECT_EQ(CTransformControlDlg::Current(), nullptr);
    EXPECT_EQ(m_frame->IsPickModeActive(), 0);
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->Notify(static_cast<int>(kCtlPicked), local, nullptr, kCtlPickKindPoint), 0);
    EXPECT_EQ(Flows().m_ControlDlg, nullptr);
}

} // namespace
