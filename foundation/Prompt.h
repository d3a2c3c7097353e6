// Minimal prompt until the dialog base and the prompt dialog are built: it
// shows nothing. It records what it was asked to show and answers at once
// with a scripted result, or with the result of the first button it offers.
// Callers build it on the stack, adjust it, call one show operation and read
// the result, exactly as they will with the real prompt.
//
// Results: 1 the first bottom button (OK), 0 the second bottom button (also
// Cancel, closing and auto-close), 2624 the third button. The one-button forms
// (ShowSingleButton, ShowOk) use the second button and so answer 0.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <vector>

class CWnd;

class CPrompt {
public:
    enum : UINT { IDD_PROMPT = 555 };
    enum : int { IDC_THIRD_BUTTON = 2624 };
    // Default labels: "Yes", "No", "OK" and the stock caption of one-button
    // prompts.
    enum : UINT { IDS_YES = 24061, IDS_NO = 24062, IDS_OK = 24064, IDS_STOCK_CAPTION = 2629 };

    // Title by text number, or as a text.
    CPrompt(UINT titleId, CWnd* parent, int soundKind, int autoCloseMs);
    CPrompt(LPCTSTR title, CWnd* parent, int soundKind, int autoCloseMs);
    virtual ~CPrompt() = default;
    CPrompt(const CPrompt&) = delete;
    CPrompt& operator=(const CPrompt&) = delete;

    // Show operations; each stores the message and the check label and runs
    // the prompt.
    int Show(CString message, int firstDefault, CString checkLabel);
    int ShowThreeButtons(CString message, int firstDefault, CString checkLabel);
    int AskTwoChoices(CString message, int firstDefault, CString checkLabel, LPCTSTR firstLabel = nullptr,
                      LPCTSTR secondLabel = nullptr);
    int ShowOkCancel(CString message, int firstDefault, CString checkLabel);
    int ShowSingleButton(CString message, CString checkLabel, LPCTSTR label, UINT icon, UINT disabledIcon);
    int ShowOk(CString message, CString checkLabel, LPCTSTR label, UINT icon, UINT disabledIcon);
    int AskText(CString message, CString initialText, int maxLength);
    CString GetInputText() const { return m_strInput; }
    int GetCheckState() const { return m_nCheck; }

    // Dialog-base settings the callers adjust before showing.
    void SetTitle(LPCTSTR title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }
    void SetButtonMode(int mode) { m_nButtonMode = mode; }
    void SetOkButton(LPCTSTR label, int icon = -1, int disabledIcon = -1) { SetButton(0, label, icon, disabledIcon); }
    void SetCancelButton(LPCTSTR label, int icon = -1, int disabledIcon = -1) { SetButton(1, label, icon, disabledIcon); }
    void SetThirdButton(LPCTSTR label, int icon = -1, int disabledIcon = -1) { SetButton(2, label, icon, disabledIcon); }
    void SetHelpTopic(LPCTSTR page) { m_strHelpTopic = page; }
    CString GetHelpTopic() const { return m_strHelpTopic; }

    virtual int DoModal();

    // What one prompt showed and how it was answered.
    struct Record {
        CString title;
        CString message;
        CString checkLabel;
        CString helpTopic;
        CString input;                 // initial text of a text entry
        int buttonMode = 0;
        CString labels[3];             // first, second, third button
        int icons[3] = {-1, -1, -1};   // normal icon of each button
        int disabledIcons[3] = {-1, -1, -1};
        int soundKind = 0;
        int autoCloseMs = 0;
        int result = 0;
    };

    // Test hook. Scripted answers are used in order, one per prompt shown,
    // each a result (1, 0, 2624) and optionally the text typed into a text
    // entry; without one the prompt answers as its first offered button
    // does. Every prompt shown is recorded.
    static void ScriptAnswer(int result, LPCTSTR input = nullptr, int checkState = 0);
    static const std::vector<Record>& Shown();
    static void ResetTestHook();

private:
    int Run(const CString& message, int firstDefault, const CString& checkLabel);
    void SetButton(int index, LPCTSTR label, int icon, int disabledIcon);

    CString m_strTitle;
    CString m_strMessage;
    CString m_strCheckLabel;
    CString m_strInput;
    CString m_strHelpTopic;
    int m_nCheck = 0;
    int m_nModeFlags = 0;       // 1 check box, 2 text entry
    int m_nMaxInput = 0;
    int m_nSoundKind = 0;
    int m_nAutoCloseMs = 0;
    int m_nButtonMode = 3;
    int m_nDefaultFocus = 0;    // 1: focus on the second button
    CString m_strLabels[3];
    int m_nIcons[3] = {-1, -1, -1};
    int m_nDisabledIcons[3] = {-1, -1, -1};
};
