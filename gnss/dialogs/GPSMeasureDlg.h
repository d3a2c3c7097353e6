// The GNSS point measurement: the surveyor occupies a point with the rover
// and stores it. The manager runs one dialog per measuring command; every
// fix the receiver driver commits reaches OnPositionData on the driver's
// thread, which copies it under the named mutex "DataMutex" and posts
// "GNSS_Measure_Message" to the dialog. On the user-interface thread each
// message is one update step: the occupation statistics of the position
// converter, the quality values coloured against the profile's tolerance
// set, the post-processing countdown and the bubble. OK stores the point by
// the rules of the command (store dialog, stakeout, check shot, group codes,
// localisation, or a hand-over to the offset and tilt offset dialogs).
#pragma once

#include "G2Data.h"
#include "G2LevelCtrl.h"
#include "GNSSProfile.h"
#include "KWDialog.h"
#include "Pnt.h"
#include "StaticEx.h"
#include "Btn.h"
#include "WinString.h"
#include "WinSync.h"

#include <atomic>
#include <memory>

class G2;
class CSTScreenBuffer;

class CGPSMeasureDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3038, IDD_LANDSCAPE = 3039 };
    enum : int {
        IDC_RT_GROUP = 1494,
        IDC_RT_STATUS = 3028,
        IDC_RT_STATUS_CAPTION = 3029,
        IDC_RT_HORZ = 3030,
        IDC_RT_HORZ_CAPTION = 3031,
        IDC_RT_VERT = 3032,
        IDC_RT_VERT_CAPTION = 3033,
        IDC_PP_GROUP = 3027,
        IDC_PP_STATUS = 3036,
        IDC_PP_STATUS_CAPTION = 3034,
        IDC_PP_TIME = 3037,
        IDC_PP_TIME_CAPTION = 3035,
        IDC_SOLUTION = 3018,
        IDC_PDOP = 3019,
        IDC_SATELLITES = 3026,
        IDC_WARNING = 975,
        IDC_BUBBLE = 2729,
        IDC_START_PP = 1157,
    };
    enum : UINT {
        IDS_TITLE = 26894,
        IDS_STORE = 26895,
        IDS_DONE = 26297,
        IDS_STAKE_NEEDS_REAL_TIME = 15183,
        IDS_CANCEL_QUESTION = 26900,
        IDS_STORE_CONTROL_QUESTION = 26904,
        IDS_ID_OUT_OF_RANGE = 26897,
        IDS_ID_RANGE_TITLE = 26898,
        IDS_ADD_CODE_QUESTION = 21264,
        IDS_NO_POSITION = 72640,
        IDS_SHAKE = 72641,
        IDS_SECONDS = 72642,
        IDS_MINUTES = 72643,
        IDS_PRECISION_NOT_SENT = 72645,
        IDS_STORE_UNKNOWN_PRECISION = 72646,
    };
    enum : int { IDB_WARNING = 1959, IDI_OVERRIDE = 1965, IDI_OVERRIDE_DISABLED = 1966 };
    // Store-dialog flags.
    enum : int { STORE_NAMED_FIRST = 0x8010, STORE_STAKED = 0x11, STORE_ASK_NAME = 0x4060, STORE_MEASURED = 1 };
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    static constexpr COLORREF kGreen = RGB(0, 128, 0);
    static constexpr COLORREF kBlack = RGB(0, 0, 0);

    explicit CGPSMeasureDlg(G2* manager, CWnd* parent = nullptr);
    ~CGPSMeasureDlg() override;

    // The registered message a fix is posted with ("GNSS_Measure_Message").
    static UINT GetMeasureMessage();

    // Keeps the command, copies the active profile and runs the dialog
    // modally: 1 after OK, 2 after Cancel.
    virtual int RunMeasurement(int command);
    // What RunMeasurement does before the modal run: keeps the command and
    // copies the active profile.
    void Prepare(int command);
    // Driver's thread: copies the snapshot under the data mutex (100 ms) and,
    // only when it was copied, posts the message (wParam new position,
    // lParam new tilt).
    void OnPositionData(const G2Data& data, int newPosition, int newTilt);
    // The update step of one posted message (user-interface thread).
    LRESULT OnMeasureMessage(WPARAM newPosition, LPARAM newTilt);
    void OnStartPostProcessing();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    CString GetStoredPointId() const { return m_StoredPointId; }
    int GetCommand() const { return m_Command; }
    int IsComplete() const { return m_Complete; }
    int IsOverridden() const { return m_Overridden; }
    const G2DataStatistics& GetStatistics() const { return m_Statistics; }
    const Pnt& GetPoint() const { return m_Point; }
    const structProfileG2& GetProfile() const { return m_Profile; }
    G2LevelCtrl& GetBubble() { return m_Bubble; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Update-step parts.
    void ShowStatusRow(G2Data& data, int& warning);
    void ShowRealTime(const G2Data& data, int& warning);
    void ShowPostProcessing();
    void HandleCompletion();
    // Writes a value when its text or colour changed.
    void SetValue(int index, const CString& text, COLORREF colour);
    void ShowWarning(int show);
    void BeginReceiverOccupation();
    // A confirmed Cancel's clean-up and end (result 2).
    void EndCancelled();
    // OK's position: an accepted epoch, or a current fix; 0 when neither.
    int HasPosition(G2Data& current, int& haveCurrent);
    // Asks whether a point without precision is stored; true to go on.
    bool KeepUnknownPrecision(const ProfileTolerance& t);

    // The storing paths (GPSMeasureDlgStore.cpp).
    int FinishByMode(int& antennaChanged);
    int StoreWithoutDialog();
    // The name and description the point was stored under: the receiver's
    // occupation ends with them.
    void KeepStoredPoint(const Pnt& point)
    {
        m_StoredPointId = point.GetIdTxt();
        m_StoredPointDescription = point.GetDesc();
    }
    // AutoStore under 33, 39 and 45, or group codes' direct store under 47.
    int StoresDirectly();
    int StorePointDirect(Pnt point, G2Data& data);
    int StoreThroughDialog(Pnt& point, int flags, G2Data& data, int& antennaChanged);
    // One point per switched-on code item of the active group (all-codes
    // mode); via the store dialog or directly. 1 unless a store dialog was
    // cancelled (direct: 1 when any was stored).
    int StoreAllCodes(G2Data& data, int viaDialog, int flags, int& antennaChanged);
    void CopySnapshot(G2Data& out);
    void RaiseGroupCodeFigure(int figureNumber, int lineKind);
    void ApplyGroupCodeOffset(Pnt& point);
    const ProfileTolerance& Tolerance() const { return m_Profile.GetTolerance(); }

    G2* m_pManager = nullptr;
    int m_Command = 0;
    int m_PostProcessingRequested = 0;
    int m_PostProcessingBegun = 0;
    int m_Complete = 0;
    int m_CompletionHandled = 0;
    int m_Overridden = 0;
    structProfileG2 m_Profile;
    G2Data m_Snapshot;
    G2DataStatistics m_Statistics;
    HANDLE m_DataMutex = nullptr;
    Pnt m_Point;
    int m_OccupationMarked = 0;
    int m_NamedFirst = 0;
    COleDateTime m_StartTime;
    COleDateTime m_EndTime;
    double m_OffsetDirection = 0.0;
    double m_OffsetVerticalAngle = 90.0;
    double m_OffsetSlopeDistance = 0.0;
    double m_OffsetFurther[2] = {0.0, 0.0};
    std::unique_ptr<CSTScreenBuffer> m_Picture;
    std::unique_ptr<CSTScreenBuffer> m_ScaledPicture;
    CString m_StoredPointId;
    CString m_StoredPointDescription;
    int m_TiltShown = 0;
    // The fix time last averaged: a fix reaches the statistics once.
    COleDateTime m_LastFixTime;
    int m_HaveLastFix = 0;

    // The window fixes are posted to (driver's thread reads it).
    std::atomic<HWND> m_PostWindow{nullptr};
    CStaticEx m_Values[8];
    CString m_Texts[8];
    COLORREF m_Colours[8] = {};
    CBtn m_StartButton;
    G2LevelCtrl m_Bubble;
    class WarningPicture;
    std::unique_ptr<WarningPicture> m_WarningPicture;
};
