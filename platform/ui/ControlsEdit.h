// Edit controls: single-line (ES_AUTOHSCROLL), multi-line (ES_MULTILINE),
// read-only (ES_READONLY), password (ES_PASSWORD), digits only (ES_NUMBER),
// upper or lower case (ES_UPPERCASE / ES_LOWERCASE), aligned (ES_CENTER,
// ES_RIGHT).
//
// Notifications to the parent (WM_COMMAND): EN_SETFOCUS, EN_KILLFOCUS
// (0x200), EN_UPDATE and EN_CHANGE after every change of the text, typed or
// set (a multi-line edit sends none for SetWindowText, as on Windows), and
// EN_MAXTEXT when typing would pass the limit. The limit (LimitText) holds
// back typing only; text set by the program is taken whole.
//
// Character positions count a line break of a multi-line edit as the two
// characters "\r\n", which is also how its window text returns line breaks.
#pragma once

#include "Wnd.h"

// Edit messages beyond those of Wnd.h.
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_GETMARGINS = 0x00D4;
inline constexpr UINT EM_POSFROMCHAR = 0x00D6;
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;
// The cue banner of a single-line edit: wParam TRUE shows it while the edit
// has the focus too, lParam the text; EM_GETCUEBANNER copies it into the
// buffer wParam of lParam characters.
inline constexpr UINT EM_SETCUEBANNER = 0x1501;
inline constexpr UINT EM_GETCUEBANNER = 0x1502;
// EM_SETMARGINS: which margins.
inline constexpr UINT EC_LEFTMARGIN = 0x0001;
inline constexpr UINT EC_RIGHTMARGIN = 0x0002;
inline constexpr UINT EC_USEFONTINFO = 0xFFFF;

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();
    ~CEdit() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Selection from nStartChar up to nEndChar (the caret goes to
    // nEndChar). (0, -1) selects everything; a start of -1 removes the
    // selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL Undo();
    BOOL CanUndo() const;
    void EmptyUndoBuffer();

    // Maximum number of characters the user may type; 0 sets the largest.
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetPasswordChar(TCHAR ch);
    TCHAR GetPasswordChar() const;
    // The grey hint an empty single-line edit shows of what it takes
    // (hidden while it has the focus unless fDrawWhenFocused); FALSE for a
    // multi-line edit, which has none.
    BOOL SetCueBanner(LPCWSTR lpszText, BOOL fDrawWhenFocused = FALSE);
    BOOL GetCueBanner(LPWSTR lpszText, int cchText) const;
    CString GetCueBanner() const;
    static constexpr int kCueBannerLimit = 255;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);

    // Lines (multi-line edits; a single-line edit has one).
    int GetLineCount() const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int LineFromChar(int nIndex = -1) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    int GetFirstVisibleLine() const;
    void LineScroll(int nLines, int nChars = 0);
    void ScrollCaret() { SendMessage(EM_SCROLLCARET); }
    void SetMargins(UINT nLeft, UINT nRight);
    void GetRect(LPRECT lpRect) const;
};
