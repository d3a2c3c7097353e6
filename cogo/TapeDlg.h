// Tape layout: the surveyor names two stored points A and B and a third point
// C; the dialog shows the tape distances A-B, A-C and B-C and draws the
// three points joined by tape lines on the map, so that C can be found on
// the ground by swinging the two distances from A and B. Nothing is stored.
//
// The traverse controller keeps the one dialog for its life. The dialog keeps
// the typed ids, never the point objects: a point may be deleted or another
// project opened while it is hidden, so every computation looks the ids up
// again.
#pragma once

#include "KWDialog.h"

#include <memory>

class CEditEx;
class CgPoint;

class CTapeDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 2981, IDD_LANDSCAPE = 2982 };
    enum : int {
        IDC_C_ID = 772, IDC_B_ID = 752, IDC_A_ID = 2993, IDC_AC = 2994, IDC_BC = 2995, IDC_AB = 975,
    };
    enum : UINT { IDS_TITLE = 15097, IDS_AB = 15098, IDS_MAP = 15052 };
    enum : UINT { kResumeMenuCommand = 2589 };
    static constexpr const char* kSketch = "tapestaking";

    explicit CTapeDlg(CWnd* parent = nullptr);
    ~CTapeDlg() override;

    // Shows the dialog without a modal loop and recomputes.
    int Show();
    // Looks the three ids up and writes the distances; draws the sketch.
    void Recompute();
    // The sketch in the map's "tapestaking" sub-segment (clearOnly: removed).
    void DrawSketch(int clearOnly);

    CString GetAbText() const { return m_strAB; }
    CString GetAcText() const { return m_strAC; }
    CString GetBcText() const { return m_strBC; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The stored point of an id, or null (report: the not-found message).
    static CgPoint* Resolve(const CString& id, int report);
    void ReadIds();

    std::unique_ptr<CEditEx> m_C, m_B, m_A;
    CString m_strAC, m_strBC, m_strAB;
    CString m_strA, m_strB, m_strC;
};
