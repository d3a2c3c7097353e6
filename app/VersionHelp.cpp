// The program's identity (version text and product name) and the notice
// that a newly chosen language comes with the next start.
#include "LoadStr.h"
#include "Prompt.h"
#include "VeltranoApp.h"

namespace {
// "The new language is used from the next start of the program."
enum : UINT { IDS_LANGUAGE_CHANGED = 28958 };
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kPromptSound = 4;
} // namespace

CString CVeltranoApp::GetVersionText()
{
    // A blank, then the program's version "major.minor.0.build"; the same
    // text is built into the resource libraries, which must match it.
    return CString(L" " VL_VERSION_TEXT);
}

CString CVeltranoApp::GetProductName()
{
    return CString(L"Veltrano");
}

int CVeltranoApp::ConfirmLanguageChange()
{
    if (m_ChosenLanguage == m_Language)
        return 1;
    m_Language = m_ChosenLanguage;
    CPrompt prompt(GetProductName(), nullptr, kPromptSound, 0);
    prompt.ShowOk(CLoadStr(IDS_LANGUAGE_CHANGED), L"", nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
    return 1;
}
