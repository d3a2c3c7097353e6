// The owner-drawn grid of touch keys from which the on-screen keypads are
// built. It lays keys out on a grid of equal cells with 2-pixel gaps, draws
// them into one memory bitmap per paint, tracks the key under the stylus,
// keeps the two sticky modifiers (shift, code 7; symbols, code 8) itself and
// posts message 0x401 with the released key's index to its parent. What a
// key does is the owner's: the keypad dialog and the stack calculator fill
// it with their own layouts.
#pragma once

#include "ControlsButton.h"
#include "WinGeometry.h"
#include "WinString.h"

#include <map>
#include <memory>
#include <vector>

class CFont;

struct KeypadKey {
    CString labels[3];         // shown in layer 1, 2 and 3
    int codes[3] = {0, 0, 0};  // key code in each layer
    int fontSize = 80;         // tenths of a point before density scaling
    int column = 0;
    int row = 0;
    int columnSpan = 1;        // 0: not drawn
    int rowSpan = 1;
    CRect rect;                // computed by the layout
    int latched = 0;           // drawn in the latched colour
    COLORREF fill = 0;
    COLORREF latchedFill = 0;
};

class CKeypadControl : public CStatic {
public:
    // Codes the control interprets itself.
    enum : int { CODE_SHIFT = 7, CODE_SYMBOLS = 8, CODE_FILLER = 13 };
    // Posted to the parent: wParam the released key's index, lParam 0.
    enum : UINT { WM_KEYPAD_KEY = 0x401 };

    CKeypadControl();
    ~CKeypadControl() override;

    void SetGrid(int columns, int rows);
    void AddKey(const KeypadKey& key);
    void ClearKeys();
    void UpdateLayout();
    // Rectangle of a block of cells; rect is left as given when the cells
    // have no size or an argument is negative.
    void GetKeyRect(int column, int row, int columnSpan, int rowSpan, CRect& rect) const;
    CString GetKeyLabel(int index) const;
    int GetKeyCode(int index) const;
    void SetShift(int on);
    void SetSymbols(int on);
    // The label colour (the owner's setting; white by default).
    void SetTextColour(COLORREF colour) { m_Text = colour; }
    int GetShift() const { return m_Shift; }
    int GetSymbols() const { return m_Symbols; }
    int GetKeyCount() const { return static_cast<int>(m_Keys.size()); }
    const KeypadKey& GetKey(int index) const { return m_Keys[static_cast<std::size_t>(index)]; }
    // The key under the stylus, -1 when none.
    int GetPressed() const { return m_Pressed; }
    int GetCellWidth() const { return m_CellWidth; }
    int GetCellHeight() const { return m_CellHeight; }
    // The first key whose rectangle holds the point, -1 when none.
    int HitTest(CPoint point) const;
    COLORREF GetBackgroundColor() const { return m_Background; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    int Layer() const { return m_Symbols ? 2 : m_Shift ? 1 : 0; }
    void BuildFonts();
    void MarkLatched(int code, int on);

    std::vector<KeypadKey> m_Keys;
    std::map<int, std::unique_ptr<CFont>> m_Fonts;
    CString m_FontFace = L"Tahoma";
    COLORREF m_Filler = 0x00FF00FF;
    COLORREF m_Background = 0x00141414;
    COLORREF m_Text = 0x00FFFFFF;
    COLORREF m_PressedText = 0x00000000;
    int m_Shift = 0;
    int m_Symbols = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_Columns = 0;
    int m_Rows = 0;
    int m_CellWidth = 0;
    int m_CellHeight = 0;
    int m_MarginX = 0;
    int m_MarginY = 0;
    int m_Pressed = -1;
    int m_LayoutPending = 0;
};
