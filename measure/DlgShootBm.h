// The benchmark dialog: the occupied station's elevation from one shot to a
// point of known elevation, a project point or a typed elevation. It shows
// the resulting station elevation beside the current one; confirmed, the
// station point takes it and the raw file gets the heights, the remote
// elevation observation and the updated station point. The benchmark
// point, the instrument height and the shot are the caller's: edits of the
// heights are written back so that a second run (after a map pick) keeps
// them.
#pragma once

#include "KWDialog.h"
#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"

#include <memory>

class CBtn;
class CEditEx;

class CDlgShootBm : public CKWDialog {
public:
    enum : UINT { IDD = 199 };
    enum : int {
        IDC_POINT = 765,
        IDC_ELEVATION = 783,
        IDC_TARGET_HEIGHT = 838,
        IDC_INSTRUMENT_HEIGHT = 861,
        IDC_STATION_ELEVATION = 1839,
        IDC_CURRENT_ELEVATION = 1840,
        IDC_DIFFERENCE = 1841,
        IDC_PICK = 1842,
        IDC_MODE_ELEVATION = 1843,
        IDC_MODE_POINT = 1844,
    };
    enum : UINT { IDS_TITLE = 21678, IDS_OK = 21679, IDS_PICK = 21680, IDS_CONFIRM = 21681 };
    // End code of the pick button: the caller picks the benchmark on the map.
    enum : int { kAnswerPick = 3 };
    enum : int { kModePoint = 0, kModeElevation = 1 };

    explicit CDlgShootBm(CWnd* parent = nullptr);
    ~CDlgShootBm() override;

    // The caller's benchmark point, instrument height and shot (not owned).
    virtual void Prepare(Pnt* benchmark, double* instrumentHeight, Shot* shot);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Arranges the controls for the mode and computes the results.
    void UpdateResults();

    int GetMode() const { return m_Mode; }
    // The station elevation the shot gives (unset when it gives none).
    double GetStationElevation() const { return m_StationElevation; }

protected:
    DECLARE_MESSAGE_MAP()
    void OnModeElevation();
    void OnModePoint();
    void OnPick();
    void OnPointKillFocus();
    void OnElevationKillFocus();
    void OnTargetHeightKillFocus();
    void OnInstrumentHeightKillFocus();

private:
    bool HoldsPoint() const { return m_pBenchmark && m_pBenchmark->m_pPoint; }
    std::unique_ptr<CEditEx> m_Edits[4];
    std::unique_ptr<CBtn> m_PickButton;
    CString m_strStation, m_strCurrent, m_strDifference, m_strInstrumentHeight, m_strTargetHeight, m_strPoint,
        m_strElevation;
    int m_Mode = kModeElevation;
    double m_BenchmarkElevation = 0.0;
    double m_StationElevation = Pnt::kUnset;
    Pnt* m_pBenchmark = nullptr;
    Shot* m_pShot = nullptr;
    double* m_pInstrumentHeight = nullptr;
};
