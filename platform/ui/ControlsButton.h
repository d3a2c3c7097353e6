// Buttons and static controls.
//
// CButton covers push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons; the type is the BS_TYPEMASK part of the style. A click
// (mouse or space key) sends BN_CLICKED to the parent; automatic check boxes
// toggle and automatic radio buttons check themselves (and clear the other
// radio buttons of their group, which runs from a WS_GROUP control to the
// next) before it is sent. BS_NOTIFY adds BN_SETFOCUS / BN_KILLFOCUS and,
// with radio and owner-drawn buttons, BN_DOUBLECLICKED.
//
// An owner-drawn button (BS_OWNERDRAW) paints through WM_DRAWITEM to its
// parent, which reflects it to the button's DrawItem; derived buttons
// override DrawItem.
//
// CStatic shows text (SS_LEFT / SS_CENTER / SS_RIGHT, SS_LEFTNOWORDWRAP,
// SS_CENTERIMAGE centres a line vertically, SS_ENDELLIPSIS, "&" marks the
// next character unless SS_NOPREFIX), an image (SS_BITMAP, SS_ICON), a
// filled or framed rectangle or an etched line. Without SS_NOTIFY a static
// takes no mouse input: taps reach the window below it (its parent). With
// SS_NOTIFY it sends STN_CLICKED and STN_DBLCLK. Its colours come from the
// parent's OnCtlColor (CTLCOLOR_STATIC).
#pragma once

#include "Wnd.h"

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton();
    ~CButton() override;

    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int nCheck);
    // The check state plus BST_PUSHED while the button is held down and
    // BST_FOCUS while it has the focus.
    UINT GetState() const;
    // Shows the button pushed (TRUE) or released; sends nothing.
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    // Images shown instead of the text (BS_BITMAP / BS_ICON); return the
    // previous image. The handles stay owned by the caller.
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    // Presses the button as a click would (nothing when disabled).
    void Click();

    // Owner-drawn buttons: paints the button into lpDrawItemStruct->hDC.
    // The base draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic();
    ~CStatic() override;

    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);

    // The picture of an SS_BITMAP / SS_ICON static; return the previous one.
    // The handles stay owned by the caller.
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};
