// The resection bar (frame mode 28): the surveyor names or taps a known
// point, measures it from the measuring bar, and after every shot sees the
// station, its precision and the lines to the points on the map. Accept
// stores the station, writes the observations to the raw file and, with a
// backsight marked, sets the station up through the traverse controller.
#pragma once

#include "Btn.h"
#include "EditEx.h"
#include "KWToolbar.h"
#include "Object.h"
#include "Resection.h"

#include <memory>

class CgPoint;
class CResectionDlg;
class CStaticEx;

class CResectionToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CResectionToolbar)
public:
    enum : UINT { IDD = 2975 };
    enum : UINT {
        IDC_ACCEPT = 2837,
        IDC_LIST = 2815,
        IDC_CLOSE = 2691,
        IDC_HEIGHT_BUTTON = 3854,
        IDC_POINT_ID = 2654,
        IDC_HEIGHT = 2657,
        IDC_STATUS = 2799,
        IDC_POINT_LABEL = 939,
        IDC_HEIGHT_LABEL = 2981,
    };
    enum : int { kPickCode = 2382, kMapPickMode = 2, kFrameMode = 28 };
    static constexpr COLORREF kSolvedColour = 0x8000;
    static constexpr COLORREF kFailedColour = 0xFF;
    static constexpr char kSketch[] = "resection";

    CResectionToolbar();
    ~CResectionToolbar() override;

    // Each showing starts a new resection; the instrument height stays.
    void OnShow();
    int HasTargetPoint() const { return m_pTarget ? 1 : 0; }
    // A finished shot of the measuring bar to the target point.
    void AddObservation(Shot shot);
    void Draw(int clearOnly);

    // Map picks: (2382, point).
    int Notify(int code, void* thing, void* extra, int kind) override;

    // The bar's commands, also reached by its buttons.
    void OnAccept();
    void OnList();
    void OnClose();
    void OnMeasureHeight();

    CResection& GetResection() { return m_Resection; }
    CResectionDlg* GetListDialog() const { return m_pListDlg.get(); }
    CgPoint* GetTargetPoint() const { return m_pTarget; }
    CString GetStatusText() const { return m_StatusText; }
    COLORREF GetStatusColour() const { return m_StatusColour; }
    int IsHeightMeasurable() const { return m_HeightMeasurable; }

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void SetupControls();
    void Recompute();
    void WriteControls();
    void OnPointIdFocus();
    void OnPointIdChanged();
    void OnHeightChanged();
    void TakePointId(const CString& id);
    // Stores the station and writes the raw block; 1 when stored.
    int StoreStation();
    void MarkAssistantDone();

    CResection m_Resection;
    std::unique_ptr<CResectionDlg> m_pListDlg;
    std::unique_ptr<CStaticEx> m_Status;
    CBtn m_Accept, m_List, m_Close, m_HeightButton;
    CEditEx m_PointEdit, m_HeightEdit;
    CString m_PointText, m_HeightText, m_StatusText;
    COLORREF m_StatusColour = kFailedColour;
    CgPoint* m_pTarget = nullptr;
    int m_HeightMeasurable = 0;
    int m_ControlsReady = 0;
    int m_WritingControls = 0;
    // The id of the station stored by this resection's accept while its
    // setup still waits for the backsight summary: a second accept goes
    // straight to the setup without storing it again.
    CString m_StoredStationId;
};
