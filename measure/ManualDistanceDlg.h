// The manual distance dialog: one distance for a shot whose angles the
// instrument measured, typed by the surveyor or taken from a handheld laser
// rangefinder connected as the instrument. While a connected rangefinder
// is waited for, its first reading ends the dialog as OK with that
// distance; typing stays possible until then. The measuring bar's manual
// distance mode runs it; with kind 0 the distance is horizontal.
//
//     CManualDistanceDlg dialog(parent);
//     if (dialog.DoModal() == IDOK)
//         use(dialog.GetDistance(), dialog.GetDistanceKind());
#pragma once

#include "KWDialog.h"

#include <memory>

class CEditEx;

class CManualDistanceDlg : public CKWDialog {
public:
    enum : UINT { IDD = 1948, IDD_LANDSCAPE = 19480 };
    enum : int { IDC_DISTANCE = 1238, IDC_SLOPE = 1196, IDC_HORIZONTAL = 1203 };
    enum : UINT { IDS_TITLE = 23080 };
    // Distance kinds.
    enum : int { kHorizontal = 0, kSlope = 1 };

    explicit CManualDistanceDlg(CWnd* parent = nullptr);
    ~CManualDistanceDlg() override;

    // Before the run: the title (empty: the dialog's own), the kind chosen
    // at the start and whether the slope choice is offered.
    void SetCaption(const CString& caption) { m_Caption = caption; }
    void SetDistanceKind(int kind) { m_Kind = kind == kHorizontal ? kHorizontal : kSlope; }
    void SetShowSlope(int show) { m_ShowSlope = show ? 1 : 0; }
    // After OK: the distance in the project's length unit and its kind.
    double GetDistance() const { return m_Distance; }
    int GetDistanceKind() const { return m_Kind; }
    // 1 while the rangefinder's reading is awaited.
    int IsWaiting() const { return m_Waiting; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The rangefinder's reading ("T2_Message", wParam 0).
    void OnReading();
    // The driver forgets this window; afterwards no reading reaches it.
    void StopWaiting();
    bool ReadEntry();
    void ShowDistance();
    void ShowKind();

    std::unique_ptr<CEditEx> m_Edit;
    CString m_Caption;
    int m_Kind = kSlope;
    int m_ShowSlope = 1;
    double m_Distance = 0.0;
    int m_Waiting = 0;
    HWND m_WaitingWindow = nullptr;
};
