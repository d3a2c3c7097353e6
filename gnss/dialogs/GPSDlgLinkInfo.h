// The correction-link information: a read-only two-column list (label,
// value) of what the connected receiver reports about a correction link,
// refreshed once a second (every 20 seconds for the two services whose
// status query is slow): for a real-time link the corrections, the RTCM
// transformation messages held when the profile applies them, the
// reference station and the radio; for a satellite-delivered service its
// frequency, signal, subscription and status values. Opened by the GNSS task
// menu and by the correction link editor.
//
// Where the service layouts read the snapshot's L-band status
// (G2DataLBandInfo); drivers fill the fields they know:
//   kinds 0x20, 0x200   m_D1 frequency (Hz, 0 automatic), m_D2 second
//                       frequency (Hz), m_I1 data rate, m_D3 signal, m_T1
//                       tracking, m_D4 lock time (Altus and NovAtel makes),
//                       m_T2 provider;
//   kind 0x20           m_T3 VBS status, m_T4 and m_T5 subscription texts,
//                       m_Time3 (Hemisphere make) and m_Time1 expiry dates;
//                       HP: m_T7, m_Time2, m_T8, m_T9, m_I3, the twelve
//                       mask values m_A1, then m_T10, m_I4, m_I5, m_I6
//                       (Hemisphere make: m_T10, m_T11, m_T12);
//   kind 0x200          m_T13 subscription, m_Time4 expiry;
//   Altus make          m_D5 and the seeding state m_I2;
//   kind 0x1000         m_T1 status, m_T2 "PAC", m_T3, m_T4;
//   kind 0x40000        m_T1, m_T2;
//   kinds 0x40, 0x8000, 0x10000
//                       m_D1 frequency (Hz), m_T1, m_I1, m_I2, m_T2, m_I3,
//                       m_I4;
//   kind 0x800          m_I9 channel, m_T11, m_D6, m_D7, m_D8, m_T14-m_T17,
//                       m_I10 (flag of the row-8 text), m_T12, m_T13,
//                       m_Time3, m_Time4, m_T6, m_I11 of m_I12;
//   L-band satellites in view: m_I7 of them, ids m_A4, signals m_F1.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

#include <functional>
#include <vector>

class G2;
class G2Data;
class G2DataLBandInfo;
struct structProfileG2;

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
    enum : UINT_PTR { TIMER_REFRESH = 1 };
    // Receiver makes with rows of their own in the satellite-service layout.
    enum : unsigned { MAKE_ALTUS = 0x10000, MAKE_NOVATEL = 0x800000, MAKE_HEMISPHERE = 0x40000 };

    explicit CGPSDlgLinkInfo(CWnd* parent = nullptr);
    ~CGPSDlgLinkInfo() override;

    // Stores the link kind and the RTCM flag and runs the dialog modally.
    INT_PTR Run(int linkKind, int rtcmFlag);
    // Stores them only (for a dialog shown modeless).
    void Prepare(int linkKind, int rtcmFlag)
    {
        m_LinkKind = linkKind;
        m_RtcmFlag = rtcmFlag;
    }

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnOK() override;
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
    // The refresh period of a link kind (ms).
    static UINT RefreshPeriod(int linkKind);

    // Starts timer 1 (tests replace it to see each start without running a
    // real timer).
    void SetTimerStarter(std::function<void(UINT_PTR id, UINT elapse)> starter) { m_StartTimer = std::move(starter); }
    // Cells written since the dialog opened (a value that did not change is
    // not written again).
    int GetCellWrites() const { return m_CellWrites; }

    // One row of a layout; a header has no value.
    struct Row {
        CString label;
        CString value;
        int mark = 0;
        bool header = false;
    };

private:
    void Layout();
    void StartTimer(UINT elapse);
    void QueryReceiver();
    // The layout's rows with this cycle's values.
    void BuildRows(const G2Data& data, std::vector<Row>& rows);
    void RealTimeRows(const G2Data& data, std::vector<Row>& rows);
    void ServiceRows(const G2DataLBandInfo& info, std::vector<Row>& rows) const;

    G2* m_pManager = nullptr;
    CGridCtrl m_Grid;
    int m_FirstBuild = 1;
    int m_LinkKind = 0;
    int m_RtcmFlag = 0;
    // Fixed at the first build, so that the layout never changes while open.
    int m_Fields = 0;
    unsigned m_Make = 0;
    int m_OmniMode = 0;
    int m_RtcmRows = 0;
    int m_CellWrites = 0;
    std::function<void(UINT_PTR, UINT)> m_StartTimer;
    class Data;
    Data* m_pData = nullptr;
};
