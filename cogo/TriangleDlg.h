// The triangle solver: the surveyor picks which three parts of a plane
// triangle are given (five cases), types them, and Solve shows the missing
// sides and angles and the area in a text report. A schematic triangle drawn
// in the dialog shows which parts the case needs. Nothing is stored.
//
// The application creates the dialog once and shows it without a modal
// loop; the values and the case survive between uses, and a part computed by
// one solution shows up as an entry in another case.
#pragma once

#include "KWDialog.h"

#include <memory>

class CComboBox;
class CEditEx;

// The pure solution of one triangle: sides a, b, c (opposite vertices A, B,
// C) and angles A, B, C in radians; the unset value marks a part not given.
struct TriangleSolution {
    static constexpr double kUnset = -99999999.0;
    // The constant the solver works with (not the full double value of pi).
    static constexpr double kPi = 3.1415926535898;

    double side[3] = {kUnset, kUnset, kUnset};    // a, b, c
    double angle[3] = {kUnset, kUnset, kUnset};   // A, B, C
    double area = kUnset;
    // Case 4 (two sides and the angle opposite the first): the other
    // triangle, when it exists.
    bool hasSecond = false;
    double side2[3] = {kUnset, kUnset, kUnset};
    double angle2[3] = {kUnset, kUnset, kUnset};
    double area2 = kUnset;

    // Solves by the case (0-4) from the given parts, writing every computed
    // part back. 1 for a valid triangle, else 0 (a given part missing, a case
    // outside 0-4, or no triangle).
    int Solve(int mode);
    // The three angles are numbers and add up to pi within 4.85e-7.
    static bool IsValidTriangle(const double angles[3]);
    // Heron's formula (0 for a degenerate triangle).
    static double Heron(const double sides[3]);
};

class CTriangleDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2699 };
    enum : int {
        IDC_MODE = 2785,
        IDC_LABEL1 = 2755,
        IDC_LABEL2 = 2756,
        IDC_LABEL3 = 2786,
        IDC_FIELD1 = 2751,
        IDC_FIELD2 = 2752,
        IDC_FIELD3 = 746,
    };
    enum : UINT {
        IDS_TITLE = 26183,
        IDS_SOLVE = 26184,
        IDS_MODE0 = 26186,            // 26186-26190: the five cases
        IDS_VERTEX_A = 26191,         // 26191-26193: A, B, C at the vertices
        IDS_SIDE_A = 26194,           // 26194-26196: a, b, c at the sides
        IDS_LABEL_SIDE_A = 26197,
        IDS_LABEL_SIDE_B = 26198,
        IDS_LABEL_SIDE_C = 26199,
        IDS_LABEL_ANGLE_A = 26200,
        IDS_LABEL_ANGLE_B = 26202,
        IDS_LABEL_ANGLE_C = 26207,
        IDS_FIRST_SOLUTION = 26212,
        IDS_REPORT_A = 26213,         // side a; b 26215, c 26217, angles 26219-26223
        IDS_REPORT_AREA = 26225,
        IDS_SECOND_SOLUTION = 26226,
        IDS_NO_TRIANGLE = 26240,
    };
    enum : UINT { kResumeMenuCommand = 2589 };

    explicit CTriangleDlg(CWnd* parent = nullptr);
    ~CTriangleDlg() override;

    int GetMode() const { return m_nMode; }
    // Side (0-2: a, b, c; project length unit) and angle (0-2: A, B, C;
    // radians) values; the unset value when not known.
    double GetSide(int i) const { return m_Tri.side[i]; }
    double GetAngle(int i) const { return m_Tri.angle[i]; }
    double GetArea() const { return m_Tri.area; }
    const TriangleSolution& GetSolution() const { return m_Tri; }
    // The report of the last valid solution.
    CString GetReport() const { return m_strReport; }
    // Solves with the current values: 1 for a valid triangle (and its report).
    int Solve();
    // Builds the report text of the current solution.
    CString BuildReport() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Which part a field carries in the current mode: 0-2 side a-c, 3-5
    // angle A-C.
    int PartOfField(int field) const;
    void RefreshFields();
    void OnModeChange();
    void OnFieldEntered(int field);
    CString FormatPart(int part) const;
    void LayoutControls();

    int m_nMode = 0;
    TriangleSolution m_Tri;
    CString m_strField[3];
    CString m_strLabel[3];
    CString m_strReport;
    std::unique_ptr<CComboBox> m_Mode;
    std::unique_ptr<CEditEx> m_Field[3];
};
