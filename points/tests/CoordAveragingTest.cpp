// Point averaging: the means, deviations and residuals of an entry, the
// manager's order and lookups, and the flows that add a measurement, review
// an entry and store the average, with the PA records they write and the
// replay that rebuilds the entries.
#include "RawReplayTestSupport.h"

#include "CoordAvCollectionManager.h"
#include "CoordAveragerDlg.h"
#include "DlgEditPnts.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include <cmath>
#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr double kUnset = Pnt::kUnset;

// An entry without a point holding the observations (n, e, z, used).
struct Obs {
    double n, e, z;
    int used = 1;
    int source = AVG_SOURCE_USER;
    double sdN = 0.0, sdE = 0.0, sdZ = 0.0;
};

CCoordAverager Entry(std::initializer_list<Obs> list)
{
    CCoordAverager entry;
    int i = 0;
    for (const Obs& o : list) {
        CString id;
        id.Format(L"o%d", i++);
        CCoordAv_Point* p = entry.AddObservation(Pnt(id, o.e, o.n, o.z), o.used, o.source, L"");
        p->SetGnssDetails(1.5, 9, o.sdN, o.sdE, o.sdZ, L"Fixed");
    }
    return entry;
}

class CoordAveragingTest : public RawReplayTest {
protected:
    void SetUp() override
    {
        RawReplayTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteRaw({});
        m_manager = m_app.GetCoordAvManager();
        ASSERT_NE(m_manager, nullptr);
        m_manager->Clear();
    }

public:
    // The raw file's lines that start with the record code.
    std::vector<std::string> Records(const std::string& code) const
    {
        std::vector<std::string> out;
        const std::string text = ReadRaw();
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find("\r\n", pos);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(pos, end - pos);
            if (line.rfind("\xEF\xBB\xBF", 0) == 0)
                line = line.substr(3);
            if (line.rfind(code, 0) == 0)
                out.push_back(line);
            pos = end + 2;
        }
        return out;
    }

protected:
    // A held-back measurement of the point value from the source.
    CSaveRawHelper* Held(const Pnt& value, int source)
    {
        auto* held = new CSaveRawHelper;
        held->SetMeasurement(123456, value, source, L"2026-01-02T03:04:05", 1);
        return held;
    }

    CCoordAv_CollectionManager* m_manager = nullptr;
};

TEST_F(CoordAveragingTest, StandardMeanDeviationsAndResiduals)
{
    CCoordAverager entry = Entry({{10, 20, 1}, {12, 22, 3}, {50, 50, 50, 0}});
    Pnt mean;
    ASSERT_EQ(entry.ComputeStandardMean(mean), 2);
    EXPECT_DOUBLE_EQ(mean.y, 11.0);
    EXPECT_DOUBLE_EQ(mean.x, 21.0);
    EXPECT_DOUBLE_EQ(mean.z, 2.0);
    // The mean takes the next point id of the traverse controller.
    EXPECT_EQ(mean.GetIdTxt(), m_app.GetTraverseCtrlBase()->GetPointId());
    double n = 0, e = 0, z = 0;
    ASSERT_EQ(entry.ComputeStdDev(mean, &n, &e, &z), 2);
    EXPECT_DOUBLE_EQ(n, 1.0);
    EXPECT_DOUBLE_EQ(e, 1.0);
    EXPECT_DOUBLE_EQ(z, 1.0);
    EXPECT_EQ(entry.ComputeStdDev(mean, &n, nullptr, &z), 0);

    Pnt residual;
    ASSERT_EQ(entry.ComputeResidual(mean, 0, residual), 1);
    EXPECT_NEAR(residual.x, std::sqrt(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(residual.z, 1.0);   // mean minus observation
    // The unused observation has no residual, nor one out of range.
    EXPECT_EQ(entry.ComputeResidual(mean, 2, residual), 0);
    EXPECT_EQ(residual.x, kUnset);
    EXPECT_EQ(entry.ComputeResidual(mean, 3, residual), 0);

    // Nothing used: no mean.
    entry.SetObservationUsed(0, 0);
    entry.SetObservationUsed(1, 0);
    EXPECT_EQ(entry.ComputeStandardMean(mean), 0);
    EXPECT_EQ(mean.x, kUnset);
    EXPECT_EQ(mean.z, kUnset);
}

// A plan-only observation's unset elevation never enters the elevation's
// mean, deviation or residual; with no elevation at all the mean has none.
TEST_F(CoordAveragingTest, UnsetElevationsStayOutOfTheMeans)
{
    CCoordAverager entry = Entry({{10, 20, 1, 1, AVG_SOURCE_GNSS, 0.01, 0.01, 0.01},
                                  {12, 22, kUnset, 1, AVG_SOURCE_GNSS, 0.01, 0.01, 0.01},
                                  {14, 24, 3, 1, AVG_SOURCE_GNSS, 0.01, 0.01, 0.01}});
    Pnt mean;
    ASSERT_EQ(entry.ComputeStandardMean(mean), 3);
    EXPECT_DOUBLE_EQ(mean.y, 12.0);
    EXPECT_DOUBLE_EQ(mean.z, 2.0);
    double n = 0, e = 0, z = 0;
    ASSERT_EQ(entry.ComputeStdDev(mean, &n, &e, &z), 3);
    EXPECT_DOUBLE_EQ(z, 1.0);
    Pnt residual;
    ASSERT_EQ(entry.ComputeResidual(mean, 1, residual), 1);
    EXPECT_EQ(residual.z, kUnset);
    ASSERT_EQ(entry.ComputeWeightedMean(mean), 3);
    EXPECT_NEAR(mean.z, 2.0, 1e-12);

    CCoordAverager flat = Entry({{10, 20, kUnset}, {12, 22, kUnset}});
    ASSERT_EQ(flat.ComputeStandardMean(mean), 2);
    EXPECT_DOUBLE_EQ(mean.x, 21.0);
    EXPECT_EQ(mean.z, kUnset);
    ASSERT_EQ(flat.ComputeStdDev(mean, &n, &e, &z), 2);
    EXPECT_EQ(z, kUnset);
}

TEST_F(CoordAveragingTest, WeightedMeanWeighsByInverseDeviation)
{
    // sigma N 0.01 and 0.02: weights 2/3 and 1/3; a used observation with a
    // zero deviation takes no part.
    CCoordAverager entry = Entry({{10, 20, 1, 1, AVG_SOURCE_GNSS, 0.01, 0.01, 0.01},
                                  {13, 23, 4, 1, AVG_SOURCE_GNSS, 0.02, 0.01, 0.02},
                                  {99, 99, 99, 1, AVG_SOURCE_GNSS, 0.0, 0.01, 0.01}});
    Pnt mean;
    ASSERT_EQ(entry.ComputeWeightedMean(mean), 2);
    EXPECT_NEAR(mean.y, 10.0 * 2 / 3 + 13.0 / 3, 1e-12);
    EXPECT_NEAR(mean.x, 21.5, 1e-12);
    EXPECT_NEAR(mean.z, 2.0, 1e-12);

    // All deviations missing: no weighted mean.
    CCoordAverager none = Entry({{10, 20, 1}, {12, 22, 3}});
    EXPECT_EQ(none.ComputeWeightedMean(mean), 0);
    EXPECT_EQ(mean.x, kUnset);
    EXPECT_EQ(mean.y, kUnset);

    // The method reads 1 only while every observation is a GNSS one.
    entry.SetMethod(1);
    EXPECT_EQ(entry.GetMethod(), 1);
    entry.AddObservation(Pnt(L"ts", 1, 1, 1), 1, AVG_SOURCE_TS, L"");
    EXPECT_EQ(entry.GetMethod(), 0);
}

TEST_F(CoordAveragingTest, ObservationsEntriesAndCopies)
{
    CCoordAverager entry = Entry({{10, 20, 1}});
    // The same point value adds no observation.
    CCoordAv_Point* first = entry.GetObservation(0);
    EXPECT_EQ(entry.AddObservation(Pnt(L"o0", 20, 10, 1), 1, AVG_SOURCE_TS, L"x"), first);
    EXPECT_EQ(entry.GetObservationCount(), 1);
    EXPECT_EQ(entry.IsObservationUsed(5), 0);
    EXPECT_EQ(entry.GetObservationPnt(5), nullptr);

    // A copy is deep: changing it leaves the original alone.
    entry.SetMethod(1);
    CCoordAverager copy(entry);
    copy.SetObservationUsed(0, 0);
    EXPECT_EQ(entry.IsObservationUsed(0), 1);
    EXPECT_NE(copy.GetObservation(0), entry.GetObservation(0));
    EXPECT_EQ(copy.m_Method, 1);
    copy = copy;
    EXPECT_EQ(copy.GetObservationCount(), 1);

    // Entries are kept in point-name order, one per point.
    CgPoint* p10 = Add(L"10", 1, 1, 1);
    CgPoint* p2 = Add(L"2", 1, 1, 1);
    CgPoint* pA = Add(L"a", 1, 1, 1);
    for (CgPoint* p : {p10, pA, p2})
        ASSERT_NE(m_manager->GetOrCreateAverager(p), nullptr);
    ASSERT_EQ(m_manager->GetCount(), 3);
    EXPECT_EQ(m_manager->GetAt(0)->GetPoint(), p2);
    EXPECT_EQ(m_manager->GetAt(1)->GetPoint(), p10);
    EXPECT_EQ(m_manager->GetAt(2)->GetPoint(), pA);
    EXPECT_EQ(m_manager->GetAt(3), nullptr);
    auto* duplicate = new CCoordAverager;
    duplicate->SetPoint(p2);
    EXPECT_EQ(m_manager->AddAverager(duplicate), 0);
    delete duplicate;
    CCoordAverager* found = nullptr;
    EXPECT_EQ(m_manager->FindByName(L"A", &found), 1);
    EXPECT_EQ(found->GetPoint(), pA);
    EXPECT_EQ(m_manager->FindByPoint(nullptr), 0);

    EXPECT_EQ(CCoordAv_Point::TextToSource(L"gnss"), 1);
    EXPECT_EQ(CCoordAv_Point::TextToSource(L"Ts"), 2);
    EXPECT_EQ(CCoordAv_Point::TextToSource(L"other"), 0);
    EXPECT_EQ(CCoordAv_Point::SourceToText(7), CString(L"User"));

    m_manager->SetSaveRawHelper(new CSaveRawHelper);
    m_manager->Clear();
    EXPECT_EQ(m_manager->GetCount(), 0);
    EXPECT_EQ(m_manager->GetSaveRawHelper(), nullptr);
}

// Averaging a point for the first time writes PA "0" (its own coordinates,
// at once) and, after OK, PA "1" (the measurement); the stored point keeps
// its coordinates until the average is stored. A cancelled dialog keeps the
// entry as it was and writes nothing more.
TEST_F(CoordAveragingTest, AddingAMeasurementWritesPaRecords)
{
    CgPoint* p = Add(L"1", 10.0, 20.0, 1.0, L"peg");
    p->setRole(1);
    m_manager->AddMeasurement(p);   // nothing held back: nothing happens
    EXPECT_EQ(m_manager->GetCount(), 0);

    m_manager->SetSaveRawHelper(Held(Pnt(L"x", 22.0, 12.0, 3.0), AVG_SOURCE_TS));
    AnswerNextModal(IDCANCEL);
    m_manager->AddMeasurement(p);
    CCoordAverager* entry = nullptr;
    ASSERT_EQ(m_manager->FindByPoint(p, &entry), 1);
    EXPECT_EQ(entry->GetObservationCount(), 1);
    ASSERT_EQ(Records("PA").size(), 1u);
    EXPECT_EQ(Records("PA")[0].rfind("PA,PN1,TI0,MTTS,N 10.0000,E 20.0000,EL1.0000,DT", 0), 0u) << Records("PA")[0];
    EXPECT_NE(m_manager->GetSaveRawHelper(), nullptr);

    AnswerNextModal(IDOK);
    m_manager->AddMeasurement(p);
    ASSERT_EQ(entry->GetObservationCount(), 2);
    EXPECT_EQ(entry->GetObservation(1)->GetPnt()->GetIdTxt(), CString(L"1"));
    EXPECT_EQ(entry->GetObservation(1)->GetTime(), CString(L"2026-01-02T03:04:05"));
    const auto pa = Records("PA");
    ASSERT_EQ(pa.size(), 2u);
    EXPECT_EQ(pa[1], "PA,PN1,TI1,MTTS,N 12.0000,E 22.0000,EL3.0000,DT2026-01-02T03:04:05,PD,SV,DN,DE,DZ,ST");
    EXPECT_DOUBLE_EQ(p->getNorthing(), 10.0);
    EXPECT_TRUE(Records("SP").empty());

    // Reviewing the entry writes nothing unless the average is stored;
    // a point without an entry has none to review.
    AnswerNextModal(IDOK);
    ASSERT_EQ(m_manager->FindByPoint(p), 1);
    m_manager->EditAveraging(p);
    EXPECT_EQ(Records("PA").size(), 2u);
    EXPECT_EQ(m_manager->FindByPoint(Add(L"2", 0, 0, 0)), 0);
}

// The store-average button stores the mean; without a usable observation it
// says so and stores nothing.
TEST_F(CoordAveragingTest, StoringTheAverageNeedsAMean)
{
    CgPoint* p = Add(L"1", 10.0, 20.0, 1.0);
    CCoordAverager* entry = m_manager->GetOrCreateAverager(p);
    ASSERT_NE(entry, nullptr);
    entry->AddObservation(Pnt(L"1", 22.0, 12.0, 3.0), 1, AVG_SOURCE_TS, L"t");

    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_manager->StoreAverage(p, 1, entry), 0);   // weighted: no deviations
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CCoordAv_CollectionManager::IDS_NOTHING_TO_STORE)));
    EXPECT_TRUE(Records("SP").empty());
    EXPECT_DOUBLE_EQ(p->getNorthing(), 10.0);
}

// The store-average button's road: the mean is stored over the point
// through the store dialog, then the averaging note and its SP record follow.
TEST_F(CoordAveragingTest, StoringTheAverageWritesTheNote)
{
    CgPoint* p = Add(L"1", 10.0, 20.0, 1.0);
    CCoordAverager* entry = m_manager->GetOrCreateAverager(p);
    entry->AddObservation(Pnt(L"1", 22.0, 12.0, 3.0), 1, AVG_SOURCE_TS, L"t");
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        CString id;
        w->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, id);
        EXPECT_EQ(id, CString(L"1"));
    }).Press(IDOK));
    AnswerNextModal(CDlgEditPnts::EXIST_OVERWRITE);
    ASSERT_EQ(m_manager->StoreAverage(p, 0, entry), 1);
    CgPoint* stored = Find(L"1");
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getNorthing(), 11.0, 1e-9);
    EXPECT_NEAR(stored->getEasting(), 21.0, 1e-9);
    EXPECT_NEAR(stored->getElevation(), 2.0, 1e-9);
    const std::string raw = ReadRaw();
    const std::size_t note = raw.find("--Coordinate Averaging (Method:Standard)");
    ASSERT_NE(note, std::string::npos) << raw;
    EXPECT_NE(raw.find("SP,PN1,N 11.0000,E 21.0000,EL2.0000", note), std::string::npos) << raw;
}

// The held-back measurement's own records are written once, after the PA
// record of the new observation, for the averaged point's id; never after a
// cancel.
TEST_F(CoordAveragingTest, HeldBackRecordsFollowThePaRecord)
{
    struct Recording : CSaveRawHelper {
        explicit Recording(CoordAveragingTest& t) : test(t) {}
        void WriteRaw(Pnt& point, int sideShot) override
        {
            ids.push_back(point.GetIdTxt());
            paBefore.push_back(test.Records("PA").size());
            side = sideShot;
        }
        CoordAveragingTest& test;
        std::vector<CString> ids;
        std::vector<std::size_t> paBefore;
        int side = -1;
    };
    CgPoint* p = Add(L"4", 10.0, 20.0, 1.0);
    auto* held = new Recording(*this);
    held->SetMeasurement(123456, Pnt(L"x", 22.0, 12.0, 3.0), AVG_SOURCE_TS, L"t", 0);
    m_manager->SetSaveRawHelper(held);
    AnswerNextModal(IDCANCEL);
    m_manager->AddMeasurement(p);
    EXPECT_TRUE(held->ids.empty());
    AnswerNextModal(IDOK);
    m_manager->AddMeasurement(p);
    ASSERT_EQ(held->ids.size(), 1u);
    EXPECT_EQ(held->ids[0], CString(L"4"));
    EXPECT_EQ(held->paBefore[0], 2u);
    EXPECT_EQ(held->side, 0);
}

} // namespace
