// The program's message box, question box and one-line text entry.
//
// Callers build a prompt on the stack with a title, a parent (may be null), a
// sound kind and an auto-close time, optionally adjust it (button mode,
// button labels and icons, a third button, the initial check state), call one
// show operation with the message and read the result (and the typed text or
// the check state) when it returns:
//     CPrompt prompt(CLoadStr(15594), nullptr, 4, 0);
//     if (prompt.AskTwoChoices(CLoadStr(60123), 1, L"") == 1) ...
//
// It is a CKWDialog on template 555: header strip, bottom buttons, and a
// message area laid out at the first paint. A message that does not fit the
// area is shown in a scrollable read-only field instead of plain text, from
// its first line; it is never cut. A check box with the caller's label can
// sit under the message; in text-entry mode the input field sits under the
// message, which then takes at most a third of the area.
//
// Results: 1 the first bottom button (also OK, key-map action 50, Enter in
// text entry), 0 the second bottom button (also Cancel, action 51, the
// auto-close and closing the window), 2624 the third button, -1 when the
// template cannot be loaded. The one-button forms (ShowSingleButton, ShowOk)
// use the second button and so answer 0. Only the first button stores the
// typed text; the check state and the typed text are also stored whenever the
// check box is tapped or the input field loses the focus.
#pragma once

#include "ControlsButton.h"
#include "ControlsEdit.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "StaticEx.h"
#include "WinString.h"
#include "WinTypes.h"

#include <vector>

class CHiDpi;

class CPrompt : public CKWDialog {
public:
    enum : UINT { IDD_PROMPT = 555 };
    enum : int {
        IDC_THIRD_BUTTON = 2624,
        IDC_MESSAGE_TEXT = 2626,    // plain message text
        IDC_MESSAGE_FIELD = 2810,   // read-only multi-line field for long messages
        IDC_INPUT = 2978,           // text entry
        IDC_CHECK = 1402,           // optional check box
    };
    // Default labels: "Yes", "No", "OK" and the stock caption of one-button
    // prompts.
    enum : UINT { IDS_YES = 24061, IDS_NO = 24062, IDS_OK = 24064, IDS_STOCK_CAPTION = 2629 };
    // Mode flags.
    enum : int { MODE_CHECK = 1, MODE_TEXT = 2 };
    enum : UINT_PTR { AUTO_CLOSE_TIMER = 543 };

    // Title by text number, or as a text.
    CPrompt(UINT titleId, CWnd* parent, int soundKind, int autoCloseMs);
    CPrompt(LPCTSTR title, CWnd* parent, int soundKind, int autoCloseMs);
    ~CPrompt() override;
    CPrompt(const CPrompt&) = delete;
    CPrompt& operator=(const CPrompt&) = delete;

    // ---- Show operations ----
    // Each stores the message and the check label (empty: no check box),
    // puts the initial focus on the first button when firstDefault is 1 (else
    // on the second) and runs the prompt.
    // The button mode and the buttons as the caller set them (default 3).
    int Show(CString message, int firstDefault, CString checkLabel);
    // Button mode 4; the caller labels the third button.
    int ShowThreeButtons(CString message, int firstDefault, CString checkLabel);
    // Button mode 3: first "Yes" (or firstLabel) with icons 594/628, second
    // "No" (or secondLabel) with icons 595/3153.
    int AskTwoChoices(CString message, int firstDefault, CString checkLabel, LPCTSTR firstLabel = nullptr,
                      LPCTSTR secondLabel = nullptr);
    // Button mode 3: first "OK" with icons 594/628, second unchanged; the
    // first button takes the focus (firstDefault is not used).
    int ShowOkCancel(CString message, int firstDefault, CString checkLabel);
    // Button mode 2: one full-width second button labelled label (null: the
    // stock caption 2629) with the icons given. Answers 0.
    int ShowSingleButton(CString message, CString checkLabel, LPCTSTR label, UINT icon, UINT disabledIcon);
    // As ShowSingleButton with "OK" as the default label. Answers 0.
    int ShowOk(CString message, CString checkLabel, LPCTSTR label, UINT icon, UINT disabledIcon);
    // Text entry: the input field starts with initialText, all of it
    // selected; maxLength > 0 limits what can be typed. The second button
    // takes the focus when the field is left. Read the text with
    // GetInputText after the result 1.
    int AskText(CString message, CString initialText, int maxLength);
    // As AskText for a password or PIN: what is typed shows as dots, and
    // the prompt history records no input.
    int AskSecret(CString message, int maxLength);

    CString GetInputText() const { return m_strInput; }
    int GetCheckState() const { return m_nCheck; }
    // The check box's state when the prompt opens.
    void SetCheckState(int state) { m_nCheck = state; }
    // Records the page name as given, then sets it as the dialog's help page.
    void SetHelpTopic(LPCTSTR page);
    int GetModeFlags() const { return m_nModeFlags; }

    // The modal run: 1, 0 (the base's 2), 2624 or -1.
    INT_PTR DoModal() override;

    // ---- Content layout ----
    // Where the message, the check box and the input field go in the content
    // area C that LayoutFrame returns. measured is the height of the check
    // label (check-box mode) or of the message (text entry) drawn with word
    // wrap into MeasureRect(C); inputHeight is the input field's own height.
    struct Layout {
        CRect message;            // message text control and message field
        CRect check;              // valid when showCheck
        CRect input;              // valid when showInput
        bool showCheck = false;
        bool showInput = false;
    };
    static Layout ComputeLayout(const CRect& content, int modeFlags, int measured, int inputHeight,
                                const CHiDpi& dpi);
    // The rectangle the label or message is measured in: (0, 0, w - ScaleX(25), 2w)
    // with w the width of C less ScaleX(10).
    static CRect MeasureRect(const CRect& content, const CHiDpi& dpi);
    // The layout applied at the last paint, and whether the long-message
    // field (rather than the plain text) is shown.
    const Layout& GetLastLayout() const { return m_lastLayout; }
    bool IsMessageFieldShown() const { return m_bFieldShown; }

    // ---- Test support ----
    // What one prompt showed and how it ended.
    struct Record {
        CString title;
        CString message;
        CString checkLabel;
        CString helpTopic;             // as given to SetHelpTopic
        CString input;                 // initial text of a text entry
        int buttonMode = 0;
        CString labels[3];             // first, second, third button
        int icons[3] = {-1, -1, -1};   // normal icon of each button
        int disabledIcons[3] = {-1, -1, -1};
        int soundKind = 0;
        int autoCloseMs = 0;
        int result = 0;
    };
    // Scripted answers, used in order, one per prompt shown (whatever other
    // dialogs open in between): result 1 types input (when given) into the
    // input field, held to its limit, and taps the first button; 0 taps the
    // second; 2624 the third. A check state other than 0 ticks the check box
    // first. A prompt without a scripted answer takes the window layer's
    // next modal answer (vl::ui::test::AnswerNextModal), else ends as Cancel
    // does (0).
    static void ScriptAnswer(int result, LPCTSTR input = nullptr, int checkState = 0);
    // Every prompt shown since the last reset (the latest 256).
    static const std::vector<Record>& Shown();
    // Forgets the records and the prompts' pending scripted answers.
    static void ResetTestHook();

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    afx_msg void OnCheckClicked();
    afx_msg void OnInputKillFocus();
    afx_msg void OnThirdButton();

private:
    int Run(const CString& message, int firstDefault, const CString& checkLabel);
    // Hands the next scripted prompt answer to the window layer for this run.
    static void TakeScriptedAnswer();
    // Height of text drawn with word wrap (flags) into rect in the control's font.
    int MeasureWrapped(CWnd* control, const CString& text, const CRect& rect, UINT flags);
    void LayoutContent();

    CEditEx m_editInput;
    CButton m_chkCheck;
    CEdit m_editMessage;
    CStaticEx m_stMessage;
    CString m_strMessage;
    int m_nCheck = 0;
    CString m_strFieldMessage;
    CString m_strInput;
    int m_nModeFlags = 0;
    CString m_strCheckLabel;
    int m_nMaxInput = 0;
    bool m_bSecretInput = false;
    int m_nSoundKind = 0;
    int m_nAutoCloseMs = 0;

    CString m_strHelpTopicGiven;
    Layout m_lastLayout;
    bool m_bFieldShown = false;
    bool m_bLaidOut = false;
};
