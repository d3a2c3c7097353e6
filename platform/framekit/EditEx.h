// The program's edit control: an edit field that knows what kind of entry it
// takes, the window it works for, and a value that a calculation tool may
// hand back into it.
//
// Dialogs set an edit up once with Init (a kind and, optionally, a companion
// window). A calculation tool (the inverse bar, the point chooser) returns
// its result with ModeReturn: the text is shown and the value kept with
// return mode 1, so that the dialog can take the exact value instead of
// parsing the rounded text. Any other change of the text (typing, a paste, a
// text set by the program) sets the return mode back to EDX_RETURN_NONE: the
// text must then be parsed.
//
//     m_edit.SubclassDlgItem(IDC_DIST, this);
//     m_edit.Init(EDK_TEXT);
//     ...
//     double d = m_edit.GetReturnMode() == 0 || m_edit.GetReturnMode() == 1
//                    ? m_edit.GetReturnValue() : parse(m_edit text);
//
// Kinds are bit sets; the program passes them as numbers (256, 312, 4408...).
// The edit keeps the kind for whoever asks (GetKind, HasKind); Init itself
// only resets the returned value.
#pragma once

#include "ControlsEdit.h"
#include "Gdi.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>

// Bits of an edit's kind.
enum : UINT {
    EDK_DIRECTION = 0x0002,      // takes a direction (a returned direction fits)
    EDK_DISTANCE = 0x0004,       // takes a distance (a returned distance fits)
    EDK_ELEVATION = 0x0008,      // takes an elevation
    EDK_POINT = 0x0010,          // takes a point name
    EDK_POINTLIST = 0x0020,      // takes point names or ranges
    EDK_TEXT = 0x0100,           // free text
    EDK_DESCRIPTION = 0x0200,    // a description or note
    EDK_DIRECTION2 = 0x0400,     // a second direction field of a tool
    EDK_DISTANCE2 = 0x0800,      // a second distance field of a tool
    EDK_PICKABLE = 0x1000,       // a point may be picked on the map for it
};

// Return modes (GetReturnMode).
enum : int {
    EDX_RETURN_NONE = -1,        // nothing returned: parse the text
    EDX_RETURN_VALUE = 1,        // the text came with a value (ModeReturn)
};

class CEditEx : public CEdit {
    DECLARE_DYNAMIC(CEditEx)
public:
    CEditEx();
    ~CEditEx() override;

    // Sets the edit up: its kind and the window it works for (may be null).
    // Forgets any value returned earlier.
    void Init(UINT kind, CWnd* pCompanion = nullptr);
    UINT GetKind() const { return m_nKind; }
    BOOL HasKind(UINT bits) const { return (m_nKind & bits) != 0; }
    CWnd* GetCompanion() const { return m_pCompanion; }

    // A calculation tool hands back a text and the value behind it: the text
    // is shown, the value kept, the return mode becomes mode.
    void ModeReturn(LPCTSTR text, double value, int mode = EDX_RETURN_VALUE);
    int GetReturnMode() const { return m_nReturnMode; }
    double GetReturnValue() const { return m_dReturnValue; }
    // Forgets the returned value (the text stays).
    void ClearReturn();

    // Shows the text in another face (and bold when asked), keeping the
    // size of the current font. FALSE when no font can be made.
    BOOL SetFontName(LPCTSTR face, BOOL bold = FALSE);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    UINT m_nKind = 0;
    CWnd* m_pCompanion = nullptr;
    int m_nReturnMode = EDX_RETURN_NONE;
    double m_dReturnValue = -99999999.0;
    int m_nSettingReturn = 0;
    std::unique_ptr<CFont> m_pFont;
};
