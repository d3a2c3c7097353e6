// Message boxes: a text, an icon kind (MB_ICONINFORMATION, MB_ICONQUESTION,
// MB_ICONEXCLAMATION, MB_ICONERROR) and a set of buttons (MB_OK,
// MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL, MB_RETRYCANCEL,
// MB_ABORTRETRYIGNORE), shown modally over the owner; the answer is the id
// of the button pressed (IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, IDABORT,
// IDIGNORE). The box beeps with its icon kind when it opens. Escape and
// closing the box answer IDCANCEL when it has a Cancel button (IDNO for
// MB_YESNO, IDOK for MB_OK).
//
// The buttons are controls of the box with those ids, so a test answers a
// box like any dialog (UiTestHooks.h: press button IDYES).
#pragma once

#include "Wnd.h"

// Owner: the active window of the program, else its main window. Caption:
// the application's name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text by number from the resource libraries.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);
// Caption null: "Error", as on Windows.
int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);

namespace vl::ui {
// The box itself; owner may be null.
int ShowMessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type);
} // namespace vl::ui
