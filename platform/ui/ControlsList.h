// Combo boxes and list boxes: lists of texts, each with 32-bit item data.
//
// CComboBox: CBS_DROPDOWNLIST (pick only), CBS_DROPDOWN (editable) or
// CBS_SIMPLE; CBS_SORT keeps AddString's entries sorted (letter case
// ignored). Notifications: CBN_SELCHANGE when the user changes the selection
// (never for SetCurSel), CBN_DROPDOWN before the list opens, CBN_CLOSEUP (8)
// after it closed, CBN_SELENDOK after a pick, CBN_EDITCHANGE / CBN_EDITUPDATE
// for typing, CBN_SETFOCUS / CBN_KILLFOCUS. A combo box is as high as one
// line of its font: a taller rectangle given to it (as templates and
// MoveWindow do on Windows, where the height includes the list) is cut to
// that.
//
// CListBox: single selection, or LBS_MULTIPLESEL / LBS_EXTENDEDSEL;
// LBS_SORT sorts AddString's entries; LBS_NOSEL shows without selecting.
// With LBS_NOTIFY it sends LBN_SELCHANGE when the user changes the selection
// and LBN_DBLCLK on a double tap; LBN_SETFOCUS / LBN_KILLFOCUS always.
//
// Index arguments out of range give CB_ERR / LB_ERR (-1), as on Windows.
#pragma once

#include "Wnd.h"

inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_GETTOPINDEX = 0x015B;
inline constexpr UINT CB_SETTOPINDEX = 0x015C;
inline constexpr UINT LB_SELITEMRANGE = 0x019B;
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox();
    ~CComboBox() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Entries. AddString returns the new entry's index (sorted place with
    // CBS_SORT); InsertString puts it at nIndex (-1: at the end).
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    // The number of entries left, or CB_ERR.
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;

    // Selection: CB_ERR when nothing is selected; SetCurSel(-1) clears it.
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    // Case-insensitive search from the entry after nStartAfter (-1: from the
    // first), wrapping round: prefix (FindString) or whole text.
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    // Selects the first entry found by prefix; CB_ERR (selection kept) when
    // none is.
    int SelectString(int nStartAfter, LPCTSTR lpszString);

    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }

    // The drop-down list.
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    // The control and its opened list, in screen coordinates.
    void GetDroppedControlRect(LPRECT lprect) const;
    int GetDroppedWidth() const;
    int SetDroppedWidth(UINT nWidth);
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);

    // The edit field of editable combo boxes.
    BOOL LimitText(int nMaxChars);
    DWORD GetEditSel() const;
    BOOL SetEditSel(int nStartChar, int nEndChar);
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox();
    ~CListBox() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;

    // Single-selection list boxes.
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    // Multiple-selection list boxes; nIndex -1 applies to every entry.
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, int* rgIndex) const;
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);

    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);

    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }

    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    // The entry at a client point; bOutside is TRUE when the point lies
    // below the last entry or outside the client area.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
};
