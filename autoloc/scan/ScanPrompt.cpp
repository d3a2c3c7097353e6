/*
 * Puts up the scanning pages' one-button notice and sets up the area page's frame. The overload
 * with a title number loads the text and forwards, so both notices share one sound and icon pair.
 */
#include "ScanPrompt.h"

#include "KWDialog.h"
#include "LoadStr.h"
#include "Prompt.h"

namespace {
constexpr int kPromptSound = 4;
constexpr UINT kIconOk = 594;
constexpr UINT kIconOkDisabled = 628;
} // namespace

void ShowScanPrompt(const CString& title, const CString& message)
{
    CPrompt prompt(title, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, kIconOk, kIconOkDisabled);
}

void ShowScanPrompt(UINT title, const CString& message)
{
    ShowScanPrompt(CString(CLoadStr(title)), message);
}

void PrepareAreaPage(CKWDialog& page, LPCTSTR helpPage)
{
    constexpr UINT kAreaTitle = 15726;
    constexpr int kBackIcon = 516;
    constexpr int kNextIcon = 2653;
    page.SetTitle(CLoadStr(kAreaTitle));
    page.SetButtonMode(3);
    // Back sits on the OK button, whose result the wizard reads as one step back.
    page.SetOkButton(L"Back", kBackIcon);
    page.SetCancelButton(L"Next", kNextIcon);
    page.SetHelpTopic(helpPage);
}
