// The shared pieces of the scanning pages. The one-button prompt of the scanning pages: the title, no parent, sound
// kind 4, no automatic close, one full-width button with the icons 594 and
// 628.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

void ShowScanPrompt(const CString& title, const CString& message);
void ShowScanPrompt(UINT title, const CString& message);

class CKWDialog;
// The area step's title, "Back" and "Next" buttons and help page, set
// before the dialog base builds its header and buttons.
void PrepareAreaPage(CKWDialog& page, LPCTSTR helpPage);
