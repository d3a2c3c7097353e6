// An owner-drawn push button with an icon and a label, the look of every
// large button of the program (the bottom buttons of the dialog base, tool
// bar buttons):
//   - the icon is an image resource of the libraries by number, drawn at the
//     size given; a second icon may be given for the disabled state (without
//     one the normal icon is drawn faded);
//   - alignment 0 puts icon and label side by side, 1 puts the label under
//     the icon (an icon without a label is then centred), 2 puts the icon to
//     the right of the label;
//   - flat buttons show their frame only while pressed or checked;
//   - the large font is the program's bold button font;
//   - in check mode a click toggles the check state, and a checked button
//     is drawn pressed;
//   - a tooltip text is kept for the button.
// The button stays a "Button" window with the owner-draw style, so it sends
// BN_CLICKED to its parent as any button does.
#pragma once

#include "ControlsButton.h"
#include "WinString.h"
#include "WinTypes.h"

class CDC;
class CFont;

class CCeButtonST : public CButton {
    DECLARE_DYNAMIC(CCeButtonST)
public:
    enum : int { ST_ALIGN_HORIZ = 0, ST_ALIGN_VERT = 1, ST_ALIGN_HORIZ_RIGHT = 2 };

    CCeButtonST();
    ~CCeButtonST() override;

    // Icon by image number at cx by cy design pixels (scaled for the screen);
    // 0 or less removes it. Returns 0, or 1 when the image does not exist.
    DWORD SetIcon(int iconId, int cx, int cy);
    DWORD SetDisabledIcon(int iconId, int cx, int cy);
    int GetIconId() const { return m_nIconId; }
    int GetDisabledIconId() const { return m_nDisabledIconId; }
    // Whether the button has an icon picture (normal / disabled); a picture
    // is decoded when the button is first drawn.
    bool HasIcon() const { return m_hIcon != nullptr || m_IconPending; }
    bool HasDisabledIcon() const { return m_hDisabledIcon != nullptr || m_DisabledIconPending; }

    void SetFlat(BOOL flat, BOOL repaint = TRUE);
    BOOL GetFlat() const { return m_bFlat; }
    void SetAlign(int align, BOOL repaint = TRUE);
    int GetAlign() const { return m_nAlign; }
    void SetTooltipText(LPCTSTR text);
    CString GetTooltipText() const { return m_strTooltip; }
    // The program's bold button font instead of the parent's font.
    void EnableLargeFont(BOOL enable = TRUE);
    BOOL IsLargeFont() const { return m_bLargeFont; }
    // Whether a text without an icon (lines split by CR LF) is drawn whole
    // in the button, with the large font or the parent's: every line as wide
    // as the button's face at most, and all lines as high. A text that does
    // not fit would be cut with an ellipsis.
    bool TextFits(const CString& text, BOOL largeFont);

    // Check mode: a click toggles the check state (BST_CHECKED / BST_UNCHECKED).
    void SetCheckMode(BOOL checkMode) { m_bCheckMode = checkMode; }
    BOOL GetCheckMode() const { return m_bCheckMode; }
    void SetCheck(int check, BOOL repaint = TRUE);
    int GetCheck() const { return m_nCheck; }

    // Releases the icons.
    void ReleaseIcons();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void PreSubclassWindow() override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg BOOL OnClicked();
    // Draws the face of the button into rc (pressed, focus, disabled).
    virtual void DrawFace(CDC* dc, const CRect& rc, bool pressed, bool focus, bool disabled);
    virtual void DrawContent(CDC* dc, const CRect& rc, bool pressed, bool disabled);

    int m_nIconId = 0;
    int m_nDisabledIconId = 0;
    CSize m_IconSize;
    CSize m_DisabledIconSize;
    HICON m_hIcon = nullptr;
    HICON m_hDisabledIcon = nullptr;
    // Set by SetIcon / SetDisabledIcon with the size read from the image's
    // header; the picture itself is decoded on first drawing (DrawContent):
    // the program makes dozens of bars at start and shows few of them.
    bool m_IconPending = false;
    bool m_DisabledIconPending = false;
    CSize m_IconPixels, m_DisabledIconPixels;   // the size asked, in screen pixels
    BOOL m_bFlat = TRUE;
    int m_nAlign = ST_ALIGN_HORIZ;
    CString m_strTooltip;
    BOOL m_bLargeFont = FALSE;
    BOOL m_bCheckMode = FALSE;
    int m_nCheck = BST_UNCHECKED;
};

// The program's bold button font (shared; never delete it).
CFont* GetLargeButtonFont();
