// Error notices of the voice notes, apart from the recorder itself so that
// the recorder's threads can be tested without windows.
#include "Sound.h"

#include "Prompt.h"

void CSound::ShowFailure(UINT titleId, const CString& message)
{
    CPrompt prompt(titleId, nullptr, 4, 0);
    prompt.ShowSingleButton(message, L"", nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_PRESSED);
}
