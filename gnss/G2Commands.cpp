// The GNSS measuring commands: one entry for the instrument bar's measure
// modes, the offset dialog's measurement, the recording flags and the
// receiver calls around a finished point.
#include "G2.h"
#include "Transform.h"

#include "GPSDlgRefAuto.h"
#include "GPSDlgRefKnown.h"
#include "GPSDlgTiltOffset.h"
#include "GPSMeasureDlg.h"
#include "GPSOffsetDlg.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "Prompt.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"

namespace {

enum : UINT { IDS_NTRIP_CAPTION = 15606, IDS_NTRIP_NEEDS_POSITION = 15620 };
enum : int { kKindRover = 4 };
// The base information is asked for on the first of every 15 commands.
constexpr int kBaseInfoEvery = 15;

bool IsMeasuringDialogMode(int mode)
{
    switch (mode) {
    case 16: case 18: case 33: case 34: case 38: case 39: case 40: case 41: case 45: case 47:
        return true;
    default:
        return false;
    }
}

} // namespace

void G2::CountBaseInfo()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app || app->GetInstrumentType() != kKindRover)
        return;
    if (m_BaseInfoCounter == 0 && m_pDriver)
        m_pDriver->QueryBaseInfo();
    m_BaseInfoCounter = (m_BaseInfoCounter + 1) % kBaseInfoEvery;
}

void G2::RedrawMapUnlessFollowing()
{
    if (m_MapFollows.load() != 0)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

// The measuring dialog for one command: made for the command, deleted after
// it. 1 when it measured and stored a point. The dialog is made and deleted
// under the manager's measure-dialog lock, which OnPosition holds while it
// hands the dialog a fix.
int G2::RunMeasuringDialog(int mode)
{
    CGPSMeasureDlg* dialog = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        if (!m_pMeasureDlg)
            m_pMeasureDlg = std::make_unique<CGPSMeasureDlg>(this);
        dialog = m_pMeasureDlg.get();
    }
    m_MeasurementRunning = 1;
    const int measured = dialog->RunMeasurement(mode) == 1 ? 1 : 0;
    if (measured == 1 || mode == 27)
        m_LastMeasuredPointId = dialog->GetStoredPointId();
    m_MeasurementRunning = 0;
    std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
    m_MeasureDialogFeed = 0;
    m_pMeasureDlg.reset();
    return measured;
}

int G2::ExecuteCommand(int mode)
{
    CountBaseInfo();
    if (m_Connected.load() != 1)
        return 1;
    int result = 1;
    if (m_AutoRecording.load() == 1) {
        m_AutoRecording = 0;
        m_MeasurementRunning = 0;
    } else if (IsMeasuringDialogMode(mode)) {
        result = RunMeasuringDialog(mode);
        if (result == 1 && mode == 41) {
            CVLBaseApp* app = GetVLBaseApp();
            if (CTransform* transform = app ? app->GetTransform() : nullptr)
                transform->RunReferencePointWorkflow();
        }
    } else {
        structProfileG2* profile = m_Config.GetActiveProfile();
        CVLBaseApp* app = GetVLBaseApp();
        switch (mode) {
        case 27: {
            TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
            if (traverse && traverse->GetPickedPoint())
                RunMeasuringDialog(27);
            else if (traverse)
                traverse->PickPoint();
            break;
        }
        case 35: {
            const ProfileTolerance& t = profile->GetTolerance();
            m_Position.SetAutoStoreFilter(t.Solution, t.SVComputed, t.PDOP, t.StdDevHorz, t.StdDevVert,
                                          profile->AutoRecord.Mode, profile->AutoRecord.Time,
                                          profile->AutoRecord.Distance, profile->Reference.ID);
            m_AutoRecorded = 0;
            m_AutoRejection = 0;
            m_AutoRecording = 1;
            m_MeasurementRunning = 1;
            m_FirstAutoPoint = 1;
            break;
        }
        case 36:
            m_pOffsetDlg = std::make_unique<CGPSOffsetDlg>(this);
            m_MeasurementRunning = 1;
            if (m_pOffsetDlg->DoModal() != 1)
                result = 0;
            m_MeasurementRunning = 0;
            m_pOffsetDlg.reset();
            break;
        case 37:
            if (!m_pTiltOffsetDlg)
                m_pTiltOffsetDlg = std::make_unique<CGPSDlgTiltOffset>(this);
            m_pTiltOffsetDlg->Show();
            break;
        case 42:
        case 43:
        case 44:
            if (m_pDriver && m_pDriver->GetDataLinkSetUp() == 1) {
                // A base already broadcasts: back to rover, link stopped.
                m_pDriver->RunOperation(3, L"");
            } else if (mode == 42) {
                OpenReferenceKnown();
            } else {
                OpenReferenceAuto(mode == 43 ? 0 : 1);
            }
            break;
        default:
            break;
        }
    }
    RedrawMapUnlessFollowing();
    return result;
}

void G2::OpenReferenceKnown()
{
    std::unique_ptr<CGPSDlgRefKnown> previous;
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        previous = std::move(m_pRefKnownDlg);
    }
    previous.reset();
    auto dialog = std::make_unique<CGPSDlgRefKnown>(this);
    CGPSDlgRefKnown* shown = dialog.get();
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        m_pRefKnownDlg = std::move(dialog);
    }
    shown->ShowModeless();
    shown->Start();
}

void G2::OpenReferenceAuto(int variant)
{
    // The reader thread hands fixes to the held dialog under the lock: the
    // old one goes and the new one comes in while no fix is being handed.
    std::unique_ptr<CGPSDlgRefAuto> previous;
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        m_ReferenceDialogFeed = 0;
        previous = std::move(m_pRefAutoDlg);
    }
    previous.reset();
    auto dialog = std::make_unique<CGPSDlgRefAuto>(variant, this);
    CGPSDlgRefAuto* shown = dialog.get();
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        m_pRefAutoDlg = std::move(dialog);
    }
    shown->ShowModeless();
    shown->Start();
}

int G2::MeasureOffsetPoint()
{
    CountBaseInfo();
    if (m_Connected.load() != 1)
        return 1;
    const int measured = RunMeasuringDialog(36);
    RedrawMapUnlessFollowing();
    return measured;
}

void G2::KeepOffsetMeasurement(const Pnt& point, const G2DataStatistics& statistics, const G2Data& data,
                               COleDateTime start, COleDateTime end, int postProcessing, int overridden,
                               int storeFlags)
{
    m_HandOverPoint = point;
    m_HandOverStatistics = std::make_unique<G2DataStatistics>(statistics);
    m_HandOverData = std::make_unique<G2Data>();
    m_HandOverData->CopyFrom(data);
    m_HandOverStart = start;
    m_HandOverEnd = end;
    m_HandOverValues[0] = postProcessing;
    m_HandOverValues[1] = overridden;
    m_HandOverValues[2] = storeFlags;
    m_HandOverHeld = 1;
}

int G2::GetOffsetMeasurement(Pnt& point, G2DataStatistics& statistics, G2Data& data, COleDateTime& start,
                             COleDateTime& end, int& postProcessing, int& overridden, int& storeFlags)
{
    if (m_HandOverHeld != 1 || !m_HandOverStatistics || !m_HandOverData)
        return 0;
    point = m_HandOverPoint;
    statistics = *m_HandOverStatistics;
    data.CopyFrom(*m_HandOverData);
    start = m_HandOverStart;
    end = m_HandOverEnd;
    postProcessing = m_HandOverValues[0];
    overridden = m_HandOverValues[1];
    storeFlags = m_HandOverValues[2];
    return 1;
}

int G2::GiveTiltOffsetMeasurement(const G2DataStatistics& statistics, double antennaHeight)
{
    if (!m_pTiltOffsetDlg)
        return 0;
    m_pTiltOffsetDlg->AddMeasurement(statistics, antennaHeight);
    return 1;
}

void G2::ShowTiltOffsetDialog()
{
    if (m_pTiltOffsetDlg)
        m_pTiltOffsetDlg->Show();
}

void G2::SetRecordingState(int on)
{
    if (on == 1) {
        m_AutoRecorded = 0;
        m_AutoRejection = 0;
    }
    m_AutoRecording = on;
    m_MeasurementRunning = on;
    if (on == 1)
        m_FirstAutoPoint = 1;
}

void G2::EndPointMeasurement(int mark, int withName, Pnt& point, int resetDynamics, int restoreAntenna)
{
    if (!m_pDriver)
        return;
    if (mark == 1 && withName == 1)
        m_pDriver->MarkOccupationText(1, point.GetIdTxt(), point.GetDesc());
    if (resetDynamics == 1)
        m_pDriver->SetDynamics(1, 1);
    if (restoreAntenna == 1) {
        CString none;
        m_pDriver->SetAntenna(none);
    }
}

int G2::CheckPositionForNtrip(int check)
{
    if (check != 1)
        return 1;
    G2Data data;
    if (m_pDriver && m_pDriver->GetCurrentData(data) == 1 && data.m_Position.m_SolutionType != 1 &&
        data.m_Position.m_SolutionType != G2_SOLUTION_NONE)
        return 1;
    CPrompt prompt(CString(CLoadStr(IDS_NTRIP_CAPTION)), nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(IDS_NTRIP_NEEDS_POSITION)), CString(), nullptr, 594, 628);
    return 0;
}
