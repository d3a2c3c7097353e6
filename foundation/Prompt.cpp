/*
 * Fills in one modal prompt from its show operation, lets the user answer it and turns the
 * dialog's end code into the caller's result. A show operation sets buttons and mode flags first,
 * then Run stores the texts and calls DoModal, which also logs the prompt. OnInitDialog prepares
 * hidden controls; the first paint that finds the bottom buttons in place measures the texts,
 * places the controls and shows the ones needed. Two process-wide lists serve tests: the history
 * of finished prompts and a queue of scripted answers, taken one per modal run.
 */
#include "Prompt.h"

#include "Btn.h"
#include "Dc.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "UiTestHooks.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <deque>
#include <string>

namespace {

constexpr std::size_t kMaxRecords = 256;

std::vector<CPrompt::Record>& History()
{
    static std::vector<CPrompt::Record> history;
    return history;
}

// Falls back to a default scale when there is no application object, so measuring works without
// one.
const CHiDpi& Dpi()
{
    static const CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : standard;
}

} // namespace

BEGIN_MESSAGE_MAP(CPrompt, CKWDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_CHECK, &CPrompt::OnCheckClicked)
    ON_EN_KILLFOCUS(IDC_INPUT, &CPrompt::OnInputKillFocus)
    ON_COMMAND(IDC_THIRD_BUTTON, &CPrompt::OnThirdButton)
END_MESSAGE_MAP()

CPrompt::CPrompt(UINT titleId, CWnd* parent, int soundKind, int autoCloseMs)
    : CPrompt(static_cast<LPCTSTR>(CLoadStr(titleId)), parent, soundKind, autoCloseMs)
{
}

CPrompt::CPrompt(LPCTSTR title, CWnd* parent, int soundKind, int autoCloseMs)
    : CKWDialog(IDD_PROMPT, parent, 0, 0), m_nSoundKind(soundKind), m_nAutoCloseMs(autoCloseMs)
{
    SetTitle(title ? title : L"");
}

CPrompt::~CPrompt() = default;

void CPrompt::SetHelpTopic(LPCTSTR page)
{
    m_strHelpTopicGiven = page ? page : L"";
    CKWDialog::SetHelpTopic(page);
}

// ---- Show operations --------------------------------------------------------------------

int CPrompt::Run(const CString& message, int firstDefault, const CString& checkLabel)
{
    // The flags and texts must be in place before DoModal, which copies them into the history
    // record and lays the dialog out by them. The focus value is a button index: firstDefault 1
    // gives 0 (first button), anything else gives 1.
    m_strMessage = message;
    m_strCheckLabel = checkLabel;
    m_nDefaultFocus = firstDefault == 1 ? 0 : 1;
    if (!checkLabel.IsEmpty())
        m_nModeFlags |= MODE_CHECK;
    return static_cast<int>(DoModal());
}

int CPrompt::Show(CString message, int firstDefault, CString checkLabel)
{
    return Run(message, firstDefault, checkLabel);
}

int CPrompt::ShowThreeButtons(CString message, int firstDefault, CString checkLabel)
{
    SetButtonMode(4);
    return Run(message, firstDefault, checkLabel);
}

int CPrompt::AskTwoChoices(CString message, int firstDefault, CString checkLabel, LPCTSTR firstLabel,
                           LPCTSTR secondLabel)
{
    SetButtonMode(3);
    SetOkButton(firstLabel ? CString(firstLabel) : CString(CLoadStr(IDS_YES)), IDI_OK, IDI_OK_DISABLED);
    SetCancelButton(secondLabel ? CString(secondLabel) : CString(CLoadStr(IDS_NO)), IDI_CANCEL,
                    IDI_CANCEL_DISABLED);
    return Run(message, firstDefault, checkLabel);
}

int CPrompt::ShowOkCancel(CString message, int, CString checkLabel)
{
    SetButtonMode(3);
    SetOkButton(CLoadStr(IDS_OK), IDI_OK, IDI_OK_DISABLED);
    return Run(message, 1, checkLabel);
}

int CPrompt::ShowSingleButton(CString message, CString checkLabel, LPCTSTR label, UINT icon, UINT disabledIcon)
{
    SetButtonMode(2);
    SetCancelButton(label ? CString(label) : CString(CLoadStr(IDS_STOCK_CAPTION)), static_cast<int>(icon),
                    static_cast<int>(disabledIcon));
    return Run(message, 0, checkLabel);
}

int CPrompt::ShowOk(CString message, CString checkLabel, LPCTSTR label, UINT icon, UINT disabledIcon)
{
    SetButtonMode(2);
    SetCancelButton(label ? CString(label) : CString(CLoadStr(IDS_OK)), static_cast<int>(icon),
                    static_cast<int>(disabledIcon));
    return Run(message, 0, checkLabel);
}

int CPrompt::AskText(CString message, CString initialText, int maxLength)
{
    // The same member supplies the initial text and receives the typed text, so GetInputText
    // returns the initial text until a data exchange overwrites it.
    m_strInput = initialText;
    m_nModeFlags |= MODE_TEXT;
    m_nMaxInput = maxLength;
    return Run(message, 0, CString());
}

int CPrompt::AskSecret(CString message, int maxLength)
{
    // Passing an empty initial text is what keeps the history record's input empty; the mask
    // character is set later, when the field is laid out.
    m_bSecretInput = true;
    return AskText(message, CString(), maxLength);
}

INT_PTR CPrompt::DoModal()
{
    // The record is filled before the dialog runs because the data exchange later overwrites
    // m_strInput. It therefore holds the initial text, not what was typed.
    Record record;
    record.title = GetTitle();
    record.message = m_strMessage;
    record.checkLabel = m_strCheckLabel;
    record.helpTopic = m_strHelpTopicGiven;
    record.input = m_strInput;
    record.buttonMode = m_nButtonMode;
    // Icons are stored in pairs, normal then disabled: button 1 uses entries 2 and 3.
    for (int i = 0; i < 3; ++i) {
        record.labels[i] = m_strButtonLabels[i];
        record.icons[i] = m_nButtonIcons[2 * i];
        record.disabledIcons[i] = m_nButtonIcons[2 * i + 1];
    }
    record.soundKind = m_nSoundKind;
    record.autoCloseMs = m_nAutoCloseMs;

    // The answer must be queued before the base call, which does not return until the dialog has
    // closed.
    TakeScriptedAnswer();
    INT_PTR result = CKWDialog::DoModal();
    // Only Cancel is remapped, so callers can test for 0; 1, 2624 and -1 pass through unchanged.
    if (result == IDCANCEL)
        result = 0;

    record.result = static_cast<int>(result);
    // Dropping the oldest record first keeps the list at 256 at most. Records are added when a
    // prompt closes, so one opened while another is still up is listed before it.
    if (History().size() >= kMaxRecords)
        History().erase(History().begin());
    History().push_back(record);
    return result;
}

// ---- Dialog -----------------------------------------------------------------------------

void CPrompt::DoDataExchange(CDataExchange* pDX)
{
    // Each exchange moves all of these members at once, so a tap on the check box also stores the
    // typed text.
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INPUT, m_editInput);
    DDX_Text(pDX, IDC_INPUT, m_strInput);
    DDX_Control(pDX, IDC_CHECK, m_chkCheck);
    DDX_Check(pDX, IDC_CHECK, m_nCheck);
    DDX_Control(pDX, IDC_MESSAGE_FIELD, m_editMessage);
    DDX_Text(pDX, IDC_MESSAGE_FIELD, m_strFieldMessage);
    DDX_Control(pDX, IDC_MESSAGE_TEXT, m_stMessage);
    DDX_Text(pDX, IDC_MESSAGE_TEXT, m_strMessage);
}

BOOL CPrompt::OnInitDialog()
{
    CKWDialog::OnInitDialog();

    // The field takes line breaks as "\r\n" (a bare "\n" would not break).
    m_strFieldMessage = m_strMessage;
    // Reducing every break to "\n" first keeps an existing "\r\n" from becoming "\r\r\n". For
    // example, "a\r\nb\nc" ends as "a\r\nb\r\nc".
    m_strFieldMessage.Replace(L"\r\n", L"\n");
    m_strFieldMessage.Replace(L"\n", L"\r\n");

    m_stMessage.ShowWindow(SW_HIDE);
    m_editMessage.ShowWindow(SW_HIDE);
    m_editMessage.SetReadOnly(TRUE);
    m_editMessage.SetWindowText(m_strFieldMessage);

    m_chkCheck.ShowWindow(SW_HIDE);
    m_chkCheck.SetWindowText(m_strCheckLabel);
    m_editInput.ShowWindow(SW_HIDE);
    m_editInput.SetWindowText(m_strInput);
    m_editInput.Init(256, nullptr);

    if (m_nModeFlags & MODE_TEXT) {
        m_editInput.SetFocus();
        m_editInput.SetSel(0, -1);
        m_editInput.ScrollCaret();
    } else {
        // In button mode 2 the second button is the only one, so it gets the focus whatever
        // default was asked for.
        const int second = m_nDefaultFocus == 1 || m_nButtonMode == 2;
        if (CBtn* button = GetBottomButton(second ? 1 : 0))
            button->SetFocus();
    }

    if (CVLBaseApp* app = GetVLBaseApp())
        app->PlayEventSound(m_nSoundKind);

    // Writes the members to the controls again, now that m_strFieldMessage has been filled, and
    // shows the initial check state.
    UpdateData(FALSE);

    // Placing the controls waits for OnPaint, which clears this flag once the layout is done.
    m_nLayoutPending = 1;
    if (m_nAutoCloseMs != 0)
        SetTimer(AUTO_CLOSE_TIMER, static_cast<UINT>(m_nAutoCloseMs));
    // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
    // first tab stop.
    return FALSE;
}

CRect CPrompt::MeasureRect(const CRect& content, const CHiDpi& dpi)
{
    const int w = content.Width() - dpi.ScaleX(10);
    return CRect(0, 0, w - dpi.ScaleX(25), 2 * w);
}

// With both flags set the check box wins and no input field is placed. LayoutContent tests the
// flags in the same order, since measured means the label's height in one mode and the message's
// in the other.
CPrompt::Layout CPrompt::ComputeLayout(const CRect& content, int modeFlags, int measured, int inputHeight,
                                       const CHiDpi& dpi)
{
    Layout layout;
    const int w = content.Width() - dpi.ScaleX(10);
    const int x = content.left + dpi.ScaleX(5);
    const int y0 = content.top + dpi.ScaleY(5);
    if (modeFlags & MODE_CHECK) {
        // The check box takes its label's height plus a margin from the bottom and the message
        // gets the rest. At scale 1, a content height of 200 and a label of 20 give 160 for the
        // message and 30 for the box.
        const int hc = content.Height() - dpi.ScaleY(10);
        const int hb = measured + dpi.ScaleY(10);
        layout.message = CRect(x, y0, x + w, y0 + hc - hb);
        layout.check = CRect(x, y0 + hc - hb, x + w, y0 + hc);
        layout.showCheck = true;
    } else if (modeFlags & MODE_TEXT) {
        // The message's lower edge stays at y0 + third, so the input field starts at the same
        // height for short and long messages. At scale 1 and content height 200, third is 66: a
        // measured 30 gives m = 50, starting 16 below y0, while 60 gives 80, cut to 66 and
        // starting at y0.
        int m = dpi.ScaleY(measured) + dpi.ScaleY(20);
        const int third = content.Height() / 3;
        if (m > third)
            m = third;
        const int y = y0 + third - m;
        layout.message = CRect(x, y, x + w, y + m);
        layout.input = CRect(x, y + m, x + w, y + m + inputHeight);
        layout.showInput = true;
    } else {
        layout.message = CRect(x, y0, x + w, y0 + content.Height() - dpi.ScaleY(10));
    }
    return layout;
}

// Draws into a memory DC, so nothing appears on screen, and uses the height DrawText returns. The
// rectangle is copied because DT_CALCRECT changes it.
int CPrompt::MeasureWrapped(CWnd* control, const CString& text, const CRect& rect, UINT flags)
{
    CDC* controlDC = control->GetDC();
    CDC memory;
    memory.CreateCompatibleDC(controlDC);
    // Measure in the font the control draws with.
    CFont* old = memory.SelectObject(control->GetFont());
    CRect r = rect;
    const int height = memory.DrawText(text, &r, flags);
    // The control's font must be deselected before the memory DC is destroyed.
    memory.SelectObject(old);
    control->ReleaseDC(controlDC);
    return height;
}

void CPrompt::LayoutContent()
{
    CRect rc;
    GetClientRect(&rc);
    // LayoutFrame narrows rc from the whole client area to the content area, which the steps below
    // work in.
    LayoutFrame(rc);
    const CHiDpi& dpi = Dpi();

    int measured = 0;
    int inputHeight = 0;
    if (m_nModeFlags & MODE_CHECK) {
        // The label is measured without DT_NOPREFIX, so an "&" counts as a mnemonic mark; in the
        // message it is an ordinary character.
        measured = MeasureWrapped(&m_chkCheck, m_strCheckLabel, MeasureRect(rc, dpi), DT_WORDBREAK);
    } else if (m_nModeFlags & MODE_TEXT) {
        measured = MeasureWrapped(&m_stMessage, m_strMessage, MeasureRect(rc, dpi), DT_WORDBREAK | DT_NOPREFIX);
        CRect input;
        m_editInput.GetWindowRect(&input);
        inputHeight = input.Height();
    }
    m_lastLayout = ComputeLayout(rc, m_nModeFlags, measured, inputHeight, dpi);

    const CRect& msg = m_lastLayout.message;
    m_stMessage.MoveWindow(msg.left, msg.top, msg.Width(), msg.Height());
    m_editMessage.MoveWindow(msg.left, msg.top, msg.Width(), msg.Height());
    if (m_lastLayout.showCheck) {
        const CRect& c = m_lastLayout.check;
        m_chkCheck.MoveWindow(c.left, c.top, c.Width(), c.Height());
        m_chkCheck.ShowWindow(SW_SHOW);
    }
    if (m_lastLayout.showInput) {
        const CRect& in = m_lastLayout.input;
        m_editInput.MoveWindow(in.left, in.top, in.Width(), in.Height());
        m_editInput.ShowWindow(SW_SHOW);
        if (m_nMaxInput > 0)
            m_editInput.LimitText(m_nMaxInput);
        if (m_bSecretInput)
            m_editInput.SetPasswordChar(L'*');
        // The field takes the focus it was given while hidden now that it
        // can hold it, with its text selected.
        if (!m_bLaidOut) {
            m_editInput.SetFocus();
            m_editInput.SetSel(0, -1);
        }
    }
    // Later layouts skip the focus and selection step, so they don't disturb text being edited.
    m_bLaidOut = true;
}

void CPrompt::OnPaint()
{
    // The paint DC must be created even when there is nothing to lay out: it validates the window,
    // and without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    // Leaves the layout pending while the second button does not exist yet, so a later paint tries
    // again.
    if (!m_nLayoutPending || !GetBottomButton(1))
        return;
    LayoutContent();

    // A message that does not fit the plain text control moves into the
    // scrollable field, shown from its first line; one that fits shows as
    // plain text. (Text entry always shows the plain text.)
    CRect text;
    m_stMessage.GetClientRect(&text);
    // Only the width matters here: DT_CALCRECT extends the height to what the wrapped text needs,
    // which is then compared with the control's height.
    const CRect wrap(0, 0, text.Width(), 0);
    const bool fits = MeasureWrapped(&m_stMessage, m_strMessage, wrap, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX) <=
                      text.Height();
    if (!fits && !(m_nModeFlags & MODE_TEXT)) {
        m_editMessage.ShowWindow(SW_SHOW);
        // Scrolling up by the total number of lines reaches the first line from any position.
        m_editMessage.LineScroll(-m_editMessage.GetLineCount());
        m_bFieldShown = true;
    } else {
        m_stMessage.ShowWindow(SW_SHOW);
        m_bFieldShown = false;
    }
    m_nLayoutPending = 0;
}

BOOL CPrompt::PreTranslateMessage(MSG* pMsg)
{
    // Enter confirms a text entry whichever control has the focus; otherwise a focused second
    // button could take the key.
    if ((m_nModeFlags & MODE_TEXT) && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        OnOK();
        return TRUE;
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

void CPrompt::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == AUTO_CLOSE_TIMER) {
        // Stops the repeating timer so that the close is requested once. The request is posted and
        // so handled after this handler returns.
        KillTimer(AUTO_CLOSE_TIMER);
        PostMessage(WM_CLOSE);
        return;
    }
    CKWDialog::OnTimer(nIDEvent);
}

void CPrompt::OnCheckClicked()
{
    UpdateData(TRUE);
}

void CPrompt::OnInputKillFocus()
{
    UpdateData(TRUE);
}

void CPrompt::OnThirdButton()
{
    EndDialog(IDC_THIRD_BUTTON);
}

// ---- Test support -----------------------------------------------------------------------

namespace {

// One scripted answer. hasInput tells "leave the initial text" (null input) from "empty the field"
// (an empty string).
struct Answer {
    int result = 0;
    bool hasInput = false;
    std::wstring input;
    int check = 0;
};

std::deque<Answer>& Script()
{
    static std::deque<Answer> script;
    return script;
}

// The window layer's script that gives a prompt this answer.
vl::ui::test::ModalScript ScriptFor(const Answer& answer)
{
    vl::ui::test::ModalScript script;
    // Let the prompt paint (and so lay itself out) first, as on screen.
    script.Run([](CWnd*) { vl::ui::test::ProcessEvents(); });
    // The paint step has to stay first: the layout sets the input field's limit, which the typing
    // step reads. With a limit of 4, "12345" is entered as "1234".
    if (answer.check != 0)
        script.Check(CPrompt::IDC_CHECK, BST_CHECKED);
    if (answer.result == IDOK) {
        if (answer.hasInput) {
            // Typing stops at the field's limit.
            const std::wstring typed = answer.input;
            // The text is captured by value because the queued answer is removed before this step
            // runs.
            script.Run([typed](CWnd* dlg) {
                auto* field = static_cast<CEdit*>(dlg->GetDlgItem(CPrompt::IDC_INPUT));
                if (!field)
                    return;
                const std::size_t limit = field->GetLimitText();
                field->SetWindowText(typed.substr(0, std::min(typed.size(), limit)).c_str());
            });
        }
        script.Press(IDOK);
    } else if (answer.result == CPrompt::IDC_THIRD_BUTTON) {
        script.Press(CPrompt::IDC_THIRD_BUTTON);
    } else {
        // Any result other than 1 or 2624 ends the prompt as Cancel, so the caller gets 0.
        script.Press(IDCANCEL);
    }
    return script;
}

} // namespace

void CPrompt::TakeScriptedAnswer()
{
    if (Script().empty())
        return;
    vl::ui::test::AnswerNextModalFirst(ScriptFor(Script().front()));
    Script().pop_front();
}

void CPrompt::ScriptAnswer(int result, LPCTSTR input, int checkState)
{
    Answer answer;
    answer.result = result;
    answer.hasInput = input != nullptr;
    answer.input = input ? input : L"";
    answer.check = checkState;
    Script().push_back(std::move(answer));
}

// Returns the live list, not a copy: the next prompt shown or a reset can invalidate references to
// its records.
const std::vector<CPrompt::Record>& CPrompt::Shown()
{
    return History();
}

void CPrompt::ResetTestHook()
{
    History().clear();
    Script().clear();
}
