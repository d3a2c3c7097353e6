// Processing runs over the raw file: one reading of the whole file from its
// first record to its last, handing each record to the consumer of the mode
// (replay, reprocessing, the viewer's list, the stake report, the KVX58
// export, the statistics search), with a progress window and the map's
// redraws held until the run ends.
#include "ProjectRawFile.h"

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
#include "Transform.h"
#include "TravDefineDlg.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "ModelServices.h"
#include "PointsServices.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "ViewUpdateLock.h"
#include "WinFile.h"

#include <algorithm>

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

CProjectRawFile::ModeFlags CProjectRawFile::SaveModeFlags() const
{
    return ModeFlags{m_Reprocess,  m_Overwrite,   m_RecomputeGnss, m_RawList, m_StakeReport,
                     m_Export, m_StatsSearch, m_Consumer,      m_PointListMode};
}

void CProjectRawFile::RestoreModeFlags(const ModeFlags& f)
{
    m_Reprocess = f.reprocess;
    m_Overwrite = f.overwrite;
    m_RecomputeGnss = f.recomputeGnss;
    m_RawList = f.rawList;
    m_StakeReport = f.stakeReport;
    m_Export = f.kvx58;
    m_StatsSearch = f.statsSearch;
    m_Consumer = f.consumer;
    m_PointListMode = f.pointList;
}

void CProjectRawFile::SetModeFlags(int mode)
{
    ModeFlags f;
    switch (mode) {
    case 2: f.reprocess = 1; break;
    case 3: f.reprocess = f.overwrite = 1; break;
    case 4: f.recomputeGnss = 1; break;
    case 5:
        f.rawList = 1;
        ClearViewerLines();
        break;
    case 6: f.stakeReport = 1; break;
    case 7: f.kvx58 = 1; break;
    case 8: f.statsSearch = 1; break;
    case 9: f.consumer = 1; break;
    case 10: f.statsSearch = f.pointList = 1; break;
    default: break;
    }
    RestoreModeFlags(f);
}

void CProjectRawFile::ClearRunFlags()
{
    m_Reprocess = m_Overwrite = m_RecomputeGnss = m_RawList = m_StakeReport = 0;
    m_StatsSearch = m_SecondPassNeeded = m_PassIndex = m_EndMessage = 0;
}

void CProjectRawFile::AppendDuringRun(const CString& record)
{
    // Written at the end of the file; the reading position is kept by the
    // run's stream, so the record is read later in the same run.
    WriteRecord(record.GetString());
}

int CProjectRawFile::RunPass(TscStat* ctx, UINT messageId, int resetTraverse, int drawSetup)
{
    CVLBaseApp* app = GetVLBaseApp();
    std::uint64_t size = 0;
    vl::file::GetSize(m_strFile, size);
    CProgressWnd progress(nullptr, CLoadStr(IDS_PROGRESS_TITLE), FALSE, FALSE);
    progress.SetText(static_cast<LPCTSTR>(CLoadStr(messageId)));
    progress.SetRange(0, 100, 5);
    progress.Show();
    progress.PeekAndPump();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    if (resetTraverse && traverse)
        traverse->GetTravDefineDlg()->ResetTraverseState();
    if (m_pFile)
        fseek(m_pFile, 0, SEEK_SET);
    int lastStep = 0;
    long position = 0;
    while (ReadNextRecord(ctx, &position) == 1) {
        if (size == 0)
            continue;
        const int percent = static_cast<int>(static_cast<double>(position) / static_cast<double>(size) * 100.0);
        if (percent - lastStep >= 5) {
            if (app)
                app->CheckMemory(1024, 1);
            progress.StepIt();
            lastStep = percent;
        }
    }
    AdvanceNextPointId(m_LastPointName);
    progress.Hide();
    progress.DestroyWindow();
    if (drawSetup && traverse)
        traverse->DrawSetup(nullptr);
    return 1;
}

int CProjectRawFile::ProcessFile(int mode, CString outputName, int value)
{
    CVLBaseApp* app = GetVLBaseApp();
    TscStat* ctx = app ? app->GetJobInfo() : nullptr;
    ViewUpdateLock hold;
    const int wasOpen = IsOpen();
    int result = 1;
    if (!wasOpen && !Open(1)) {
        ClearRunFlags();
        return 0;
    }
    // The report or export file of the run replaces the old one whole once
    // the run is over, or leaves it as it was.
    vl::file::AtomicFile output;
    CString outputMode = L"wc";
    const int encoding = app ? ModelServices::Get().GetEncodingType() : 0;
    if (encoding == 2)
        outputMode += L",ccs=UTF-8";
    else if (encoding == 3)
        outputMode += L",ccs=UTF-16LE";
    SetModeFlags(mode);
    m_nPassesRun = 0;
    m_SecondPassNeeded = 0;
    m_PassIndex = 0;
    m_EndMessage = 0;
    // Surface refreshes wait until the run ends.
    m_bHoldSurfaceRefresh = mode == 2 || mode == 3 ? 1 : 0;
    switch (mode) {
    case 4:
        if (G2* g2 = app ? app->GetG2() : nullptr)
            if (g2->GetPosition()->OpenCoordSysDictionaries(0) == 1)
                g2->GetPosition()->SetupCoordinateSystem(1, 0);
        break;
    case 6:
        m_pReportFile = outputName.IsEmpty() ? nullptr : output.Open(outputName, outputMode);
        if (!m_pReportFile)
            result = 0;
        m_ReportKind = value;
        if (ctx) {
            ctx->m_Stake = StakeStat();
            ctx->m_Stake.m_StakeKind = 1;
        }
        WriteStakeReportLine(nullptr, 0);
        break;
    case 7:
        m_pReportFile = outputName.IsEmpty() ? nullptr : output.Open(outputName, outputMode);
        if (!m_pReportFile)
            result = 0;
        m_ExportKvx = 0;
        break;
    case 10: m_PointList.Empty(); break;
    default: break;
    }
    // A run that stores points writes the updated records without a sync
    // each and syncs the point database once at its end.
    CgPointsVL* storing = nullptr;
    int flushAfterRun = 0;
    if (mode == 2 || mode == 3) {
        CSvPnts* pnts = app ? app->GetPnts() : nullptr;
        storing = pnts ? pnts->GetCollection() : nullptr;
        if (storing) {
            for (const auto& entry : storing->GetMap())
                if (entry.second)
                    entry.second->setPntSurv(0);
            flushAfterRun = storing->GetFlush();
            storing->SetFlush(0);
        }
    }
    // Localisation records replayed by the run write the job's file once.
    CTransform* localisation = app ? app->GetTransform() : nullptr;
    if (localisation)
        localisation->BeginReplayRun();
    const int noTraverseReset = m_RecomputeGnss || m_RawList || m_StakeReport;
    for (int pass = 0; pass < 2; ++pass) {
        m_PassIndex = pass;
        const UINT message = mode == 4 ? IDS_CONVERTING : mode == 5 ? IDS_LOADING
                             : pass == 0 ? IDS_FIRST_PASS
                                         : IDS_SECOND_PASS;
        RunPass(ctx, message, !noTraverseReset, 1);
        ++m_nPassesRun;
        if (!(m_SecondPassNeeded && m_Reprocess))
            break;
    }
    // The stores of the run asked for no surface refresh; the point surface
    // is refreshed once now (there is none to refresh until the surfaces
    // subsystem builds one).
    m_bHoldSurfaceRefresh = 0;
    if (storing)
        storing->SetFlush(flushAfterRun);
    if (localisation)
        localisation->EndReplayRun();
    if (m_EndMessage) {
        CPrompt prompt(IDS_END_TITLE, nullptr, 4, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_END_MESSAGE)), L"", nullptr, 594, 628);
    }
    if (m_pReportFile) {
        m_pReportFile = nullptr;
        if (result && !output.Commit())
            result = 0;
        output.Abort();
    }
    ClearRunFlags();
    if (!wasOpen)
        Close();
    return result;
}

int CProjectRawFile::BuildSurveySection()
{
    CVLBaseApp* app = GetVLBaseApp();
    TscStat* ctx = app ? app->GetJobInfo() : nullptr;
    ViewUpdateLock hold;
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    if (LXDocVL* lx = doc ? doc->GetLXDocBase() : nullptr)
        lx->ResetSurvey();
    const int wasOpen = IsOpen();
    if (!wasOpen && !Open(1))
        return 0;
    m_SurveySection = 1;
    m_Reprocess = m_Overwrite = m_RecomputeGnss = m_RawList = m_StakeReport = 0;
    m_Export = m_StatsSearch = m_Consumer = 0;
    RunPass(ctx, IDS_FIRST_PASS, 0, 0);
    m_SurveySection = 0;
    if (!wasOpen)
        Close();
    return 1;
}

void CProjectRawFile::AdvanceNextPointId(const CString& lastName)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return;
    CString name = lastName;
    const CString minimum = PointsServices::Get().GetPointIDRangeMin();
    if (name.IsEmpty() || CPntNames::CompareNames(name, minimum) < 0) {
        name = minimum;
    } else {
        // The id after the last point: a last point deleted since keeps its
        // id out of use (its records are still in the file).
        CPntNames::IncrementName(name, std::max(1, PointsServices::Get().GetPointIDInterval()));
    }
    if (TraverseCtrl* traverse = app->GetTraverseCtrl())
        traverse->SetPointId(name, 0, 1);
}
