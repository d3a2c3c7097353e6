// A text of the resource libraries by number, as an object that serves
// wherever a CString or an LPCTSTR is expected:
//     prompt.ShowOk(CLoadStr(25073), ...);   CString title = CLoadStr(15594);
// The text comes from the current language library, else the base library;
// it is empty when neither holds the number.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CLoadStr : public CString {
public:
    explicit CLoadStr(UINT id);
};
