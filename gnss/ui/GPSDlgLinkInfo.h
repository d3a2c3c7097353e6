// The correction-link information: a read-only two-column list (label,
// value) of what the connected receiver reports about the active profile's
// correction link, refreshed once a second: the corrections, the RTCM
// transformation messages held when the profile applies them, and the
// reference station. Opened by the GNSS task menu with the profile's link
// kind. The satellite services' own layouts are not built here: their
// kinds keep the stand-in (gnss_dialogs::RunModal).
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

class G2;

class CGPSDlgLinkInfo : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 480, IDD_LANDSCAPE = 64760 };
    enum : int { IDC_GRID = 1150 };
    enum : UINT {
        IDS_TITLE = 26732,
        IDS_NOTHING = 26745,        // the mark of an empty value
        IDS_AGE_FORMAT = 26747,
        IDS_RTCM_CLEARED = 16647,
    };
    // The fields the drivers fill, until each reports its own: the base's
    // answer (format, counter, age, quality, status, station id and position).
    static constexpr int kFieldMask = 127;

    explicit CGPSDlgLinkInfo(CWnd* parent = nullptr);
    ~CGPSDlgLinkInfo() override;

    // True for the link kinds with a layout of their own (satellite services).
    static bool HasOwnLayout(int linkKind);
    // Stores the link kind and the RTCM flag and runs the dialog modally.
    INT_PTR Run(int linkKind, int rtcmFlag);

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    // One query-and-display cycle.
    void Refresh();
    // Writes a value cell when its text changed; an empty text becomes the
    // empty mark when emptyMark is 1.
    void SetCellIfChanged(int row, int column, const CString& text, int emptyMark);
    // The chord between the rover and the reference station (metres); 1
    // when computed.
    int GetBaseDistance(double* length);
    CGridCtrl& Grid() { return m_Grid; }

private:
    void Layout();

    G2* m_pManager = nullptr;
    CGridCtrl m_Grid;
    int m_FirstBuild = 1;
    int m_LinkKind = 0;
    int m_RtcmFlag = 0;
    class Data;
    Data* m_pData = nullptr;
};
