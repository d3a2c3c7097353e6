/*
 * Runs the surveyor's work with inspection events: choosing or creating one, storing points under
 * it, closing figures and keeping the events file. m_Events is the shared state; it is null until
 * EnsureEventsLoaded or LoadEvents creates it, and null again after ReleaseEvents. StorePoint goes
 * through EnsureCurrentEvent, which asks the surveyor for an event if none is current, and a
 * stored point then updates that event's date and saves the list. An empty path given to
 * SaveEvents or LoadEvents means the events file in the project folder.
 */
#include "ConstInspManager.h"

#include "AutomapCollectionVL.h"
#include "AutomapDlg.h"
#include "AutomapFile.h"
#include "CgPointsVL.h"
#include "EdFcfDocBase.h"
#include "EventNewDlg.h"
#include "EventSelectDlg.h"
#include "Figures.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "ModelServices.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "StorePntDlg.h"
#include "SurfaceVolumeServices.h"
#include "SurveyUtility.h"
#include "TextDlg.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VolumeHeightDlg.h"
#include "VolumeSurfaceDlg.h"
#include "WinTime.h"

#include <cstdlib>

namespace {

enum : int { kSoundKind = 4 };
const wchar_t kNeedCode[] =
    L"A valid code must be selected pror to saving a point. Press 'Continue' to select a code.";

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CVLBaseDoc* ProjectDoc()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetProjDocBase() : nullptr;
}

} // namespace

ConstInspManager::ConstInspManager() = default;
ConstInspManager::~ConstInspManager() = default;

// ---- Events -----------------------------------------------------------------------------

CString ConstInspManager::GetCurrentEventId() const
{
    const ConstInspEvent* current = m_Events ? m_Events->GetCurrent() : nullptr;
    return current ? current->GetId() : Text(IDS_NO_EVENT);
}

bool ConstInspManager::EnsureEventsLoaded()
{
    if (m_Events)
        return true;
    // The list exists from here on even if no file could be read, so the load is tried once, until
    // ReleaseEvents drops the list.
    m_Events = std::make_unique<ConstInspEvents>();
    LoadEvents(CString());
    return true;
}

void ConstInspManager::ShowEventMenu(int allowNew, int allowSelect, int allowReport)
{
    if (!EnsureEventsLoaded())
        return;
    if (allowNew == 0 && allowSelect == 1 && allowReport == 0) {
        SelectEvent();
        return;
    }
    CMenu1Dlg page;
    page.SetTitle(Text(IDS_TITLE));
    page.SetButtonMode(2);
    if (allowNew == 1)
        page.AddItem(CLoadStr(IDS_NEW_EVENT), ACTION_NEW, 0, 0, 1);
    if (m_Events->GetCount() > 0) {
        if (allowSelect == 1)
            page.AddItem(CLoadStr(IDS_SELECT_EVENT), ACTION_SELECT, 0, 0, 1);
        if (allowReport == 1)
            page.AddItem(CLoadStr(IDS_CREATE_REPORT), ACTION_REPORT, 0, 0, 1);
    }
    if (page.ShowMenu(1) != CMenu1Dlg::RESULT_PICKED)
        return;
    switch (page.GetSelectedAction()) {
    case ACTION_NEW: NewEvent(); break;
    case ACTION_SELECT: SelectEvent(); break;
    case ACTION_REPORT: CreateReport(); break;
    default: break;
    }
}

// Gives the string ID of the message for a refused ID, or 0 when no objection was found.
UINT ConstInspManager::CheckNewEventId(const CString& id) const
{
    if (!vl::inspection::IsSafeEventId(id))
        return IDS_BAD_EVENT_ID;
    if (m_Events && m_Events->Find(id))
        return IDS_DUPLICATE_EVENT_ID;
    return 0;
}

void ConstInspManager::NewEvent()
{
    if (!EnsureEventsLoaded())
        return;
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    CEventNewDlg dialog(this);
    if (dialog.Run(MakeEventId(), util ? util->GetDeviceId() : CString(), FormatTimestamp()) != IDOK)
        return;
    auto event = std::make_unique<ConstInspEvent>();
    event->SetId(dialog.m_EventId);
    event->SetUser(dialog.m_User);
    event->SetDevice(dialog.m_Device);
    event->SetDateStart(dialog.m_Date);
    event->SetDateUpdate(dialog.m_Date);
    // Append keeps ownership in the list and returns the plain pointer that SetCurrent needs;
    // after the move, event itself is null.
    m_Events->SetCurrent(m_Events->Append(std::move(event)));
    SaveEvents(CString());
    RefreshMainWindow();
}

void ConstInspManager::SelectEvent()
{
    if (!EnsureEventsLoaded())
        return;
    CEventSelectDlg dialog;
    if (dialog.Run(m_Events.get()) != IDOK || !dialog.GetSelected())
        return;
    // The choice lives only in memory: nothing is saved, and a fresh load starts with no current
    // event.
    m_Events->SetCurrent(dialog.GetSelected());
    RefreshMainWindow();
}

int ConstInspManager::EnsureCurrentEvent(int requireCode)
{
    if (!m_Events || !m_Events->GetCurrent()) {
        CPrompt prompt(Text(IDS_TITLE), nullptr, kSoundKind, 0);
        if (prompt.ShowOkCancel(Text(IDS_ASK_EVENT), 1, CString()) == IDOK)
            ShowEventMenu(1, 1, 0);
    }
    // Checked again because the prompt or the menu may have been left without a choice.
    if (!m_Events || !m_Events->GetCurrent())
        return 0;
    if (requireCode != 1)
        return 1;
    CString code;
    PointsServices::Get().GetTopoDescription(code);
    CVLBaseDoc* doc = ProjectDoc();
    CEdFcfDoc* library = doc ? doc->GetFeatDoc() : nullptr;
    // A remembered code counts only if the project's library knows it; without a library the
    // surveyor is asked too.
    if (library && !code.IsEmpty() && library->FindFeat2(code))
        return 1;
    CPrompt prompt(Text(IDS_TITLE), nullptr, kSoundKind, 0);
    if (prompt.ShowOkCancel(kNeedCode, 1, CString()) != IDOK)
        return 0;
    return PickAutomapCode(CString());
}

int ConstInspManager::StorePoint(Pnt& point, G2DataStatistics* statistics)
{
    if (EnsureCurrentEvent(0) != 1)
        return 0;
    CStorePntDlg dialog;
    if (dialog.Run(&point, statistics, GetCurrentEventId()) != IDOK)
        return 0;
    // Only a stored point may move the event's date, so a cancelled dialog returns before this.
    TouchCurrentEvent();
    return 1;
}

int ConstInspManager::PickAutomapCode(const CString& code)
{
    // The picked text is dropped, since CAutomapDlg::OnOK has already made it the topo
    // description; callers learn only whether the dialog ended with OK.
    CAutomapDlg dialog;
    CString picked = code;
    return dialog.PickCode(picked) == IDOK ? 1 : 0;
}

int ConstInspManager::TouchCurrentEvent()
{
    ConstInspEvent* current = m_Events ? m_Events->GetCurrent() : nullptr;
    if (!current)
        return 0;
    current->SetDateUpdate(FormatTimestamp());
    SaveEvents(CString());
    return 1;
}

void ConstInspManager::ReleaseEvents()
{
    // Frees the events, so pointers taken from the list are dead afterwards; the next
    // EnsureEventsLoaded reads the file again.
    m_Events.reset();
}

void ConstInspManager::ReleaseEventsAndRefresh()
{
    ReleaseEvents();
    RefreshMainWindow();
}

void ConstInspManager::RefreshMainWindow()
{
    if (CWnd* frame = AfxGetMainWnd())
        if (frame->GetSafeHwnd())
            frame->InvalidateRect(nullptr, FALSE);
}

// ---- Closing a figure -------------------------------------------------------------------

void ConstInspManager::CloseFigure(FigInfo* figure)
{
    CVLBaseDoc* doc = ProjectDoc();
    CFigures* figures = doc ? doc->GetFigures() : nullptr;
    if (!figures || !figure)
        return;
    figures->CloseFigure(figure);
    figures->SaveFigureMarked(figure, 0);
    // The line toggle goes off only if the closed figure is the current one; closing another
    // leaves it alone.
    if (figures->GetCurrentFigure() == figure)
        PointsServices::Get().SetLineToggle(0);
}

void ConstInspManager::CloseFigureOnly(FigInfo* figure)
{
    CloseFigure(figure);
}

void ConstInspManager::CloseFigureWithHeightVolume(FigInfo* figure)
{
    CVolumeHeightDlg dialog;
    // Both volume variants leave the figure open when their dialog is not confirmed.
    if (dialog.DoModal() == IDOK)
        CloseFigure(figure);
}

void ConstInspManager::CloseFigureWithSurfaceVolume(FigInfo* figure)
{
    CVolumeSurfaceDlg dialog;
    if (dialog.Run(figure) != IDOK)
        return;
    // The volume is the surveyor's to read and keep: the report is shown and
    // appended, under the title and the event, to the project's calculation
    // log. A refused computation has no report (the library said why).
    const CString report = dialog.GetReport();
    if (!report.IsEmpty()) {
        const CString title = CString(CLoadStr(CVolumeSurfaceDlg::IDS_TITLE));
        CString event;
        event.Format(CString(CLoadStr(IDS_VOLUME_EVENT)).GetString(), GetCurrentEventId().GetString());
        CTextDlg viewer(nullptr);
        viewer.ShowText(title, event + report, 0, L"");
        SurfaceVolumeServices::Get().AppendCogoLog(title + L"\r\n" + event + report);
    }
    // Reached with an empty report too: a refused computation does not keep the figure open.
    CloseFigure(figure);
}


// ---- Formats ----------------------------------------------------------------------------

CString ConstInspManager::MakeEventId() const
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    CString id;
    // The number is the list's whole count plus one, not a count for the day: with two events the
    // ID ends in "-03" whatever their dates.
    id.Format(L"%04d%02d%02d-%02d", now.wYear, now.wMonth, now.wDay, (m_Events ? m_Events->GetCount() : 0) + 1);
    return id;
}

CString ConstInspManager::FormatTimestampAt(const SYSTEMTIME& local, long biasMinutes)
{
    // Windows gives the bias as UTC minus local time, so its sign is turned: a bias of -60 prints
    // "+01:00" and 210 prints "-03:30". Taking the absolute value first keeps the minutes from
    // printing a minus of their own.
    const long offset = -biasMinutes;
    const long absolute = std::labs(offset);
    const int hours = static_cast<int>(absolute / 60);
    CString text;
    text.Format(L"%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.wYear, local.wMonth, local.wDay, local.wHour,
                local.wMinute, local.wSecond, offset < 0 ? L'-' : L'+', hours, static_cast<int>(absolute % 60));
    return text;
}

CString ConstInspManager::FormatTimestamp()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    TIME_ZONE_INFORMATION zone {};
    GetTimeZoneInformation(&zone);
    return FormatTimestampAt(now, zone.Bias);
}

// ---- Events file ------------------------------------------------------------------------

CString ConstInspManager::DefaultEventsPath()
{
    CVLBaseApp* app = GetVLBaseApp();
    const CString folder = app ? app->GetProjectFolder() : CString();
    // The name is appended without a separator, so the folder must end in a backslash. An empty
    // result means that no project folder is known, and SaveEvents and LoadEvents then touch no
    // file.
    return folder.IsEmpty() ? CString() : folder + L"Construction Inspection.xml";
}

int ConstInspManager::SaveEvents(const CString& path)
{
    if (!m_Events)
        return 0;
    const CString target = path.IsEmpty() ? DefaultEventsPath() : path;
    return target.IsEmpty() ? 0 : vl::inspection::SaveEventsFile(*m_Events, target);
}

int ConstInspManager::LoadEvents(const CString& path)
{
    if (!m_Events)
        m_Events = std::make_unique<ConstInspEvents>();
    const CString source = path.IsEmpty() ? DefaultEventsPath() : path;
    if (source.IsEmpty()) {
        // Without a project, events from an earlier load are dropped, so they cannot be taken for
        // another project's.
        m_Events->ClearAll();
        return 0;
    }
    return vl::inspection::LoadEventsFile(*m_Events, source);
}
