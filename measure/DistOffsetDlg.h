// The distance offset dialog of the measuring bar's distance offset mode:
// after each measurement the surveyor says how far the wanted point lies
// beyond or before the prism along the sight, to its right or left, and
// above or below it. The boxes hold magnitudes; the direction buttons alone
// give the signs, applied at OK. The offsets, their directions and the
// reference (seen from the instrument or from the target) carry over to the
// next point through the instrument driver.
//
//     CDistOffsetDlg dialog(parent);
//     if (dialog.DoModal() == IDOK)
//         apply(dialog.GetAlong(), dialog.GetAcross(), dialog.GetVertical());
#pragma once

#include "KWDialog.h"

#include <memory>

class CBtn;
class CEditEx;

class CDistOffsetDlg : public CKWDialog {
public:
    enum : UINT { IDD = 714, IDD_LANDSCAPE = 3861 };
    enum : int {
        IDC_ALONG = 763,
        IDC_ACROSS = 1833,
        IDC_VERTICAL = 781,
        IDC_FROM_INSTRUMENT = 3856,
        IDC_FROM_TARGET = 3857,
        IDC_DIR_ACROSS = 1838,
        IDC_DIR_ALONG = 2596,
        IDC_DIR_VERTICAL = 2597,
        IDC_RESET_ALONG = 3858,
        IDC_RESET_ACROSS = 3859,
        IDC_RESET_VERTICAL = 3860,
    };
    enum : UINT { IDS_TITLE = 20962, IDS_OK = 20963 };
    // Index of each offset in the arrays below.
    enum : int { kAlong = 0, kAcross = 1, kVertical = 2 };

    explicit CDistOffsetDlg(CWnd* parent = nullptr);
    ~CDistOffsetDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The signed offsets after OK (project length unit). Kept apart from
    // the magnitudes, which the boxes still set while the window closes.
    double GetAlong() const { return m_Signed[kAlong]; }
    double GetAcross() const { return m_Signed[kAcross]; }
    double GetVertical() const { return m_Signed[kVertical]; }
    // While the dialog runs: the direction flags and the reference.
    int IsPositive(int which) const { return m_Positive[which]; }
    int GetReference() const { return m_Reference; }

    // The signed offsets from the magnitudes: an offset is negated when its
    // direction is not the positive one; seen from the target (reference
    // 0) the along-line and across offsets turn round once more, the
    // vertical does not.
    static void SignOffsets(const double magnitude[3], const int positive[3], int reference, double out[3]);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateDisplay();
    void ReadField(int which);
    void ParseField(int which);
    void SelectField(int which);

    std::unique_ptr<CEditEx> m_Edit[3];
    std::unique_ptr<CBtn> m_Reference0, m_Reference1;
    std::unique_ptr<CBtn> m_Direction[3];
    std::unique_ptr<CBtn> m_Reset[3];
    int m_Reference = 1;
    int m_Positive[3] = {1, 1, 1};
    double m_Offset[3] = {0.0, 0.0, 0.0};
    double m_Signed[3] = {0.0, 0.0, 0.0};
};
