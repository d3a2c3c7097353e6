// Processing runs over the raw file: one reading of the whole file from its
// first record to its last, handing each record to the consumer of the mode
// (replay, reprocessing, the viewer's list, the stake report, the KVX58
// export, the statistics search), with a progress window and the map's
// redraws held until the run ends.
#include "TDSRaw.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "G2.h"
#include "GPSPosition.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "PntNames.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "ViewUpdateLock.h"
#include "WinFile.h"

namespace {

enum : UINT {
    IDS_PROGRESS_TITLE = 25721,
    IDS_CONVERTING = 25722,
    IDS_LOADING = 25723,
    IDS_FIRST_PASS = 25724,
    IDS_SECOND_PASS = 25725,
    IDS_END_TITLE = 25726,
    IDS_END_MESSAGE = 25727,
};

} // namespace

// Copies the nine mode flags by position, so the order of this list has to match the member order
// of ModeFlags. A flag added there needs a place here and an assignment in RestoreModeFlags.
CTDSRaw::ModeFlags CTDSRaw::SaveModeFlags() const
{
    return ModeFlags{m_bReprocess,  m_bOverwrite,   m_bRecomputeGnss, m_bRawList, m_bStakeReport,
                     m_bKvx58Export, m_bStatsSearch, m_bConsumer,      m_bPointList};
}

void CTDSRaw::RestoreModeFlags(const ModeFlags& f)
{
    m_bReprocess = f.reprocess;
    m_bOverwrite = f.overwrite;
    m_bRecomputeGnss = f.recomputeGnss;
    m_bRawList = f.rawList;
    m_bStakeReport = f.stakeReport;
    m_bKvx58Export = f.kvx58;
    m_bStatsSearch = f.statsSearch;
    m_bConsumer = f.consumer;
    m_bPointList = f.pointList;
}

// Turns a mode number into flags and assigns all nine through RestoreModeFlags, so none set for an
// earlier mode carries over. Mode 3 sets reprocess along with overwrite, which also makes it
// eligible for a second pass in ProcessFile. A number outside 2 to 10 selects no flag.
void CTDSRaw::SetModeFlags(int mode)
{
    ModeFlags f;
    switch (mode) {
    case 2: f.reprocess = 1; break;
    case 3: f.reprocess = f.overwrite = 1; break;
    case 4: f.recomputeGnss = 1; break;
    case 5: f.rawList = 1; break;
    case 6: f.stakeReport = 1; break;
    case 7: f.kvx58 = 1; break;
    case 8: f.statsSearch = 1; break;
    case 9: f.consumer = 1; break;
    case 10: f.statsSearch = f.pointList = 1; break;
    default: break;
    }
    RestoreModeFlags(f);
}

// Leaves m_nPassesRun alone, so the number of passes can still be read after a run has ended.
void CTDSRaw::ClearRunFlags()
{
    m_bReprocess = m_bOverwrite = m_bRecomputeGnss = m_bRawList = m_bStakeReport = 0;
    m_bStatsSearch = m_bSecondPassNeeded = m_nPassIndex = m_bEndMessage = 0;
}

void CTDSRaw::AppendDuringRun(const CString& record)
{
    // Written at the end of the file; the reading position is kept by the
    // run's stream, so the record is read later in the same run.
    WriteLine(record);
}

// Reads the file once from start to end on the stream that is already open; the caller has to open
// it first and close it afterwards.
int CTDSRaw::RunPass(TscStat* ctx, UINT messageId, int resetTraverse, int drawSetup)
{
    CVeltranoApp* app = GetVeltranoApp();
    // Stays 0 if the size cannot be read. The loop then still reads each record but skips the
    // progress step, which would divide by zero.
    std::uint64_t size = 0;
    vl::file::GetSize(GetFilePath(), size);
    CProgressWnd progress(nullptr, CLoadStr(IDS_PROGRESS_TITLE), FALSE, FALSE);
    progress.SetText(static_cast<LPCTSTR>(CLoadStr(messageId)));
    progress.SetRange(0, 100, 5);
    progress.Show();
    progress.PeekAndPump();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    if (resetTraverse && traverse)
        traverse->GetTravDefineDlg()->ResetTraverse();
    SeekToStart();
    int lastStep = 0;
    long long position = 0;
    while (ReadNextRecord(ctx, &position) == 1) {
        if (size == 0)
            continue;
        // The position is where the record just read began, while the size was taken before the
        // pass. Records appended during the run can therefore push the result above 100: position
        // 1100 with size 1000 gives 110.
        const int percent = static_cast<int>(static_cast<double>(position) / static_cast<double>(size) * 100.0);
        // Moves the bar at most one step per record and keeps the real percentage. Going from 4 to
        // 12 percent makes one step, and the next one is due at 17. The memory check is tied to
        // the same steps, so it does not run for each record.
        if (percent - lastStep >= 5) {
            if (app)
                app->CheckMemory(1024, 1);
            progress.StepIt();
            lastStep = percent;
        }
    }
    AdvanceNextPointId(m_strLastPointName);
    progress.Hide();
    progress.DestroyWindow();
    if (drawSetup && traverse)
        traverse->DrawSetup(nullptr);
    return 1;
}

// Opens the file if needed, sets up the mode, runs one or two passes and then undoes the run's
// state. A stream that was open on entry is still open on return.
int CTDSRaw::ProcessFile(int mode, CString outputName, int value)
{
    CVeltranoApp* app = GetVeltranoApp();
    TscStat* ctx = app ? app->GetJobInfo() : nullptr;
    ViewUpdateLock hold;
    const int wasOpen = IsOpen();
    int result = 1;
    if (!wasOpen && !Open(1)) {
        ClearRunFlags();
        return 0;
    }
    CString outputMode = L"wc";
    const int encoding = app ? app->GetEncodingType() : 0;
    if (encoding == 2)
        outputMode += L",ccs=UTF-8";
    else if (encoding == 3)
        outputMode += L",ccs=UTF-16LE";
    // Has to come before the traverse decision and the passes below, which read these flags.
    SetModeFlags(mode);
    m_nPassesRun = 0;
    m_bSecondPassNeeded = 0;
    m_nPassIndex = 0;
    m_bEndMessage = 0;
    // Surface refreshes wait until the run ends.
    m_bHoldSurfaceRefresh = mode == 2 || mode == 3 ? 1 : 0;
    switch (mode) {
    case 4:
        if (G2* g2 = app ? app->GetG2() : nullptr)
            if (g2->GetPosition()->OpenCoordSysDictionaries(0) == 1)
                g2->GetPosition()->SetupCoordinateSystem(1, 0);
        break;
    case 6:
        // Without an output file the run still goes ahead; the failure shows only in the return
        // value of 0.
        m_pReportFile = outputName.IsEmpty() ? nullptr : _wfopen(outputName, outputMode);
        if (!m_pReportFile)
            result = 0;
        m_nReportKind = value;
        if (ctx) {
            ctx->m_Stake = StakeStat();
            ctx->m_Stake.m_StakeKind = 1;
        }
        // Called before any record is read, once the output file, the report kind and the fresh
        // stake state are in place.
        WriteStakeReportLine(nullptr, 0);
        break;
    case 7:
        m_pReportFile = outputName.IsEmpty() ? nullptr : _wfopen(outputName, outputMode);
        if (!m_pReportFile)
            result = 0;
        m_bKvx58Header = 0;
        break;
    case 10: m_strPointList.Empty(); break;
    default: break;
    }
    // Done once ahead of the first pass, so a second pass keeps what the first one set on the
    // points.
    if (mode == 2 || mode == 3) {
        CSvPnts* pnts = app ? app->GetPnts() : nullptr;
        if (CgPointsVL* points = pnts ? pnts->GetCollection() : nullptr)
            points->ForEachPoint([](CgPoint* point) { point->setPntSurv(0); });
    }
    // Nonzero for modes 4, 5 and 6, whose passes leave the traverse as it is. The other modes
    // reset it before each pass, the second included.
    const int noTraverseReset = m_bRecomputeGnss || m_bRawList || m_bStakeReport;
    for (int pass = 0; pass < 2; ++pass) {
        m_nPassIndex = pass;
        const UINT message = mode == 4 ? IDS_CONVERTING : mode == 5 ? IDS_LOADING
                             : pass == 0 ? IDS_FIRST_PASS
                                         : IDS_SECOND_PASS;
        RunPass(ctx, message, !noTraverseReset, 1);
        ++m_nPassesRun;
        // A second pass needs both the request raised during the first and a reprocessing mode (2
        // or 3). The request is not cleared in between; the loop bound is what stops a third pass.
        if (!(m_bSecondPassNeeded && m_bReprocess))
            break;
    }
    // The stores of the run asked for no surface refresh; the point surface
    // is refreshed once now (there is none to refresh until the surfaces
    // subsystem builds one).
    m_bHoldSurfaceRefresh = 0;
    // Tested before ClearRunFlags, which would wipe the request for this message.
    if (m_bEndMessage) {
        CPrompt prompt(IDS_END_TITLE, nullptr, 4, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_END_MESSAGE)), L"", nullptr, 594, 628);
    }
    if (m_pReportFile) {
        fclose(m_pReportFile);
        m_pReportFile = nullptr;
    }
    ClearRunFlags();
    if (!wasOpen)
        Close();
    return result;
}

// Resets the survey data of the drawing and reads the file once, with m_bSurveySection raised only
// around that pass. The pass neither resets the traverse nor draws the setup.
int CTDSRaw::BuildSurveySection()
{
    CVeltranoApp* app = GetVeltranoApp();
    TscStat* ctx = app ? app->GetJobInfo() : nullptr;
    ViewUpdateLock hold;
    CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
    if (LXDocVL* lx = doc ? doc->GetLXDoc() : nullptr)
        lx->ResetSurvey();
    const int wasOpen = IsOpen();
    if (!wasOpen && !Open(1))
        return 0;
    m_bSurveySection = 1;
    // This run does not go through SetModeFlags, so flags left by another mode are cleared by
    // hand; otherwise records could go to that mode's consumer.
    m_bReprocess = m_bOverwrite = m_bRecomputeGnss = m_bRawList = m_bStakeReport = 0;
    m_bKvx58Export = m_bStatsSearch = m_bConsumer = 0;
    RunPass(ctx, IDS_FIRST_PASS, 0, 0);
    m_bSurveySection = 0;
    if (!wasOpen)
        Close();
    return 1;
}

void CTDSRaw::AdvanceNextPointId(const CString& lastName)
{
    CVeltranoApp* app = GetVeltranoApp();
    if (!app)
        return;
    CString name = lastName;
    const CString minimum = app->m_PointIDRangeMin;
    // The range minimum is a floor: with a minimum of "100", an empty name or one that sorts
    // before it becomes "100", and a later name is kept.
    if (name.IsEmpty() || CPntNames::CompareNames(name, minimum) < 0)
        name = minimum;
    if (TraverseCtrl* traverse = app->GetTraverseCtrl())
        traverse->SetPointId(name, 0, 1);
}
