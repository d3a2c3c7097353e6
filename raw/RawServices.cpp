/*
 * Gives two default answers of the provider: a warning shown in a message box, and a solution type
 * turned into its code by exact value, so 24 (8 and 16 together) gives 0.
 */
#include "RawServices.h"

#include "MessageBox.h"

void CRawServices::ShowWarning(const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

int CRawServices::GetSolutionModeCode(int solutionType)
{
    switch (solutionType) {
    case 8:
    case 16:
        return 2;
    case 32:
        return 6;
    case 64:
        return 7;
    case 2048:
        return 3;
    case 0x8000:
        return 4;
    default:
        // Receiver-specific solution types have their driver's own codes.
        return 0;
    }
}
