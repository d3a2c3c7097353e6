// The alignment editor in its least form: the horizontal elements of one
// alignment of the project in a list (reached from the road list). A tap on
// a straight opens the line editor on it; when the line editor is left the
// following elements are re-attached to the end of the one before, turned
// by the edited element's direction change, an element left without length
// is removed, the map is redrawn and the alignment's LandXML file written.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "LineEditor.h"

#include <memory>
#include <vector>

class AlignmentVL;
class CComboBox;
class CoordGeomType;
class LXDocVL;

class CAlignEditor : public CKWDialog, public CLineEditorParent {
    DECLARE_DYNAMIC(CAlignEditor)
public:
    enum : UINT { IDD = 64890, IDC_ALIGNMENT = 2779, IDC_GRID = 1150 };

    CAlignEditor();
    ~CAlignEditor() override;

    // The alignments offered (those of the document) and the one shown.
    void SetAlignments(LXDocVL* document, AlignmentVL* current);
    void SelectAlignment(AlignmentVL* alignment);
    AlignmentVL* GetAlignment() const { return m_pAlignment; }
    // The element of a list row (null outside the rows).
    CoordGeomType* GetElement(int row) const;
    // A tap on a row: a straight opens the line editor.
    void OnRowClick(int row);
    CLineEditor* GetLineEditor() const { return m_pLineEditor.get(); }
    CGridCtrl& GetGrid() { return m_Grid; }

    // CLineEditorParent
    void OnLineEdited(LineVL* line, double directionChange, int changed) override;
    CKWDialog* GetDialog() override { return this; }

    // The project closes: its alignments are about to be freed.
    void ForgetProject();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnCancel() override;

private:
    void Fill();
    void FillAlignments();
    void Redraw();

    CGridCtrl m_Grid;
    std::unique_ptr<CComboBox> m_pCombo;
    LXDocVL* m_pDocument = nullptr;
    AlignmentVL* m_pAlignment = nullptr;
    std::vector<AlignmentVL*> m_Alignments;
    std::unique_ptr<CLineEditor> m_pLineEditor;
};

// The road list's editor of the run (made on first use).
CAlignEditor* GetAlignEditor();
// The project closes: the editor (when made) lets go of its alignments.
void ForgetAlignEditorProject();
// The frame goes: the editor (and its line editor) with it.
void DestroyAlignEditor();
