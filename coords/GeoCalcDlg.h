// The geodetic calculator: converts one point between two coordinate systems
// of the dictionary, either way, each side with its own vertical datum (the
// ellipsoid or a geoid model of the mapping folder). The information buttons
// show a side's system description and, for a point, the grid scale factor
// and convergence there. The four choices (two keys, two vertical datums)
// are the program's settings "GeoCalcHorz1/2" and "GeoCalcVert1/2".
#pragma once

#include "KWDialog.h"
#include "ServiceSlot.h"
#include "WinString.h"

#include <memory>

class CBtn;
class CEditEx;
class CGPSPosition;

// What the calculator asks of the program: its four saved choices.
class CGeoCalcServices {
public:
    CGeoCalcServices() = default;
    CGeoCalcServices(const CGeoCalcServices&) = delete;
    CGeoCalcServices& operator=(const CGeoCalcServices&) = delete;
    virtual ~CGeoCalcServices() = default;

    // Source key, target key (unknown keys replaced by the default system),
    // source and target vertical datums.
    virtual void GetChoices(CString* sourceKey, CString* targetKey, CString* sourceVert, CString* targetVert)
    {
        (void)sourceKey, (void)targetKey, (void)sourceVert, (void)targetVert;
    }
    // Takes the four choices and saves the program settings.
    virtual void SetChoices(LPCTSTR sourceKey, LPCTSTR targetKey, LPCTSTR sourceVert, LPCTSTR targetVert)
    {
        (void)sourceKey, (void)targetKey, (void)sourceVert, (void)targetVert;
    }
};
using GeoCalcServices = ServiceSlot<CGeoCalcServices>;

// Lets the user choose the calculator's two systems and vertical datums; 1
// when accepted (the four strings changed in place).
int ChooseGeoCalcSystems(CWnd* parent, CString& sourceKey, CString& sourceVert, CString& targetKey,
                         CString& targetVert);

class CGeoCalcDlg : public CKWDialog {
public:
    enum : UINT {
        IDD = 64782,
        IDD_LANDSCAPE = 64783,
        IDS_TITLE = 22364,
        IDS_CHOOSE = 22365,
        IDS_TO_TARGET = 22366,
        IDS_TO_SOURCE = 22367,
        IDS_LATITUDE = 22371,
        IDS_LONGITUDE = 22372,
        IDS_INFO = 15034,
    };
    enum : int {
        IDC_TARGET_HEIGHT = 752, IDC_SOURCE_HEIGHT = 744, IDC_SOURCE_FIRST = 772, IDC_SOURCE_SECOND = 746,
        IDC_TARGET_FIRST = 2794, IDC_TARGET_SECOND = 2796,
        IDC_TO_TARGET = 1151, IDC_TO_SOURCE = 1157, IDC_SOURCE_INFO = 1158, IDC_TARGET_INFO = 1159,
        IDC_SOURCE_FIRST_LABEL = 2791, IDC_SOURCE_SECOND_LABEL = 2792, IDC_TARGET_FIRST_LABEL = 2793,
        IDC_TARGET_SECOND_LABEL = 2795, IDC_SOURCE_HEIGHT_LABEL = 3004, IDC_TARGET_HEIGHT_LABEL = 3005,
    };
    static constexpr double kUnset = -99999999.0;

    explicit CGeoCalcDlg(CWnd* parent = nullptr);
    ~CGeoCalcDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Runs the chooser; 1 when the user accepted a choice.
    int ChooseSystems();
    void UpdateDisplay();
    void OnConvertToTarget();
    void OnConvertToSource();
    // The text the information button of a side shows.
    CString SystemInfo(const CString& key, double first, double second);

    // Source values then target values (latitude, longitude, height for a
    // geographic side; northing, easting, elevation for a projected one).
    double m_Source[3] = {kUnset, kUnset, kUnset};
    double m_Target[3] = {kUnset, kUnset, kUnset};
    int m_SourceGeographic = 0;
    int m_TargetGeographic = 0;
    CString m_SourceKey;
    CString m_TargetKey;
    CString m_SourceVert;
    CString m_TargetVert;

private:
    CGPSPosition* Converter();
    void ReadBox(int id);
    void ShowSide(const double* values, int geographic, CString* first, CString* second, CString* height,
                  CString* firstLabel, CString* secondLabel, CString* heightLabel);
    void SetGeographicFlags();
    void ShowSystemInfo(const CString& key, double first, double second);

    std::unique_ptr<CEditEx> m_Edits[6];
    std::unique_ptr<CBtn> m_Buttons[4];
    CString m_SourceFirstText, m_SourceSecondText, m_TargetFirstText, m_TargetSecondText;
    CString m_SourceFirstLabel, m_SourceSecondLabel, m_TargetFirstLabel, m_TargetSecondLabel;
    CString m_SourceHeightLabel, m_TargetHeightLabel;
    CString m_SourceHeightText, m_TargetHeightText;
    std::unique_ptr<CGPSPosition> m_OwnConverter;
};
