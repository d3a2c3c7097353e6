// The station equation editor (modal): the internal station or the back
// station (each updates the other), the ahead station and a description of
// one equation. Each station field is checked when it loses the focus; OK
// is accepted only while all three are valid and no other equation lies at
// the internal station. The caller writes the
// equation from the editor's texts (StoreTo) after OK.
#pragma once

#include "EditEx.h"
#include "KWDialog.h"

class AlignmentVL;
class StaEquation;

class CStaEqEditor : public CKWDialog {
    DECLARE_DYNAMIC(CStaEqEditor)
public:
    enum : UINT { IDD = 3437, IDD_LANDSCAPE = 65013 };
    enum : UINT { IDC_INTERNAL = 744, IDC_BACK = 747, IDC_AHEAD = 772, IDC_DESC = 746, IDC_MESSAGE = 821 };
    enum : int { FIELD_INTERNAL = 0, FIELD_BACK = 1, FIELD_AHEAD = 2 };

    CStaEqEditor();
    ~CStaEqEditor() override;

    // With an equation: its values; without: a new one at the proposed
    // internal station.
    void Init(AlignmentVL* alignment, StaEquation* equation, double proposedInternal);
    // Writes the texts into the equation; 0 without one.
    int StoreTo(StaEquation* equation);
    // The checks of the three station fields (one flag set for the field
    // just changed; none: rewrite the valid ones). 1 when all are valid.
    int CheckFields(int internalChanged, int backChanged, int aheadChanged);
    // A field lost the focus: its text is read and checked when it changed.
    void OnFieldLeft(UINT id);

    double GetInternal() const { return m_Internal; }
    double GetAhead() const { return m_Ahead; }
    CString GetText(UINT id) const;
    void SetText(UINT id, const CString& text);
    CString GetMessage() const { return m_Message; }
    int IsValid(int field) const { return m_Valid[field]; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    // Checks one station text; false with the field's message.
    bool CheckText(const CString& text, int field);
    // Another equation of the alignment lies at the internal station.
    bool IsOtherEquationAt(double internal) const;
    void RewriteInternal();
    void ReadControls();
    void WriteControls();
    CString& TextOf(UINT id);

    double m_Internal = 0.0;
    double m_Ahead = 0.0;
    int m_Valid[3] = {1, 1, 1};
    int m_New = 1;
    AlignmentVL* m_pAlignment = nullptr;
    StaEquation* m_pEquation = nullptr;
    CString m_InternalText, m_BackText, m_AheadText, m_DescText;
    CString m_Message;
    CEditEx m_Edits[4];
};
