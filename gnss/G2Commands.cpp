// The GNSS measuring commands: one entry for the instrument bar's measure
// modes, the offset dialog's measurement, the recording flags and the
// receiver calls around a finished point. The commands' dialogs are held
// above the manager; it asks for them through CGnssServices.
#include "G2.h"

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

// The modes that ExecuteCommand passes straight to the measuring dialog; 27 is left out because it
// needs a picked point first.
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
    // The counter runs from 0 to 14 and the query goes out at 0, so the first command asks at
    // once. It also advances without a driver, which then misses its turn.
    if (m_BaseInfoCounter == 0 && m_pDriver)
        m_pDriver->QueryBaseInfo();
    m_BaseInfoCounter = (m_BaseInfoCounter + 1) % kBaseInfoEvery;
}

void G2::RedrawMapUnlessFollowing()
{
    // Skips the redraw while the map follows.
    if (m_MapFollows.load() != 0)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

int G2::ExecuteCommand(int mode)
{
    CountBaseInfo();
    // Not being connected returns 1, the same as success; the command has been counted for the
    // base information by then.
    if (m_Connected.load() != 1)
        return 1;
    int result = 1;
    // While automatic recording runs, any command only stops it; its own mode is not carried out
    // and must be given again.
    if (m_AutoRecording.load() == 1) {
        m_AutoRecording = 0;
        m_MeasurementRunning = 0;
    } else if (IsMeasuringDialogMode(mode)) {
        result = GnssServices::Get().RunMeasuringDialog(*this, mode);
        if (result == 1 && mode == 41)
            GnssServices::Get().ContinueGnssReferencePoint();
    } else {
        structProfileG2* profile = m_Config.GetActiveProfile();
        CVLBaseApp* app = GetVLBaseApp();
        switch (mode) {
        case 27: {
            TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
            // With a point picked the dialog opens at once; otherwise picking starts and the
            // command has to be given again. The dialog's result does not reach the caller.
            if (traverse && traverse->GetPickedPoint())
                GnssServices::Get().RunMeasuringDialog(*this, 27);
            else if (traverse)
                traverse->PickPoint();
            break;
        }
        case 35: {
            const ProfileTolerance& t = profile->GetTolerance();
            // The filter and both counters are set before m_AutoRecording goes to 1, so that
            // recording does not begin with the limits or counts of the last run.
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
            // Raised for as long as the offset dialog is open and lowered again whether it is
            // accepted or cancelled.
            m_MeasurementRunning = 1;
            if (GnssServices::Get().RunOffsetDialog(*this) != 1)
                result = 0;
            m_MeasurementRunning = 0;
            break;
        case 37:
            GnssServices::Get().ShowTiltOffsetDialog(*this, 1);
            break;
        case 42:
        case 43:
        case 44:
            if (m_pDriver && m_pDriver->GetDataLinkSetUp() == 1) {
                // A base already broadcasts: back to rover, link stopped.
                m_pDriver->RunOperation(3, L"");
            } else {
                GnssServices::Get().OpenReferenceDialog(*this, mode);
            }
            break;
        default:
            break;
        }
    }
    // Reached by each connected command, including one that only stopped recording.
    RedrawMapUnlessFollowing();
    return result;
}

int G2::MeasureOffsetPoint()
{
    CountBaseInfo();
    // Returns 1 here without having measured anything, so 1 alone does not prove that a new
    // measurement exists.
    if (m_Connected.load() != 1)
        return 1;
    const int measured = GnssServices::Get().RunMeasuringDialog(*this, 36);
    RedrawMapUnlessFollowing();
    return measured;
}

void G2::KeepOffsetMeasurement(const Pnt& point, const G2DataStatistics& statistics, const G2Data& data,
                               COleDateTime start, COleDateTime end, int postProcessing, int overridden,
                               int storeFlags)
{
    // Everything is copied, so the caller's objects may go away afterwards. A later call replaces
    // what is held.
    m_HandOverPoint = point;
    m_HandOverStatistics = std::make_unique<G2DataStatistics>(statistics);
    m_HandOverData = std::make_unique<G2Data>();
    m_HandOverData->CopyFrom(data);
    m_HandOverStart = start;
    m_HandOverEnd = end;
    m_HandOverValues[0] = postProcessing;
    m_HandOverValues[1] = overridden;
    m_HandOverValues[2] = storeFlags;
    // Set last, once all parts are in place; GetOffsetMeasurement tests it first.
    m_HandOverHeld = 1;
}

int G2::GetOffsetMeasurement(Pnt& point, G2DataStatistics& statistics, G2Data& data, COleDateTime& start,
                             COleDateTime& end, int& postProcessing, int& overridden, int& storeFlags)
{
    // On 0 the outputs are untouched. A successful call does not release the measurement, so it
    // can be fetched again until the next one replaces it.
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
    return GnssServices::Get().GiveTiltOffsetMeasurement(*this, statistics, antennaHeight);
}

void G2::ShowTiltOffsetDialog()
{
    GnssServices::Get().ShowTiltOffsetDialog(*this, 0);
}

void G2::SetRecordingState(int on)
{
    if (on == 1) {
        // The counts restart only when recording starts; stopping keeps them, so the totals can
        // still be read afterwards.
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
    // Marking needs both flags; the other two steps depend on their own flag alone.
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
    // Any value but 1 skips the check and lets the caller go on.
    if (check != 1)
        return 1;
    G2Data data;
    // Passes only if current data can be read and its solution type is neither 1 nor
    // G2_SOLUTION_NONE. A missing driver or a failed read therefore ends in the prompt and 0.
    if (m_pDriver && m_pDriver->GetCurrentData(data) == 1 && data.m_Position.m_SolutionType != 1 &&
        data.m_Position.m_SolutionType != G2_SOLUTION_NONE)
        return 1;
    CPrompt prompt(CString(CLoadStr(IDS_NTRIP_CAPTION)), nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(IDS_NTRIP_NEEDS_POSITION)), CString(), nullptr, 594, 628);
    return 0;
}
