// The item kinds of the option tree (OptionTree.h): a read-only text, a
// check box, a drop-down list and an edit field. Each shows its value in the
// value column of its row; when activated (a tap on the value, Enter or Tab)
// it edits the value in place with a child control placed exactly over the
// value area, and commits (OTN_ITEMCOMMITTED) when editing ends.
//
//     auto* edit = new COptionTreeItemEdit;
//     tree.InsertItem(edit, group, L"Height");
//     edit->CreateEditItem(OTI_EDIT_NUMBER, 0, 8);
//     edit->SetEditDouble(1.5, 3);
//     ... on OTN_ITEMCOMMITTED or when the dialog closes:
//     double h = edit->GetEditDouble();
//
// The create operations fail (0) for an item that is not in a tree yet.
#pragma once

#include "ControlsList.h"
#include "EditEx.h"
#include "OptionTree.h"

// Options of the check box (CreateCheckBoxItem).
enum : DWORD {
    OTI_CHECK_SHOWBOX = 0x400,        // draw the check box
    OTI_CHECK_SHOWTEXT = 0x40000,     // draw "Checked" / "UnChecked" beside it
};

// Options of the edit (CreateEditItem).
enum : DWORD {
    OTI_EDIT_READONLY = 0x100,
    OTI_EDIT_NUMBER = 0x200,          // digits only
    OTI_EDIT_PASSWORD = 0x400,        // hidden text, drawn as one "*" per character
    OTI_EDIT_NOSPACE = 0x800,         // the space key is ignored
    OTI_EDIT_MULTILINE = 0x40000,     // several lines; the row becomes 75s high
};

// ---- Static text ------------------------------------------------------------------
class COptionTreeItemStatic : public COptionTreeItem {
public:
    COptionTreeItemStatic();
    ~COptionTreeItemStatic() override;

    // 0 when the item is not in a tree; else keeps the options, 1.
    BOOL CreateStaticItem(DWORD dwOptions);
    void SetStaticText(LPCTSTR text) { m_strStaticText = text ? text : L""; }
    CString GetStaticText() const { return m_strStaticText; }
    DWORD GetOptions() const { return m_dwOptions; }

    void DrawAttribute(CDC* pDC, const RECT& rcRect) override;

    // Draws the text centred on a push-button face.
    BOOL m_bButtonLook = FALSE;

private:
    CString m_strStaticText;
    DWORD m_dwOptions = 0;
};

// ---- The check button: the window a check-box item edits with ------------------------
class COptionTreeCheckButton : public CWnd {
public:
    COptionTreeCheckButton();
    ~COptionTreeCheckButton() override;

    void SetCheckOptionsOwner(COptionTree* tree) { m_otCheckOption = tree; }
    void SetCheckOptions(DWORD options) { m_dwCheckOptions = options; }
    DWORD GetCheckOptions() const { return m_dwCheckOptions; }
    BOOL GetCheck() const { return m_bCheck; }
    void SetCheck(BOOL bCheck) { m_bCheck = bCheck ? 1 : 0; }
    // The tappable rectangle as last painted (client coordinates).
    CRect GetCheckRect() const { return m_rcCheck; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    CString m_strUnChecked;
    CString m_strChecked;
    BOOL m_bCheck = 0;

protected:
    // Flips the check as a tap does.
    void ToggleCheck();
    // A tap toggled the check; the item commits.
    virtual void OnCheckToggled() {}
    COptionTree* CheckOwner() const { return m_otCheckOption; }

private:
    CRect m_rcCheck;
    COptionTree* m_otCheckOption = nullptr;
    DWORD m_dwCheckOptions = 0;
};

// ---- Check box ----------------------------------------------------------------------
class COptionTreeItemCheckBox : public COptionTreeCheckButton, public COptionTreeItem {
public:
    COptionTreeItemCheckBox();
    ~COptionTreeItemCheckBox() override;

    // 0 when the item is not in a tree or its button exists already; else
    // creates the (hidden) button over the value area.
    BOOL CreateCheckBoxItem(BOOL bChecked, DWORD dwOptions);
    using COptionTreeCheckButton::GetCheck;
    using COptionTreeCheckButton::SetCheck;
    BOOL IsActive() const { return m_bFocus; }

    void DrawAttribute(CDC* pDC, const RECT& rcRect) override;
    void OnActivate() override;
    void OnMove() override;
    void OnRefresh() override;
    void OnCommit() override;
    void OnDeleteItem() override;

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    // One tap on the row's value flips the check, as on the shown button.
    void OnValueTapped() override;

protected:
    void OnCheckToggled() override;

private:
    void PlaceControl();
    BOOL m_bFocus = FALSE;
};

// ---- Drop-down list -----------------------------------------------------------------
class COptionTreeItemComboBox : public CComboBox, public COptionTreeItem {
public:
    COptionTreeItemComboBox();
    ~COptionTreeItemComboBox() override;

    // 0 when the item is not in a tree; else (re)creates the hidden
    // drop-down list over the value area made taller by the drop height.
    BOOL CreateComboItem(DWORD dwAddStyle);
    // exact: the first entry whose data equals value (selection unchanged
    // when none does). Otherwise the entry whose data is nearest (the first
    // on a tie; nothing selected for an empty list). Returns the selection.
    int SelectByData(long value, BOOL exact = TRUE);
    long GetDropDownHeight() const { return m_lDropDownHeight; }
    void SetDropDownHeight(long height) { m_lDropDownHeight = height; }
    BOOL IsActive() const { return m_bFocus; }

    void DrawAttribute(CDC* pDC, const RECT& rcRect) override;
    void OnActivate() override;
    void OnMove() override;
    void OnRefresh() override;
    void OnCommit() override;
    void OnDeleteItem() override;
    void OnDeSelect() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void PlaceControl();
    CString SelectedText() const;
    BOOL m_bFocus = FALSE;
    long m_lDropDownHeight = 0;
};

// ---- Edit field ---------------------------------------------------------------------
class COptionTreeItemEdit : public CEditEx, public COptionTreeItem {
public:
    COptionTreeItemEdit();
    ~COptionTreeItemEdit() override;

    // 0 when the item is not in a tree; else (re)creates the hidden edit
    // over the value area with the options (OTI_EDIT_*), extra style bits
    // and a text limit (when above 0).
    BOOL CreateEditItem(DWORD dwOptions, DWORD dwAddStyle, int nLimit);
    DWORD GetOptions() const { return m_dwOptions; }
    BOOL IsActive() const { return m_bFocus; }

    // The text; numbers read as "%lf" / "%d" in the C locale (0 when the
    // text does not begin with one or there is no control).
    CString GetEditText() const;
    double GetEditDouble() const;
    long GetEditLong() const;
    // The same into value; FALSE (value unchanged) without a control.
    BOOL ReadEditDouble(double& value) const;
    BOOL ReadEditLong(long& value) const;
    // Writers (nothing without a control): "%.*f", "%d", and "%.0ld" so
    // that 0 leaves the field empty.
    void SetEditDouble(double value, int decimals);
    void SetEditLong(long value);
    void SetEditLongBlankZero(long value);

    // Read-only for the item and its control.
    void SetReadOnly(BOOL bReadOnly = TRUE) override;
    using COptionTreeItem::IsReadOnly;

    void DrawAttribute(CDC* pDC, const RECT& rcRect) override;
    void OnActivate() override;
    void OnMove() override;
    void OnRefresh() override;
    void OnCommit() override;
    void OnDeleteItem() override;
    void OnDeSelect() override;

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    UINT OnGetDlgCode() override;

private:
    void PlaceControl();
    BOOL KeepsEnter() const;
    // Hands a key on to the tree's list window.
    void PassToList(UINT nChar);

    BOOL m_bFocus = FALSE;
    DWORD m_dwOptions = 0;
    BOOL m_bNoSpace = FALSE;
};
