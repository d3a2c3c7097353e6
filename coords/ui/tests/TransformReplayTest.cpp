// The localisation's commands over a project with points and a raw file: the
// one-point localisation on a reference point through each branch of its
// workflow, "Adjust GNSS Points" and the replay of a raw file's CT, RP, HA
// and VA records into the job's ".loc" file.
#include "../../../raw/reduce/tests/ProjectRawTestSupport.h"
#include "../../../totalstation/tests/PointsTestInstruments.h"
#include "../../../setup/tests/LentTraverseCtrl.h"

#include "CoordsServices.h"
#include "DictionaryTestSupport.h"
#include "DlgEditPnts.h"
#include "Encoding.h"
#include "G2.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Orientate.h"
#include "Prompt.h"
#include "RawLocalisation.h"
#include "Transform.h"
#include "TransformWorkflows.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VLBaseMainFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr wchar_t kReplayFolder[] = L"\\VL Projects\\Job1\\";
constexpr wchar_t kReplayLoc[] = L"\\VL Projects\\Job1\\Job1.loc";
constexpr UINT kPickCommand = 2382;
constexpr int kPickKindPoint = 2;

// The project's coordinate system for the converter's set-ups, and the
// localisation's summary into the project's raw file as the program writes
// it.
class ReplayCoordsServices : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"UTM83-11"; }
    int HasRawFile() override { return GetVLBaseApp() && GetVLBaseApp()->GetZIRRaw() ? 1 : 0; }
    void WriteRawSummary(const CString& heading, const std::vector<CString>& lines, const RawLocalisation& values,
                         const CString& datum) override
    {
        CTDSRaw* raw = GetVLBaseApp()->GetZIRRaw();
        raw->WriteComment(heading);
        for (const CString& line : lines)
            raw->WriteCommentString(line);
        raw->WriteHorizontalAdjustmentRecord(values);
        raw->WriteVerticalAdjustmentRecord(values, datum);
    }
};

// A main frame whose point database answers with a chosen point and whose
// map hands out the pick receiver it is given.
class ReferenceFrame : public CVLBaseMainFrame {
public:
    CgPoint* PickPointFromDatabase(int) override { return databasePoint; }
    void SetSelectMode(int mode, Object* receiver) override
    {
        selectMode = mode;
        pickReceiver = receiver;
    }
    CgPoint* databasePoint = nullptr;
    int selectMode = 1;
    Object* pickReceiver = nullptr;
};

class TransformReplayTest : public ProjectRawTest {
public:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        ProjectRawTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::remove(vl::test::HostPath(kReplayLoc));
        m_app.SetProject(&m_doc, kReplayFolder);
        vl::test::InstallDictionaries(m_app.GetExeDir().GetString());
        CGPSPosition* p = m_app.GetG2()->GetPosition();
        ASSERT_EQ(p->OpenCoordSysDictionaries(0), 1);
        CString message;
        ASSERT_TRUE(p->SetCoordinateSystem(L"UTM83-11", 0, L"", &message)) << vl::enc::ToUtf8(message.GetString());
        m_frame = new ReferenceFrame;
        m_frame->Create(nullptr, L"frame");
        m_savedMain = m_app.m_pMainWnd;
        m_app.m_pMainWnd = m_frame;
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = m_savedMain;
        if (m_frame)
            m_frame->DestroyWindow();
        CPrompt::ResetTestHook();
        m_app.SetProject(nullptr, L"");
        ProjectRawTest::TearDown();
    }
    CTransform& Loc() { return *m_app.GetTransform(); }
    CTransformWorkflows& Flows() { return CTransformWorkflows::Of(Loc()); }
    std::string LocText() const { return vl::test::ReadHostFile(vl::test::HostPath(kReplayLoc)); }

    CPointsTestDoc m_doc;
    CPointsTestInstruments m_instruments{m_app, &m_doc};
    ReplayCoordsServices m_coords;
    ScopedServices<CCoordsServices> m_installedCoords{&m_coords};
    ReferenceFrame* m_frame = nullptr;
    CWnd* m_savedMain = nullptr;
};

// The reference position measured at 34.2 N, 116.4 W; the local point R1.
constexpr double kRefLat = 34.2, kRefLon = -116.4, kRefHeight = 1200.0;

void ExpectLocalisedOn(CTransform& t, const wchar_t* id, double e, double n, double z)
{
    ASSERT_EQ(t.GetMethod(), CTransform::METHOD_SIMILARITY);
    ASSERT_EQ(t.m_Control.GetCount(), 1);
    const CCtrlPnt* pair = t.m_Control.GetAt(0);
    EXPECT_EQ(pair->ID, CString(id));
    EXPECT_DOUBLE_EQ(pair->Local_X, e);
    EXPECT_DOUBLE_EQ(pair->Local_Y, n);
    EXPECT_DOUBLE_EQ(pair->Local_Z, z);
    EXPECT_DOUBLE_EQ(pair->Source_Y, kRefLat);
    EXPECT_DOUBLE_EQ(pair->Source_X, kRefLon);
    EXPECT_DOUBLE_EQ(pair->Source_Z, kRefHeight);
    EXPECT_EQ(t.m_AllowPointAdjustment, 0);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(16577)));
}

// Picks the menu entry with that action on the workflow's page.
vl::ui::test::ModalScript PickEntry(int index)
{
    return vl::ui::test::ModalScript().Run([index](CWnd* w) { static_cast<CMenu1Dlg*>(w)->SelectItem(index); });
}

TEST_F(TransformReplayTest, ReferenceWorkflowLocalisesOnlyWhenEveryStepIsAnswered)
{
    using vl::ui::test::AnswerNextModal;
    WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09"});
    CgPoint* r1 = Add(L"R1", 10000.0, 5000.0, 100.0, L"ref");
    struct Row {
        const char* name;
        std::function<void(TransformReplayTest&)> answer;
        bool localised;
        const wchar_t* id;
        double e, n, z;
    };
    const Row rows[] = {
        {"first question cancelled", [](TransformReplayTest&) { CPrompt::ScriptAnswer(0); }, false},
        {"menu left by Back",
         [](TransformReplayTest&) {
             CPrompt::ScriptAnswer(1);
             AnswerNextModal(IDCANCEL);
         },
         false},
        {"stored point chosen",
         [r1](TransformReplayTest& t) {
             CPrompt::ScriptAnswer(1);
             AnswerNextModal(PickEntry(1));
             t.m_frame->databasePoint = r1;
         },
         true, L"R1", 5000.0, 10000.0, 100.0},
        {"point chooser cancelled",
         [](TransformReplayTest& t) {
             CPrompt::ScriptAnswer(1);
             AnswerNextModal(PickEntry(1));
             t.m_frame->databasePoint = nullptr;
         },
         false},
        {"point keyed in",
         [](TransformReplayTest&) {
             CPrompt::ScriptAnswer(1);
             AnswerNextModal(PickEntry(0));
             AnswerNextModal(vl::ui::test::ModalScript()
                                 .SetText(CDlgEditPnts::IDC_POINT_ID, L"K7")
                                 .SetText(CDlgEditPnts::IDC_NORTH, L"20000")
                                 .SetText(CDlgEditPnts::IDC_EAST, L"6000")
                                 .SetText(CDlgEditPnts::IDC_ELEVATION, L"50")
                                 .Press(IDOK));
         },
         true, L"K7", 6000.0, 20000.0, 50.0},
        {"keyed-in point cancelled",
         [](TransformReplayTest&) {
             CPrompt::ScriptAnswer(1);
             AnswerNextModal(PickEntry(0));
             AnswerNextModal(IDCANCEL);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Loc().Reset(0, 0);
        CPrompt::ResetTestHook();
        Loc().SetReferencePosition(kRefLat, kRefLon, kRefHeight);
        row.answer(*this);
        Flows().RunReferencePointWorkflow();
        if (row.localised) {
            ExpectLocalisedOn(Loc(), row.id, row.e, row.n, row.z);
        } else {
            EXPECT_EQ(Loc().GetMethod(), CTransform::METHOD_NONE);
            EXPECT_EQ(Loc().m_Control.GetCount(), 0);
        }
        ASSERT_FALSE(CPrompt::Shown().empty());
        EXPECT_EQ(CPrompt::Shown().front().message, CString(CLoadStr(16575)));
    }
    // The keyed-in point was stored and written to the raw file.
    ASSERT_NE(Find(L"K7"), nullptr);
    EXPECT_NE(ReadRaw().find("SP,PNK7,N 20000.0000,E 6000.0000,EL50.0000"), std::string::npos);
}

TEST_F(TransformReplayTest, MapPickLocalisesOnThePickedPointAndEndsThePick)
{
    CgPoint* r1 = Add(L"R1", 10000.0, 5000.0, 100.0, L"ref");
    Loc().SetReferencePosition(kRefLat, kRefLon, kRefHeight);

    // Something other than a point ends the pick without a localisation.
    CPrompt::ScriptAnswer(1);
    vl::ui::test::AnswerNextModal(PickEntry(2));
    Flows().RunReferencePointWorkflow();
    ASSERT_EQ(m_frame->selectMode, 2);
    ASSERT_NE(m_frame->pickReceiver, nullptr);
    m_frame->pickReceiver->Notify(kPickCommand, nullptr, nullptr, 0);
    EXPECT_EQ(m_frame->IsPickModeActive(), 0);
    EXPECT_EQ(m_frame->selectMode, 1);
    EXPECT_EQ(Loc().GetMethod(), CTransform::METHOD_NONE);

    CPrompt::ScriptAnswer(1);
    vl::ui::test::AnswerNextModal(PickEntry(2));
    Flows().RunReferencePointWorkflow();
    ASSERT_NE(m_frame->pickReceiver, nullptr);
    m_frame->pickReceiver->Notify(kPickCommand, r1, nullptr, kPickKindPoint);
    EXPECT_EQ(m_frame->IsPickModeActive(), 0);
    ExpectLocalisedOn(Loc(), L"R1", 5000.0, 10000.0, 100.0);
}

// The stored GNSS points are recomputed through the converter and the job's
// similarity: each one ends where the conversion and the similarity, applied
// here by hand, put it; the orientation is cleared.
TEST_F(TransformReplayTest, AdjustGnssPointsStoresTheRecomputedPositions)
{
    WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09", "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0",
              "SP,PN3,N 1.0000,E 1.0000,EL1.0000,--g",
              "EP,PN3,LA45.30000000000,LN7.50000000000,HT100.000,RH0.010,RV0.020",
              "GS,PN3,N 1.0000,E 1.0000,EL1.0000,--g", "SP,PN4,N 1.0000,E 1.0000,EL1.0000,--h",
              "EP,PN4,LA45.10000000000,LN7.20000000000,HT90.000,RH0.010,RV0.020",
              "GS,PN4,N 1.0000,E 1.0000,EL1.0000,--h"});
    ASSERT_EQ(m_raw->ProcessFile(2, CString(), 1), 1);
    m_app.GetG2()->GetPosition()->m_Converter = [](double lat, double lon, double h, double* n, double* e,
                                                   double* z) {
        *n = lat * 1000.0;
        *e = lon * 1000.0;
        *z = h - 50.0;
        return 0;
    };
    CTransform::Settings s;
    s.Method = CTransform::METHOD_SIMILARITY;
    s.Similarity.Calculate = 0;
    s.Similarity.OriginX = 7000.0, s.Similarity.OriginY = 45000.0;
    s.Similarity.TransX = 100.0, s.Similarity.TransY = 200.0, s.Similarity.TransZ = 1.5;
    s.Similarity.Rotation = 90.0;
    s.Similarity.Scale = 2.0;
    Loc().SetSettings(s);
    TraverseCtrl* traverse = m_traverse.Get();
    traverse->GetOrientation()->m_AzimuthSet = 1;

    // Declined: nothing is written or moved.
    const std::string before = ReadRaw();
    CPrompt::ScriptAnswer(0);
    Flows().AdjustGnssPoints();
    EXPECT_EQ(ReadRaw(), before);
    EXPECT_DOUBLE_EQ(Find(L"3")->getNorthing(), 1.0);

    CPrompt::ScriptAnswer(1);
    Flows().AdjustGnssPoints();
    EXPECT_NE(ReadRaw().find(vl::enc::ToUtf8(CString(CLoadStr(23034)).GetString())), std::string::npos);
    struct Expected {
        const wchar_t* id;
        double lat, lon, h;
    };
    for (const Expected& x : {Expected{L"3", 45.3, 7.5, 100.0}, Expected{L"4", 45.1, 7.2, 90.0}}) {
        SCOPED_TRACE(vl::enc::ToUtf8(x.id));
        // Grid, then turned 90 degrees clockwise and doubled about the origin.
        const double dn = x.lat * 1000.0 - 45000.0, de = x.lon * 1000.0 - 7000.0;
        const double e = 100.0 + 2.0 * (de * 0.0 + dn * 1.0);
        const double n = 200.0 + 2.0 * (-de * 1.0 + dn * 0.0);
        CgPoint* p = Find(x.id);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->getEasting(), e, 1e-4);
        EXPECT_NEAR(p->getNorthing(), n, 1e-4);
        EXPECT_NEAR(p->getElevation(), x.h - 50.0 + 1.5, 1e-4);
    }
    EXPECT_EQ(traverse->GetOrientation()->m_AzimuthSet, 0);
}

// A raw file with CT, RP, HA and VA records, one of them naming a point
// whose description holds CR, LF and a comma, replays to the ".loc" file the
// same localisation gives when built by hand, and the replay adds no record
// to the raw file. A record's field cannot hold a comma or a line end, but a
// stored point's id can: the pair takes it cleaned.
TEST_F(TransformReplayTest, RawFileReplaysToTheLocalisationBuiltByHand)
{
    Add(L"C1", 10000.0, 5000.0, 100.0, L"north");
    Add(L"C2", 10150.0, 5100.0, 101.0, L"east");
    Add(L"C3", 10050.0, 4900.0, 99.0, L"ho,st\r\nile");
    WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09", "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0",
              "CT,PNC1,DM4", "CT,PNC2,DM3", "CT,PNC1,DM2", "CT,PNC3,DM4", "CT,PNX9,DM4",
              "RP,PNC2,N 3785000.0000,E 500000.0000,EL1200.0000",
              "HA,N 10000.0000,E 5000.0000,TH3.0000,TE4.0000,RT1.2500000000000,SC1.0001000000000",
              "VA,PV3,N 10000.0000,E 5000.0000,LZ0.5000,SO0.0001000000000,SA0.0002000000000,GN0:"});
    const std::string rawBefore = ReadRaw();
    const int writes = Loc().m_FileWrites;
    ASSERT_EQ(m_raw->ProcessFile(3, CString(), 1), 1);
    EXPECT_EQ(Loc().m_FileWrites, writes + 1) << "the run writes the job's file once";
    const std::string replayed = LocText();
    ASSERT_FALSE(replayed.empty());
    EXPECT_EQ(ReadRaw(), rawBefore);
    EXPECT_TRUE(CPrompt::Shown().empty());

    // The same localisation by hand.
    CGPSPosition* converter = m_app.GetG2()->GetPosition();
    double lat = 0.0, lon = 0.0, h = 0.0;
    ASSERT_NE(converter->GridToGeodetic(3785000.0, 500000.0, 1200.0, &lat, &lon, &h), CGPSPosition::FAILED);
    Loc().Reset(0, 0);
    std::filesystem::remove(vl::test::HostPath(kReplayLoc));
    struct Pair {
        const wchar_t* id;
        const wchar_t* desc;
        double e, n, z;
        int horizontal, vertical;
    };
    const Pair pairs[] = {{L"C1", L"north", 5000.0, 10000.0, 100.0, 0, 1},
                          {L"C2", L"east", 5100.0, 10150.0, 101.0, 1, 0},
                          {L"C3", L"hostile", 4900.0, 10050.0, 99.0, 1, 1}};
    for (const Pair& p : pairs) {
        CCtrlPnt pair;
        pair.ID = p.id;
        pair.Description = p.desc;
        pair.Local_X = p.e, pair.Local_Y = p.n, pair.Local_Z = p.z;
        pair.Use_Horizontal = p.horizontal, pair.Use_Vertical = p.vertical;
        if (CString(p.id) == L"C2")
            pair.Source_Y = lat, pair.Source_X = lon, pair.Source_Z = h;
        Loc().m_Control.AddCopy(&pair, CCtrlPnt::KIND_GEODETIC);
    }
    CTransform::Settings s;
    s.Method = CTransform::METHOD_SIMILARITY;
    s.Similarity.Calculate = 0;
    s.Similarity.OriginY = 10000.0, s.Similarity.OriginX = 5000.0;
    s.Similarity.TransY = 3.0, s.Similarity.TransX = 4.0;
    s.Similarity.Rotation = 1.25, s.Similarity.Scale = 1.0001;
    s.Similarity.TransZ = 0.5, s.Similarity.SlopeY = 0.0001, s.Similarity.SlopeX = 0.0002;
    Loc().SetSettings(s);
    ASSERT_EQ(Loc().WriteLocFile(), 1);
    EXPECT_EQ(replayed, LocText());

    // An id with a comma, CR and LF, as an imported point may have.
    Add(L"K,\r\n9", 1.0, 2.0, 3.0, L"k");
    Loc().ApplyRawControlPoint(L"K,\r\n9", 4);
    ASSERT_EQ(Loc().m_Control.GetCount(), 4);
    EXPECT_EQ(Loc().m_Control.GetAt(3)->ID, CString(L"K9"));
    Loc().ApplyRawControlPoint(L"K,\r\n9", 1);
    EXPECT_EQ(Loc().m_Control.GetCount(), 4);
    EXPECT_EQ(Loc().m_Control.GetAt(3)->Use_Horizontal, 0);

    // Once a ".loc" file was read, reprocessing leaves it as it is.
    ASSERT_EQ(Loc().WriteLocFile(), 1);
    const std::string kept = LocText();
    ASSERT_EQ(Loc().ReadLocFile(), 1);
    WriteRaw({"HA,N 0.0000,E 0.0000,TH9.0000,TE9.0000,RT9.0000000000000,SC2.0000000000000", "CT,PNC1,DM1"});
    ASSERT_EQ(m_raw->ProcessFile(3, CString(), 1), 1);
    EXPECT_EQ(LocText(), kept);
    EXPECT_EQ(Loc().GetSimilarity().Scale, 1.0001);
}

} // namespace
