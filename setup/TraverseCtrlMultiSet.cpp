// The traverse controller's multi-set dispatchers: the conventional
// multi-set (a list worked through by hand, a reading at a time through the
// measuring bar) and the robotic one.
#include "TraverseCtrl.h"

#include "MultiSetListDlg.h"
#include "MultiSetObsDlg.h"
#include "MultiSetSettingDlg.h"
#include "Prompt.h"
#include "T2.h"
#include "TraverseCtrlSupport.h"

using namespace travctl;

namespace {

enum : UINT { IDS_MULTISET_TITLE = 26007, IDS_USE_STATION = 26008, IDS_TARGET_POINT = 25982 };
enum : int {
    kConvStart = 0,
    kConvSetupDone = 1,
    kConvShot = 2,
    kConvShowList = 3,
};
enum : int { kRoboticSettings = 5, kRoboticEndSettings = 8 };
constexpr int kModeStore = 2;
constexpr int kModeConvMultiSet = 3;
constexpr int kQuestionSound = 4;
const wchar_t kHelp[] = L"measurement_mode_muti_set.htm";

} // namespace

CMultiSetListDlg* TraverseCtrl::ConvMultiSetList()
{
    if (!m_pMultiSetListDlg)
        m_pMultiSetListDlg = new CMultiSetListDlg;
    return m_pMultiSetListDlg;
}

void TraverseCtrl::DoConvMultiSetAction(int action, const Shot* shot)
{
    CMultiSetListDlg* list = ConvMultiSetList();
    switch (action) {
    case kConvStart: {
        T2* t2 = Driver();
        if (t2 && t2->IsStationOriented()) {
            CPrompt prompt(IDS_MULTISET_TITLE, nullptr, kQuestionSound, 0);
            prompt.SetHelpTopic(kHelp);
            if (prompt.AskTwoChoices(Text(IDS_USE_STATION), 1, L"") == 1) {
                CgPoint* backsight = m_Orientation.GetBacksightPoint();
                const CString id = backsight ? m_Orientation.GetBacksightPnt()->GetIdTxt() : CString();
                list->SetBacksightId(id);
                list->AddObservation(id, m_Orientation.m_BacksightObs);
                m_MultiSetOrientation = m_Orientation;
                ShowConvMultiSetList();
                return;
            }
        }
        DoSetupAction(kSetupOccupyMultiSet);
        return;
    }
    case kConvSetupDone: {
        if (!TakeSetupDialogRecord())
            return;
        DoSetupAction(kSetupCancel);
        m_MultiSetOrientation = m_SetupRec.m_Orientation;
        DrawSetup(&m_MultiSetOrientation);
        const Pnt* backsight = m_MultiSetOrientation.GetBacksightPnt();
        list->SetBacksightId(backsight ? backsight->GetIdTxt() : CString());
        ShowConvMultiSetList();
        return;
    }
    case kConvShot: {
        SetPrompt(CString());
        const CString id = list->GetNextPointId();
        if (id.IsEmpty() || !shot)
            return;
        list->AddObservation(id, *shot);
        ShowConvMultiSetList();
        return;
    }
    case kConvShowList:
        ShowConvMultiSetList();
        return;
    default:
        return;
    }
}

void TraverseCtrl::ShowConvMultiSetList()
{
    CMultiSetListDlg* list = ConvMultiSetList();
    if (list->DoModal() == IDOK) {
        if (CT2DialogBar* bar = Bar())
            bar->SetMeasureMode(kModeConvMultiSet);
        CString prompt;
        prompt.Format(Text(IDS_TARGET_POINT), static_cast<LPCTSTR>(list->GetNextPointId()));
        SetPrompt(prompt);
        return;
    }
    DrawSetup(nullptr);
    RestoreBarMode();
    SetPrompt(CString());
    if (NDCView* view = View())
        view->Update(0);
}

void TraverseCtrl::WriteMultiSetRecords(Pnt& point)
{
    if (m_pMultiSetListDlg && m_pMultiSetReview)
        m_pMultiSetReview->WriteRawRecords(point);
}

void TraverseCtrl::DoMultiSetAction(int action, const Shot* shot)
{
    (void)shot;
    // The conventional list goes when the robotic observation runs.
    delete m_pMultiSetListDlg;
    m_pMultiSetListDlg = nullptr;
    switch (action) {
    case kRoboticSettings: {
        CMultiSetSettingDlg settings;
        settings.DoModal();
        return;
    }
    case kRoboticEndSettings:
        SetPrompt(CString());
        if (CT2DialogBar* bar = Bar())
            bar->SetMeasureMode(kModeStore);
        return;
    default:
        // Until the robotic observation runs, its setup ends as an ordinary
        // one: the bar's flag goes back.
        if (CT2DialogBar* bar = Bar(); bar && bar->GetMultiSetBacksight() == 0)
            bar->SetMultiSetBacksight(-1);
        return;
    }
}

void TraverseCtrl::PassPointToMultiSet(CgPoint* point)
{
    (void)point;
}
