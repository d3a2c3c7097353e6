// Minimal prompt until the dialog base and the prompt dialog are built.
#include "Prompt.h"

#include "LoadStr.h"

#include <deque>

namespace {

constexpr std::size_t kMaxRecords = 256;

struct Answer {
    int result = 1;
    CString input;
    bool hasInput = false;
    int check = 0;
};

std::deque<Answer>& Script()
{
    static std::deque<Answer> script;
    return script;
}

std::vector<CPrompt::Record>& History()
{
    static std::vector<CPrompt::Record> history;
    return history;
}

} // namespace

CPrompt::CPrompt(UINT titleId, CWnd*, int soundKind, int autoCloseMs)
    : m_strTitle(CLoadStr(titleId)), m_nSoundKind(soundKind), m_nAutoCloseMs(autoCloseMs)
{
}

CPrompt::CPrompt(LPCTSTR title, CWnd*, int soundKind, int autoCloseMs)
    : m_strTitle(title), m_nSoundKind(soundKind), m_nAutoCloseMs(autoCloseMs)
{
}

void CPrompt::SetButton(int index, LPCTSTR label, int icon, int disabledIcon)
{
    m_strLabels[index] = label;
    if (icon != -1)
        m_nIcons[index] = icon;
    if (disabledIcon != -1)
        m_nDisabledIcons[index] = disabledIcon;
}

int CPrompt::Run(const CString& message, int firstDefault, const CString& checkLabel)
{
    m_strMessage = message;
    m_strCheckLabel = checkLabel;
    m_nDefaultFocus = firstDefault == 1 ? 0 : 1;
    if (!checkLabel.IsEmpty())
        m_nModeFlags |= 1;
    return DoModal();
}

int CPrompt::Show(CString message, int firstDefault, CString checkLabel)
{
    return Run(message, firstDefault, checkLabel);
}

int CPrompt::ShowThreeButtons(CString message, int firstDefault, CString checkLabel)
{
    m_nButtonMode = 4;
    return Run(message, firstDefault, checkLabel);
}

int CPrompt::AskTwoChoices(CString message, int firstDefault, CString checkLabel, LPCTSTR firstLabel,
                           LPCTSTR secondLabel)
{
    m_nButtonMode = 3;
    SetOkButton(firstLabel ? CString(firstLabel) : CString(CLoadStr(IDS_YES)), 594, 628);
    SetCancelButton(secondLabel ? CString(secondLabel) : CString(CLoadStr(IDS_NO)), 595, 3153);
    return Run(message, firstDefault, checkLabel);
}

int CPrompt::ShowOkCancel(CString message, int, CString checkLabel)
{
    m_nButtonMode = 3;
    SetOkButton(CLoadStr(IDS_OK), 594, 628);
    return Run(message, 1, checkLabel);
}

int CPrompt::ShowSingleButton(CString message, CString checkLabel, LPCTSTR label, UINT icon, UINT disabledIcon)
{
    m_nButtonMode = 2;
    SetCancelButton(label ? CString(label) : CString(CLoadStr(IDS_STOCK_CAPTION)), static_cast<int>(icon),
                    static_cast<int>(disabledIcon));
    return Run(message, 0, checkLabel);
}

int CPrompt::ShowOk(CString message, CString checkLabel, LPCTSTR label, UINT icon, UINT disabledIcon)
{
    m_nButtonMode = 2;
    SetCancelButton(label ? CString(label) : CString(CLoadStr(IDS_OK)), static_cast<int>(icon),
                    static_cast<int>(disabledIcon));
    return Run(message, 0, checkLabel);
}

int CPrompt::AskText(CString message, CString initialText, int maxLength)
{
    m_strInput = initialText;
    m_nModeFlags |= 2;
    m_nMaxInput = maxLength;
    return Run(message, 0, CString());
}

int CPrompt::DoModal()
{
    Record record;
    record.title = m_strTitle;
    record.message = m_strMessage;
    record.checkLabel = m_strCheckLabel;
    record.helpTopic = m_strHelpTopic;
    record.input = m_strInput;
    record.buttonMode = m_nButtonMode;
    for (int i = 0; i < 3; ++i) {
        record.labels[i] = m_strLabels[i];
        record.icons[i] = m_nIcons[i];
        record.disabledIcons[i] = m_nDisabledIcons[i];
    }
    record.soundKind = m_nSoundKind;
    record.autoCloseMs = m_nAutoCloseMs;

    // The single-button modes offer only the second button.
    int result = m_nButtonMode == 2 ? 0 : 1;
    if (!Script().empty()) {
        const Answer answer = Script().front();
        Script().pop_front();
        result = answer.result;
        // Only OK stores the controls' values; the check state is kept on
        // every ending.
        if (answer.hasInput && result == 1 && (m_nModeFlags & 2)) {
            m_strInput = answer.input;
            if (m_nMaxInput > 0 && m_strInput.GetLength() > m_nMaxInput)
                m_strInput = m_strInput.Left(m_nMaxInput);
        }
        if (m_nModeFlags & 1)
            m_nCheck = answer.check;
    }
    record.result = result;
    // The program has no reader of the records: keep only the latest.
    if (History().size() >= kMaxRecords)
        History().erase(History().begin());
    History().push_back(record);
    return result;
}

void CPrompt::ScriptAnswer(int result, LPCTSTR input, int checkState)
{
    Answer answer;
    answer.result = result;
    answer.hasInput = input != nullptr;
    answer.input = input;
    answer.check = checkState;
    Script().push_back(answer);
}

const std::vector<CPrompt::Record>& CPrompt::Shown()
{
    return History();
}

void CPrompt::ResetTestHook()
{
    Script().clear();
    History().clear();
}
