// The receiver console: the user types a command (or runs a script file of
// commands), the console writes it on the receiver's port, and every line
// the receiver returns is shown in a scrolling pane. While the console is
// open it borrows the port from the driver: the driver's outputs are
// stopped, the internet correction relay is paused, the port cuts lines and
// announces each one to the console ("CGPSSerial_Message"); closing gives
// the port back. The GNSS manager keeps one console for the whole run, so
// the command history and the last script folder live until it ends.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CComboBox;
class CListBox;
class G2Base;

class CGPSDlgTerminal : public CKWDialog {
public:
    enum : UINT { IDD = 3125, IDD_LANDSCAPE = 65160 };
    enum : int { IDC_PANE = 744, IDC_COMMAND = 2779, IDC_SEND = 1151, CMD_CLEAR = 2624 };
    enum : UINT {
        IDS_TITLE = 26453,
        IDS_IMPORT_SCRIPT = 15628,
        IDS_CLEAR = 15629,
        IDS_RESET_NOTICE = 16661,
        IDS_SEND = 73800,
        IDS_COMMAND_TOO_LONG = 73801,
    };
    // The bytes one command may take on the port, its CR LF included.
    static constexpr int kTransmitBuffer = 2000;
    // Lines the pane keeps; older ones are dropped as new ones arrive.
    static constexpr int kKeptLines = 5000;
    // Pause after each script line.
    static constexpr DWORD kScriptPauseMs = 500;
    // Characters taken per read of a script line.
    static constexpr int kScriptReadChars = 998;

    explicit CGPSDlgTerminal(CWnd* parent = nullptr);
    ~CGPSDlgTerminal() override;

    // Takes the port, runs the console and gives the port back (not after
    // a "reset", which ends the session); the modal result.
    INT_PTR DoModal() override;
    // 1 when the last run ended with a "reset" command: the caller ends the
    // GNSS session.
    int WasReset() const { return m_ResetSent; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    // Sends one command (CR and LF removed, CR LF appended) and puts it on
    // top of the history. false when it was refused (too long); an empty
    // command sends nothing and is not refused.
    bool SendCommand(CString command);
    // The Send button and the Enter key: the combo's text.
    void OnSend();
    // Runs a script file: each line sent, each followed by the pause.
    void RunScript(LPCTSTR path);
    // OK: chooses a script file and runs it.
    void OnImportScript();
    void OnClear();
    // One received frame as shown: bytes outside 32..126 become spaces.
    static CString FrameText(const char* bytes, int length);
    // Appends one received line (the oldest is dropped past kKeptLines).
    void AppendLine(const CString& line);
    // Takes the waiting frame from the port and shows it.
    void OnFrame();

    const std::deque<CString>& GetLines() const { return m_Lines; }
    const std::vector<CString>& GetHistory() const { return m_History; }
    CString GetLastScriptFolder() const { return m_LastScriptFolder; }
    CComboBox& Combo() { return *m_pCombo; }
    CListBox& Pane() { return *m_pPane; }

    // The pause between script lines; tests and the end-to-end run inject
    // their own (nullptr: the real sleep).
    using Sleeper = std::function<void(DWORD)>;
    static void SetSleeper(Sleeper sleeper);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    G2Base* Driver() const;
    // Loads the history into the combo (load 1) or stores the combo's
    // entries as the history (load 0).
    void SyncHistory(int load);
    void TakePort(G2Base* driver);
    void GivePortBack(G2Base* driver);
    void Layout();
    void ScrollToLastLine();

    std::unique_ptr<CListBox> m_pPane;
    std::unique_ptr<CComboBox> m_pCombo;
    std::unique_ptr<CWnd> m_pSend;
    std::deque<CString> m_Lines;
    std::vector<CString> m_History;
    CString m_LastScriptFolder;
    int m_ResetSent = 0;
    int m_SavedFrameMode = 2;
    bool m_ScrollPending = false;
};
