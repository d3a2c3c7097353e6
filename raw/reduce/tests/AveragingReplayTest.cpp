// Point averaging replayed from the project's raw file: the PA records of an
// averaged point rebuild its entry.
#include "ProjectRawTestSupport.h"

#include "CoordAvCollectionManager.h"
#include "CoordAveragerDlg.h"
#include "GridCtrl.h"
#include "SaveRawHelper.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class AveragingReplayTest : public ProjectRawTest {
protected:
    void SetUp() override
    {
        ProjectRawTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteRaw({});
        m_manager = m_app.GetCoordAvManager();
        ASSERT_NE(m_manager, nullptr);
        m_manager->Clear();
    }
    // A held-back measurement of the point value from the source.
    CSaveRawHelper* Held(const Pnt& value, int source)
    {
        auto* held = new CSaveRawHelper;
        held->SetMeasurement(123456, value, source, L"2026-01-02T03:04:05", 1);
        return held;
    }

    CCoordAv_CollectionManager* m_manager = nullptr;
};

// A replay of the raw file rebuilds the entry from the PA records with every
// observation used.
TEST_F(AveragingReplayTest, ReplayRebuildsTheEntry)
{
    CgPoint* p = Add(L"7", 10.0, 20.0, 1.0);
    m_manager->SetSaveRawHelper(Held(Pnt(L"x", 22.0, 12.0, 3.0), AVG_SOURCE_GNSS));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        // Leave the first observation out before OK.
        auto* dlg = static_cast<CCoordAveragerDlg*>(w);
        NM_GRIDVIEW item;
        item.hdr.hwndFrom = dlg->GetGrid().GetSafeHwnd();
        item.hdr.idFrom = CCoordAveragerDlg::IDC_GRID;
        item.hdr.code = NM_CLICK;
        item.iRow = 1;
        item.iColumn = 1;
        dlg->SendMessage(WM_NOTIFY, CCoordAveragerDlg::IDC_GRID, reinterpret_cast<LPARAM>(&item));
    }).Press(IDOK));
    m_manager->AddMeasurement(p);
    CCoordAverager* entry = nullptr;
    ASSERT_EQ(m_manager->FindByPoint(p, &entry), 1);
    EXPECT_EQ(entry->IsObservationUsed(0), 0);

    m_manager->Clear();
    ASSERT_EQ(m_raw->ProcessFile(1, CString(), 1), 1);
    ASSERT_EQ(m_manager->FindByPoint(p, &entry), 1);
    ASSERT_EQ(entry->GetObservationCount(), 2);
    EXPECT_EQ(entry->IsObservationUsed(0), 1);
    EXPECT_EQ(entry->GetObservation(0)->GetSource(), AVG_SOURCE_USER);
    EXPECT_EQ(entry->GetObservation(1)->GetSource(), AVG_SOURCE_GNSS);
    EXPECT_DOUBLE_EQ(entry->GetObservationPnt(1)->getNorthing(), 12.0);
}

} // namespace
