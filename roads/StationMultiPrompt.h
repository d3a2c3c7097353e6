// The station location prompt: a typed station that station equations make
// occur at several places of an alignment is shown with its candidate
// places (internal stations) in a list; the stretch of the alignment the
// selected one lies in (between which equations, or the start or end of
// the alignment) is described under it. Run modally by the alignment's
// station conversion; after OK GetChosenDistance gives the place chosen.
#pragma once

#include "ComboEx.h"
#include "KWDialog.h"

#include <vector>

class AlignmentVL;

class CStationMultiPrompt : public CKWDialog {
    DECLARE_DYNAMIC(CStationMultiPrompt)
public:
    enum : UINT { IDD = 3438, IDD_LANDSCAPE = 65014 };
    enum : UINT { IDC_LIST = 2779, IDC_QUESTION = 821, IDC_FIRST_LINE = 825, IDC_FIRST_DETAIL = 3263,
                  IDC_SECOND_LINE = 3276, IDC_SECOND_DETAIL = 3301 };

    CStationMultiPrompt();
    ~CStationMultiPrompt() override;

    void SetCandidates(double station, const std::vector<double>& candidates, AlignmentVL* alignment);
    // The candidate at the selected index, 0.0 when the index is outside.
    double GetChosenDistance() const;
    // Selects a candidate and describes it.
    void Select(int index);
    int GetSelected() const { return m_Selected; }
    // The four description texts (first line, its detail, second line, its
    // detail) of the selected candidate.
    const CString& GetDescription(int part) const { return m_Lines[part]; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void Describe();

    double m_Station = 0.0;
    std::vector<double> m_Candidates;
    AlignmentVL* m_pAlignment = nullptr;
    int m_Selected = 0;
    CString m_Lines[4];
    CComboEx m_List;
};
