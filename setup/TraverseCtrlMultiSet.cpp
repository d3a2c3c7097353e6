// The traverse controller's multi-set dispatchers: the conventional
// multi-set (a list worked through by hand, a reading at a time through the
// measuring bar) and the robotic one.
#include "TraverseCtrl.h"

#include "MultiSetListDlg.h"
#include "MultiSetObsDlg.h"
#include "MultiSetRoboticListDlg.h"
#include "MultiSetSettingDlg.h"
#include "Prompt.h"
#include "SetupServices.h"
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
enum : int {
    kRoboticShot = 2,
    kRoboticAfterSetup = 4,
    kRoboticSettings = 5,
    kRoboticShowList = 7,
    kRoboticEndSettings = 8,
    kRoboticMenu = 9,
    kRoboticAddSet = 10,
    kRoboticResults = 11,
    kRoboticFinish = 12,
    kRoboticGoOn = 14,
    kRoboticGoOnByHand = 15,
    kRoboticEnd = 16,
    kRoboticLinkLost = 17,
    kRoboticBackToList = 18,
};
enum : UINT { IDS_FINISH_QUESTION = 16748 };
constexpr int kModeValueMultiSetList = 11;
constexpr int kMultiSetMenuPage = 22;
constexpr int kModeStore = 2;
constexpr int kModeConvMultiSet = 3;
constexpr int kQuestionSound = 4;
const wchar_t kHelp[] = L"measurement_mode_muti_set.htm";

} // namespace

// Creates the list on first use and returns the same one afterwards. The controller owns it:
// DoMultiSetAction deletes it, so a pointer from here must not be kept across a robotic action.
CMultiSetListDlg* TraverseCtrl::ConvMultiSetList()
{
    if (!m_pMultiSetListDlg)
        m_pMultiSetListDlg = new CMultiSetListDlg;
    return m_pMultiSetListDlg;
}

// Runs the loop of the observation by hand: a finished setup or a shot updates the list and shows
// it again, and OK in the list puts the bar in the mode for the next reading. The shot matters for
// kConvShot alone and may be null there.
void TraverseCtrl::DoConvMultiSetAction(int action, const Shot* shot)
{
    // The robotic observation goes when the conventional one runs.
    if (m_pMultiSetRoboticDlg)
        EndRoboticMultiSet();
    CMultiSetListDlg* list = ConvMultiSetList();
    switch (action) {
    case kConvStart: {
        T2* t2 = Driver();
        // An oriented station can be used as it stands, and its backsight shot then becomes the
        // first observation in the list. Any other answer, or a station without orientation, leads
        // to a new setup.
        if (t2 && t2->IsStationOriented()) {
            CPrompt prompt(IDS_MULTISET_TITLE, nullptr, kQuestionSound, 0);
            prompt.SetHelpTopic(kHelp);
            if (prompt.AskTwoChoices(Text(IDS_USE_STATION), 1, L"") == 1) {
                CgPoint* backsight = m_Orientation.GetBacksightPoint();
                // A setup by azimuth alone has no backsight point, so the id stays empty here.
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
        // The record must be taken before the cancel below, which retires the dialog it comes
        // from. CancelSetup leaves m_SetupRec alone, so the orientation can still be copied from
        // it, and the drawing follows because the cancel draws no setup.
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
        // Without a next point or a shot nothing is added and the list stays closed; the prompt
        // has been cleared already.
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

// Shows the list as a modal dialog. OK asks for a shot to the list's next point; every other
// result puts the drawing, the bar mode and the prompt back. The list object survives both ways,
// so kConvShowList can open it again with its observations.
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
    // The robotic list goes first. Each dispatcher drops the other's list when it runs, so the two
    // kinds of records do not mix.
    if (m_pMultiSetRoboticDlg) {
        m_pMultiSetRoboticDlg->WriteRawRecords(point);
        return;
    }
    if (m_pMultiSetListDlg && m_pMultiSetReview)
        m_pMultiSetReview->WriteRawRecords(point);
}

CMultiSetRoboticListDlg* TraverseCtrl::RoboticMultiSetList()
{
    if (!m_pMultiSetRoboticDlg)
        m_pMultiSetRoboticDlg = new CMultiSetRoboticListDlg;
    return m_pMultiSetRoboticDlg;
}

// Needs an existing list, because the member is used without a check; DoMultiSetAction gets it
// from RoboticMultiSetList before it calls here.
void TraverseCtrl::ShowRoboticMultiSetList()
{
    SetupServices::Get().SetFrameModeValue(kModeValueMultiSetList);
    m_pMultiSetRoboticDlg->ShowModeless();
}

// Does nothing when there is no robotic list, so it may be called twice.
void TraverseCtrl::EndRoboticMultiSet()
{
    CMultiSetRoboticListDlg* list = m_pMultiSetRoboticDlg;
    if (!list)
        return;
    list->SetFinished(1);
    SetupServices::Get().ShowMultiSetPanel(0, L"");
    // The list may be ending itself (its store-all or finish): it is hidden
    // now and deleted once its handler has returned.
    m_pMultiSetRoboticDlg = nullptr;
    // The member is null by now, so a nested call that comes out of the hiding returns at the top.
    // A list that was never shown has no window to hide.
    if (list->GetSafeHwnd())
        list->HideModeless();
    // The lambda holds the local pointer, since the member no longer names the list.
    m_RetiredDialogs.push_back([list] { delete list; });
    RestoreBarMode();
}

// Handles settings and ending before it fetches the list, so that neither creates one just to
// leave it idle or end it again.
void TraverseCtrl::DoMultiSetAction(int action, const Shot* shot)
{
    // The conventional list goes when the robotic observation runs.
    delete m_pMultiSetListDlg;
    m_pMultiSetListDlg = nullptr;
    if (action == kRoboticSettings || action == kRoboticEndSettings) {
        if (action == kRoboticSettings) {
            CMultiSetSettingDlg settings;
            settings.DoModal();
        } else {
            SetPrompt(CString());
            if (CT2DialogBar* bar = Bar())
                bar->SetMeasureMode(kModeStore);
        }
        return;
    }
    if (action == kRoboticEnd || action == kRoboticLinkLost) {
        EndRoboticMultiSet();
        return;
    }
    CMultiSetRoboticListDlg* list = RoboticMultiSetList();
    switch (action) {
    case kRoboticShot:
        if (shot)
            list->OnShot(*shot);
        return;
    // AcceptSetup runs this action once it has filled m_Orientation, which is read below.
    case kRoboticAfterSetup: {
        // The flag is cleared before the orientation check, so even an early return leaves the
        // next accepted setup an ordinary one.
        if (CT2DialogBar* bar = Bar())
            bar->SetMultiSetBacksight(-1);
        T2* t2 = Driver();
        if (!t2 || !t2->IsStationOriented())
            return;
        const Pnt* backsight = m_Orientation.GetBacksightPnt();
        const CString id = backsight ? backsight->GetIdTxt() : CString();
        list->SetBacksightId(id);
        m_MultiSetOrientation = m_Orientation;
        ShowRoboticMultiSetList();
        list->AddObservation(id, m_Orientation.m_BacksightObs);
        list->PrepareCurrentTarget();
        list->UpdateView();
        DrawSetup(nullptr);
        return;
    }
    case kRoboticShowList:
        ShowRoboticMultiSetList();
        return;
    case kRoboticMenu:
        SetupServices::Get().ShowMenuPage(kMultiSetMenuPage);
        return;
    case kRoboticAddSet:
        SetupServices::Get().ShowMultiSetAddSet();
        return;
    case kRoboticResults:
        list->ShowListPage(1);
        list->ShowModeless();
        list->UpdateView();
        return;
    // Choice 1 ends the observation; any other answer runs kRoboticBackToList, which shows the
    // same list again at page 0.
    case kRoboticFinish: {
        CPrompt prompt(IDS_MULTISET_TITLE, nullptr, kQuestionSound, 0);
        if (prompt.AskTwoChoices(Text(IDS_FINISH_QUESTION), 1, L"") == 1)
            EndRoboticMultiSet();
        else
            DoMultiSetAction(kRoboticBackToList);
        return;
    }
    case kRoboticGoOn:
        SetupServices::Get().ShowMultiSetPanel(1, L"");
        list->StartObservation(0);
        return;
    // Differs from kRoboticGoOn in the turn mode, which is set before the observation starts, and
    // in the argument passed to the start.
    case kRoboticGoOnByHand:
        list->SetTurnMode(1);
        SetupServices::Get().ShowMultiSetPanel(1, L"");
        list->StartObservation(1);
        return;
    case kRoboticBackToList:
        SetupServices::Get().SetFrameModeValue(kModeValueMultiSetList);
        list->SetPage(0);
        list->ShowModeless();
        return;
    default:
        return;
    }
}

void TraverseCtrl::PassPointToMultiSet(CgPoint* point)
{
    if (m_pMultiSetRoboticDlg)
        m_pMultiSetRoboticDlg->AddPickedPoint(point);
}
