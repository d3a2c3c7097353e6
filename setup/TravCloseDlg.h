// The traverse closure dialog: the length and leg count of the measured
// traverse, its misclosures against the known closing data (linear with its
// direction, northing and easting, angular, elevation) with the precision
// ratios, and the three adjustments: horizontal (the coordinate misclosure
// in proportion to the cumulative leg length), angles (the angular
// misclosure equally over the angles, legs recomputed) and elevations (in
// proportion to the cumulative leg length). An adjustment writes the
// closure summary and one adjusted-point record per point to the raw file
// and has the file reprocessed, so the stored points take the adjusted
// coordinates.
#pragma once

#include "KWDialog.h"
#include "TravDefineDlg.h"

#include <memory>
#include <vector>

class TscStat;

class CTravCloseDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 712, IDD_LANDSCAPE = 7120 };
    enum : int {
        IDC_LENGTH = 1715,
        IDC_LEGS = 872,
        IDC_LINEAR = 2022,
        IDC_NORTH_EAST = 864,
        IDC_ANGULAR = 854,
        IDC_PRECISION = 909,
        IDC_ELEVATION = 1825,
        IDC_VERTICAL_PRECISION = 911,
        IDC_ADJUST_COMPASS = 1996,
        IDC_ADJUST_ANGLES = 1997,
        IDC_ADJUST_ELEVATIONS = 1998,
    };
    enum : UINT {
        IDS_TITLE = 25852,
        IDS_BUTTON_COMPASS = 25854,
        IDS_BUTTON_ELEVATIONS = 25856,
        IDS_BUTTON_ANGLES = 25858,
        IDS_NO_CLOSURE = 25860,
        IDS_NORTH_EAST = 25863,
        IDS_NO_STATION = 25864,
        IDS_NO_MISCLOSURE = 25865,
        IDS_REPORT_LENGTH = 25870,
        IDS_REPORT_LEGS = 25871,
        IDS_REPORT_CLOSING_POINT = 25872,
        IDS_REPORT_CLOSING_AZIMUTH = 25873,
        IDS_REPORT_CLOSING_STATION = 25874,
        IDS_REPORT_LINEAR = 25875,
        IDS_REPORT_ANGULAR = 25876,
        IDS_REPORT_PRECISION = 25877,
        IDS_REPORT_ELEVATION = 25878,
        IDS_REPORT_VERTICAL_PRECISION = 25879,
        IDS_ADJUST_TITLE = 25880,
        IDS_ASK_COMPASS = 25881,
        IDS_DONE_COMPASS = 25882,
        IDS_ASK_ANGLES = 25884,
        IDS_DONE_ANGLES = 25885,
        IDS_ASK_ELEVATIONS = 25887,
        IDS_DONE_ELEVATIONS = 25888,
        IDS_NO_LENGTH = 25889,
    };
    // An angular misclosure below 0.75 seconds counts as none.
    static constexpr double kAngularFloor = 0.00020833333333333335;

    explicit CTravCloseDlg(CWnd* parent = nullptr);
    ~CTravCloseDlg() override;

    void SetTraverseList(CTravList* list) { m_pTravList = list; }

    // Recomputes the closing entries, the length, the leg count and every
    // misclosure, and shows them.
    void ComputeClosure();
    // The closure summary as comment records of the raw file.
    void WriteClosureReport();

    // The rules' passes over the list: the adjusted points in list order.
    // The horizontal pass leaves the list as it is; the angle and elevation
    // passes change the entries in place.
    std::vector<Pnt> CompassPass() const;
    std::vector<Pnt> AnglePass();
    std::vector<Pnt> ElevationPass();

    // The results as computed (the texts are what the controls show).
    double GetLength() const { return m_Length; }
    int GetLegCount() const { return m_LegCount; }
    double GetAngularMisclosure() const { return m_AngularMisclosure; }
    CString GetText(int id) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;

    void AdjustCompass();
    void AdjustAngles();
    void AdjustElevations();

protected:
    DECLARE_MESSAGE_MAP()

private:
    struct Rule {
        UINT question;
        UINT done;
    };
    void Adjust(const Rule& rule, std::vector<Pnt> (CTravCloseDlg::*pass)());
    std::vector<Pnt> CompassPassMutable() { return CompassPass(); }
    void ChoosePair();
    TscStat* State();

    CTravList* m_pTravList = nullptr;
    TscStat* m_pState = nullptr;
    int m_ClosureGiven = 0;
    int m_StationGiven = 0;
    const Pnt* m_pKnown = nullptr;
    const Pnt* m_pComputed = nullptr;
    double m_AngularMisclosure = 0.0;
    double m_Length = 0.0;
    int m_LegCount = 0;
    CString m_strLength, m_strLegs, m_strLinear, m_strNorthEast, m_strAngular, m_strPrecision, m_strElevation,
        m_strVerticalPrecision;
    std::unique_ptr<CBtn> m_Compass, m_Elevations, m_Angles;
};
