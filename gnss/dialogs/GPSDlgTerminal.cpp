/*
 * Runs a modal console on the receiver's serial port. DoModal quiets the driver's own traffic,
 * shows the dialog and then hands the port back, unless a "reset" command ended the run. Text goes
 * out through SendCommand, whether it comes from the combo or from a script; received frames come
 * in by a registered window message, which WindowProc passes to OnFrame and on to AppendLine. The
 * object outlives its window, so lines and history are kept in members and put into the new
 * controls by OnInitDialog. The driver is looked up again where it is needed instead of being
 * kept.
 */
#include "GPSDlgTerminal.h"

#include "ControlsList.h"
#include "FileBrowse.h"
#include "FileBrowseVL.h"
#include "FrameKitRuntime.h"
#include "G2.h"
#include "G2Base.h"
#include "G2Internet.h"
#include "GPSSerial.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VLBaseApp.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

enum : int { kButtonsWithThird = 4, kLineFrameMode = 2 };

// The function-local static is built at first use, so SetSleeper works before a console exists.
// One slot serves all consoles.
CGPSDlgTerminal::Sleeper& SleeperSlot()
{
    static CGPSDlgTerminal::Sleeper sleeper;
    return sleeper;
}

// The base constructor needs the template, so the orientation is read at that moment. Without an
// app object the answer is IDD.
UINT TerminalTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgTerminal::IDD_LANDSCAPE : CGPSDlgTerminal::IDD;
}

// RegisterWindowMessage gives the same number for the same name throughout the Windows session, so
// the port and the console have to agree on this string alone.
UINT FrameMessage()
{
    static const UINT message = RegisterWindowMessage(L"CGPSSerial_Message");
    return message;
}

UINT ScrollMessage()
{
    static const UINT message = RegisterWindowMessage(L"CGPSDlgTerminal_Scroll");
    return message;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

} // namespace

CGPSDlgTerminal::CGPSDlgTerminal(CWnd* parent)
    : CKWDialog(TerminalTemplate(), parent), m_pPane(std::make_unique<CListBox>()),
      m_pCombo(std::make_unique<CComboBox>()), m_pSend(std::make_unique<CWnd>())
{
}

CGPSDlgTerminal::~CGPSDlgTerminal() = default;

void CGPSDlgTerminal::SetSleeper(Sleeper sleeper)
{
    SleeperSlot() = std::move(sleeper);
}

// Gives nullptr when no G2 is active, so callers test the result before they use it.
G2Base* CGPSDlgTerminal::Driver() const
{
    G2* g2 = G2::GetActive();
    return g2 ? g2->GetDriver() : nullptr;
}

// MFC runs this on each UpdateData, but a control is attached once per window. The first pass
// attaches and later passes skip; the handles are null again after the window is destroyed, so the
// next run attaches the new controls.
void CGPSDlgTerminal::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    if (!m_pPane->GetSafeHwnd())
        DDX_Control(pDX, IDC_PANE, *m_pPane);
    if (!m_pCombo->GetSafeHwnd())
        DDX_Control(pDX, IDC_COMMAND, *m_pCombo);
    if (!m_pSend->GetSafeHwnd())
        DDX_Control(pDX, IDC_SEND, *m_pSend);
}

// ---- Taking and giving back the port ----------------------------------------

void CGPSDlgTerminal::TakePort(G2Base* driver)
{
    CGPSSerial* port = driver->GetPort();
    // Has to be read before SetFrameMode below replaces it: GivePortBack restores this value.
    m_SavedFrameMode = port->GetFrameMode();
    driver->StopDataOutput();
    driver->GetInternet()->SetPaused(1);
    port->InactivityNotices = 0;
    port->SetFrameMode(kLineFrameMode, 0);
}

void CGPSDlgTerminal::GivePortBack(G2Base* driver)
{
    CGPSSerial* port = driver->GetPort();
    // Cleared before the drain below, so that no new frame is announced to the console once the
    // waiting one is taken.
    port->OwnerWindow = nullptr;
    // A frame announced to the console but not taken would hold the port's
    // reader until its acknowledgement wait runs out.
    std::vector<char> drain(CGPSSerial::kFrameSize + 1);
    port->ReadFrame(drain.data(), static_cast<int>(drain.size()), nullptr);
    port->InactivityNotices = 1;
    port->SetFrameMode(m_SavedFrameMode, 0);
    driver->GetInternet()->SetPaused(0);
    // The start that ends the console's own stop first: drivers count
    // their stops and start the outputs again only when every stop has
    // had its start. Then the outputs are restarted afresh, whatever the
    // commands typed did to them.
    driver->StartDataOutput();
    driver->StopDataOutput();
    driver->StartDataOutput();
}

INT_PTR CGPSDlgTerminal::DoModal()
{
    G2Base* driver = Driver();
    if (driver) {
        CWaitCursor wait;
        TakePort(driver);
    }
    // The object is reused from run to run: a "reset" in an earlier run must not keep this one
    // from giving the port back.
    m_ResetSent = 0;
    const INT_PTR result = CKWDialog::DoModal();
    // Asked again because the active session can change while the dialog is open; the pointer from
    // before may be out of date.
    driver = Driver();
    // The window is gone: frames go to the driver's reader again, even
    // after a "reset" (when the rest of the port stays as the console left
    // it until the session ends).
    if (driver)
        driver->GetPort()->OwnerWindow = nullptr;
    if (driver && !m_ResetSent)
        GivePortBack(driver);
    return result;
}

// ---- Dialog -----------------------------------------------------------------

BOOL CGPSDlgTerminal::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(kButtonsWithThird);
    SetOkButton(Text(IDS_IMPORT_SCRIPT));
    SetThirdButton(Text(IDS_CLEAR));
    SetHelpTopic(L"gps-command-console.htm");
    CKWDialog::OnInitDialog();
    SetCancelButton(GetStockCaption26296());
    RefreshButtons();
    SyncHistory(1);
    m_pSend->SetWindowText(Text(IDS_SEND));
    m_pPane->ResetContent();
    // The list box is new with each window, while m_Lines still holds what earlier runs received.
    for (const CString& line : m_Lines)
        m_pPane->AddString(line);
    ScrollToLastLine();
    // Frames are announced to this window from now on.
    if (G2Base* driver = Driver())
        driver->GetPort()->OwnerWindow = GetSafeHwnd();
    m_pCombo->SetFocus();
    // FALSE tells the dialog manager to leave the focus on the combo; TRUE would let it choose a
    // control itself.
    return FALSE;
}

// Places the command row at the bottom and gives the pane the rest. At scale 1 in a client area of
// 240 by 300 the row starts at 300 - 26 - 2 = 272, the pane spans 2 to 270, the combo 2 to 166 and
// the button 168 to 238. The combo's height of 200 includes its dropped-down list.
void CGPSDlgTerminal::Layout()
{
    CRect rc;
    GetClientRect(&rc);
    LayoutFrame(rc);
    const CHiDpi dpi = AppScaling();
    const int gap = dpi.ScaleX(2);
    const int rowHeight = dpi.ScaleY(26);
    const int sendWidth = dpi.ScaleX(70);
    const int rowTop = rc.bottom - rowHeight - gap;
    m_pPane->MoveWindow(rc.left + gap, rc.top + gap, rc.Width() - 2 * gap, rowTop - rc.top - 2 * gap);
    m_pCombo->MoveWindow(rc.left + gap, rowTop, rc.Width() - sendWidth - 3 * gap, dpi.ScaleY(200));
    m_pSend->MoveWindow(rc.right - sendWidth - gap, rowTop, sendWidth, rowHeight);
}

void CGPSDlgTerminal::OnPaint()
{
    if (m_nLayoutPending && m_pPane->GetSafeHwnd())
        Layout();
    CKWDialog::OnPaint();
}

// Loading empties m_History, so the combo alone holds the entries while the dialog is open, and
// storing copies them back. Both directions keep the index order, which leaves the newest command
// at the top.
void CGPSDlgTerminal::SyncHistory(int load)
{
    if (load) {
        m_pCombo->ResetContent();
        for (const CString& entry : m_History)
            m_pCombo->AddString(entry);
        m_History.clear();
        return;
    }
    m_History.clear();
    for (int i = 0; i < m_pCombo->GetCount(); ++i) {
        CString entry;
        m_pCombo->GetLBText(i, entry);
        m_History.push_back(entry);
    }
}

// ---- Receiving --------------------------------------------------------------

CString CGPSDlgTerminal::FrameText(const char* bytes, int length)
{
    std::wstring text;
    text.reserve(static_cast<std::size_t>(length > 0 ? length : 0));
    for (int i = 0; i < length; ++i) {
        // The cast matters where char is signed: bytes from 128 up would otherwise be negative. A
        // zero byte also becomes a space, so it cannot end the text early below, and the result
        // has one character per byte.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        text.push_back(c >= 32 && c <= 126 ? static_cast<wchar_t>(c) : L' ');
    }
    return CString(text.c_str());
}

void CGPSDlgTerminal::AppendLine(const CString& line)
{
    m_Lines.push_back(line);
    const bool shown = m_pPane->GetSafeHwnd() != nullptr;
    if (shown)
        m_pPane->AddString(line);
    // The list and the pane drop their first line together, so index i means the same line in
    // both. With 5000 lines held, a new one makes 5001 and one is dropped.
    while (static_cast<int>(m_Lines.size()) > kKeptLines) {
        m_Lines.pop_front();
        if (shown)
            m_pPane->DeleteString(0);
    }
    // Scrolling lays the whole list out: it is done once for the lines
    // that arrive together, when the messages in hand are handled.
    if (shown && !m_ScrollPending) {
        m_ScrollPending = true;
        PostMessage(ScrollMessage(), 0, 0);
    }
}

void CGPSDlgTerminal::ScrollToLastLine()
{
    // Reset without any condition: the call from OnInitDialog thereby also clears a flag whose
    // posted message was lost with the previous window. The count is tested because Clear can
    // empty the pane before a posted scroll arrives.
    m_ScrollPending = false;
    if (m_pPane->GetSafeHwnd() && m_pPane->GetCount() > 0)
        m_pPane->SetTopIndex(m_pPane->GetCount() - 1);
}

// The message is only a notice; the bytes are fetched here, one frame per notice. A notice with no
// frame waiting leaves the pane as it is.
void CGPSDlgTerminal::OnFrame()
{
    G2Base* driver = Driver();
    if (!driver)
        return;
    std::vector<char> frame(CGPSSerial::kFrameSize + 1);
    int length = 0;
    if (driver->GetPort()->ReadFrame(frame.data(), static_cast<int>(frame.size()), &length) != 1 || length <= 0)
        return;
    AppendLine(FrameText(frame.data(), length));
}

LRESULT CGPSDlgTerminal::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == FrameMessage()) {
        OnFrame();
        return 0;
    }
    if (message == ScrollMessage()) {
        ScrollToLastLine();
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

// ---- Sending ----------------------------------------------------------------

bool CGPSDlgTerminal::SendCommand(CString command)
{
    // Line ends are removed first, so a script line ending in a newline and a typed command are
    // measured, sent and remembered alike.
    command.Remove(L'\r');
    command.Remove(L'\n');
    if (!command.IsEmpty()) {
        // The command goes whole or not at all: a cut command would be
        // another command.
        if (command.GetLength() + 2 > kTransmitBuffer) {
            CString message;
            message.Format(Text(IDS_COMMAND_TOO_LONG), kTransmitBuffer - 2);
            CPrompt prompt(GetTitle(), this, 0, 0);
            prompt.ShowOk(message, CString(), nullptr, 594, 628);
            return false;
        }
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(command.GetLength()) + 2);
        for (int i = 0; i < command.GetLength(); ++i)
            bytes.push_back(static_cast<char>(command[i] & 0xFF));
        bytes += "\r\n";
        if (G2Base* driver = Driver())
            driver->WriteData(bytes.data(), static_cast<int>(bytes.size()));
        if (m_pCombo->GetSafeHwnd()) {
            // A repeated command moves to the top instead of being listed twice. The old entry is
            // deleted before the insertion, while its index is still right.
            const int existing = m_pCombo->FindStringExact(-1, command);
            CString found;
            if (existing >= 0)
                m_pCombo->GetLBText(existing, found);
            // The combo's search ignores letter case; only the same text is
            // replaced.
            if (existing >= 0 && found == command)
                m_pCombo->DeleteString(static_cast<UINT>(existing));
            m_pCombo->InsertString(0, command);
            m_pCombo->SetCurSel(0);
        }
    }
    if (m_pCombo->GetSafeHwnd()) {
        m_pCombo->Invalidate();
        m_pCombo->SetEditSel(0, -1);
    }
    // Matches the whole text in any letter case, so "RESET" ends the session but "reset now" is
    // sent like other commands. The flag is set before the dialog ends because DoModal reads it to
    // decide whether to give the port back.
    if (command.CompareNoCase(L"reset") == 0) {
        CString message;
        message.Format(Text(IDS_RESET_NOTICE), L"Veltrano", L"Veltrano");
        CPrompt prompt(GetTitle(), this, 0, 0);
        prompt.ShowOk(message, CString(), nullptr, 594, 628);
        m_ResetSent = 1;
        if (GetSafeHwnd())
            EndDialog(IDCANCEL);
    }
    return true;
}

void CGPSDlgTerminal::OnSend()
{
    CString command;
    m_pCombo->GetWindowText(command);
    SendCommand(command);
}

void CGPSDlgTerminal::RunScript(LPCTSTR path)
{
    FILE* file = tfopen(path, L"r");
    if (!file)
        return;
    // A copy, so one script runs with the same pause throughout even if SetSleeper is called
    // meanwhile.
    const Sleeper sleeper = SleeperSlot();
    char line[kScriptReadChars + 2];
    // fgets takes one character fewer than the size it is given, so this reads up to 998. That is
    // below SendCommand's limit, so a script line is not refused for its length. Empty lines send
    // nothing but still cost a pause.
    while (std::fgets(line, kScriptReadChars + 1, file)) {
        SendCommand(CString(line));
        if (sleeper)
            sleeper(kScriptPauseMs);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(kScriptPauseMs));
    }
    std::fclose(file);
}

void CGPSDlgTerminal::OnImportScript()
{
    CFileBrowse browse;
    browse.SetTitle(L"Import Script File");
    browse.SetMode(CFileBrowseVL::MODE_OPEN);
    browse.SetFilter(L"*.*", L"All Files (*.*)|*.*||");
    CString folder = m_LastScriptFolder;
    if (folder.IsEmpty())
        if (CVLBaseApp* app = GetVLBaseApp())
            folder = app->GetProjectFolder();
    browse.SetInitialPath(folder);
    if (browse.DoModal() != IDOK)
        return;
    // Remembered only after a file was chosen; cancelling keeps the earlier folder.
    m_LastScriptFolder = browse.GetFolderPath();
    // The script holds this thread for at least half a second per line, so 20 lines take 10
    // seconds. The area uncovered by the file dialog is repainted before that starts.
    Invalidate();
    UpdateWindow();
    RunScript(browse.GetPathName());
}

void CGPSDlgTerminal::OnClear()
{
    // Cleared along with the pane, or the old lines would return when the console is next opened.
    m_Lines.clear();
    if (m_pPane->GetSafeHwnd())
        m_pPane->ResetContent();
}

// The OK button carries the script import, so the base version is not called and the console stays
// open.
void CGPSDlgTerminal::OnOK()
{
    OnImportScript();
}

void CGPSDlgTerminal::OnCancel()
{
    // The combo's window goes with the dialog, so its entries are copied out while they can still
    // be read.
    SyncHistory(0);
    if (G2Base* driver = Driver())
        driver->GetPort()->OwnerWindow = nullptr;
    CKWDialog::OnCancel();
}

BOOL CGPSDlgTerminal::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_SEND) {
            OnSend();
            return TRUE;
        }
        if (LOWORD(wParam) == CMD_CLEAR) {
            OnClear();
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CGPSDlgTerminal::PreTranslateMessage(MSG* pMsg)
{
    // Without this the dialog manager would take Enter as a press of the default button. The focus
    // is usually in the edit control inside the combo, hence the IsChild test.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_pCombo->GetSafeHwnd()) {
        CWnd* focus = CWnd::GetFocus();
        if (focus && (focus == m_pCombo.get() || m_pCombo->IsChild(focus))) {
            OnSend();
            return TRUE;
        }
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}
