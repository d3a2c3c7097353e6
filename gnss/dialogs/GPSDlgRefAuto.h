// A reference station (base) on a point of unknown position: the receiver
// runs as a plain rover without corrections while its autonomous fixes are
// averaged, for as long as the surveyor likes; OK makes the mean latitude,
// longitude and ellipsoidal height the active profile's base position,
// offers to store it as a point, has the antenna confirmed, writes the base
// records to the raw file and hands over to the correction link editor, from
// which the base is started. Variant 1 also localises the project on one
// point: a project point with known local coordinates is paired with the
// mean position.
//
// The manager makes the dialog for its reference commands and keeps it
// until the next one; it runs without a modal loop. Fixes arrive on the
// driver's reader thread (OnPositionData, called by the manager under its
// measurement lock while the averaging flag is set): each is copied under
// the named mutex "DataMutex" and "GNSS_Reference_Message" is posted; the
// averaging itself runs on the user-interface thread.
#pragma once

#include "EditEx.h"
#include "G2Data.h"
#include "KWDialog.h"
#include "Pnt.h"
#include "WinString.h"

#include <atomic>
#include <functional>

class G2;

class CGPSDlgRefAuto : public CKWDialog {
public:
    enum : UINT { IDD = 465, IDD_LANDSCAPE = 2684, IDD_LOCAL = 3743, IDD_LOCAL_LANDSCAPE = 3744 };
    enum : int {
        IDC_LATITUDE = 1275,
        IDC_LONGITUDE = 1277,
        IDC_HEIGHT = 772,
        IDC_STATUS = 1270,
        IDC_POINT_ID = 746,
        IDC_NORTH = 1235,
        IDC_EAST = 745,
        IDC_ELEVATION = 2744,
        IDC_LABEL_FIRST = 2746,   // to 2750: captions of the known point
        IDC_LABEL_LAST = 2750,
        IDC_RESTART = 2624,
    };
    enum : UINT {
        IDS_TITLE = 26926,
        IDS_OK = 26927,
        IDS_RESTART = 26928,
        IDS_LOCALISATION_IN_USE = 26929,
        IDS_AVERAGED = 26932,
        IDS_REJECTED = 26933,
        IDS_STORE_QUESTION = 26935,
        IDS_BASE_SET = 26938,
        IDS_STORE_QUESTION_LOCAL = 26940,
        IDS_NO_KNOWN_POINT = 26944,
        IDS_MEAN_NOT_CONVERTED = 73400,
        IDS_SCALE_QUESTION = 73401,
    };
    enum : int { kEditKind = 0x138 };

    // variant 0 plain base, 1 base with a localisation point.
    explicit CGPSDlgRefAuto(int variant, G2* manager = nullptr, CWnd* parent = nullptr);
    ~CGPSDlgRefAuto() override;

    static UINT GetReferenceMessage();
    int GetVariant() const { return m_Variant; }

    // Prepares the receiver (rover without corrections, link stopped) and
    // starts averaging; after a localisation warning the surveyor may
    // decline, which cancels the dialog.
    void Start();
    // Reader thread: copies the fix under the data mutex (100 ms) and, only
    // when it was copied, posts the averaging step.
    void OnPositionData(const G2Data& data);
    // One averaging step (user-interface thread).
    LRESULT OnReferenceMessage(WPARAM, LPARAM);
    // Zeroes the averaging: OK is disabled and the means emptied at once.
    void Restart();
    void OnKnownPointChanged();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // ---- State (tests and screenshots) ----
    int GetEpochCount() const { return m_Count; }
    double GetMeanLatitude() const { return m_MeanLatitude; }
    double GetMeanLongitude() const { return m_MeanLongitude; }
    double GetMeanHeight() const { return m_MeanHeight; }
    CString GetStatusText() const { return m_Status; }
    const Pnt& GetKnownPoint() const { return m_KnownPoint; }
    // The tick source (milliseconds); the manager's, else the system's.
    std::function<DWORD()> m_Ticks;

protected:
    DECLARE_MESSAGE_MAP()

private:
    DWORD Now() const;
    // saveFirst 1: the known point's fields keep what is typed in them.
    void Refresh(int saveFirst);
    void AddEpoch(const G2Data& data);
    // The parts of OK: the profile's base position, the point offered for
    // storing (0 when the mean has no grid position or it was not stored).
    void SetProfileBase();
    int OfferBasePoint(UINT question, Pnt& point, int& found);
    void Finish();

    int m_Variant = 0;
    G2* m_pManager = nullptr;
    HANDLE m_DataMutex = nullptr;
    G2Data m_Snapshot;                  // guarded by the data mutex
    std::atomic<HWND> m_PostWindow{nullptr};

    int m_Count = 0;
    double m_FirstLongitude = 0.0;
    double m_LatitudeSum = 0.0, m_LongitudeSum = 0.0, m_HeightSum = 0.0;
    double m_MeanLatitude = 0.0, m_MeanLongitude = 0.0, m_MeanHeight = 0.0;
    DWORD m_StartTick = 0;
    COleDateTime m_LastFixTime;
    int m_HaveLastFix = 0;
    Pnt m_KnownPoint;
    CString m_KnownId;
    CString m_Status;
    CEditEx m_IdEdit;
};
