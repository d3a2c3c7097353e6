// A reference station (base) on a point whose position the surveyor knows:
// typed as latitude, longitude and ellipsoidal height, typed as project
// grid coordinates, or picked from the project's points on the map. The
// other side is computed and shown; a position more than 900 m from the
// receiver's current one is refused as a gross error. OK makes it the
// active profile's base position, offers to store it as a point, has the
// antenna confirmed, writes the base records to the raw file and hands over
// to the correction link editor, from which the base is started.
//
// The manager makes the dialog for its reference command and keeps it until
// the next one; it runs without a modal loop and hides while the map pick
// runs. The pick's callback is a plain function that reaches the dialog
// through a static pointer; the destructor ends a running pick and clears
// the pointer.
#pragma once

#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"

#include <array>

class CgPoint;
class G2;

class CGPSDlgRefKnown : public CKWDialog {
public:
    enum : UINT { IDD = 2683, IDD_LANDSCAPE = 2681 };
    enum : int {
        IDC_LATITUDE = 1275,
        IDC_LONGITUDE = 1277,
        IDC_HEIGHT = 772,
        IDC_GRID0 = 1885,
        IDC_GRID1 = 766,
        IDC_GRID2 = 746,
        IDC_LABEL0 = 2661,
        IDC_LABEL1 = 2662,
        IDC_LABEL2 = 1515,
        IDC_BY_GEODETIC = 1197,
        IDC_BY_GRID = 1511,
        IDC_PICK = 1151,
    };
    enum : UINT {
        IDS_TITLE = 26967,
        IDS_OK = 26968,
        IDS_NOT_CONVERTED = 26969,
        IDS_PICK_PROMPT = 26975,
        IDS_PICK_NOT_CONVERTED = 26976,
        IDS_TOO_FAR = 26977,
        IDS_STORE_QUESTION = 26978,
        IDS_DESCRIPTION = 26979,
    };
    enum : int { kEditKind = 0x100 };
    enum : int { ENTRY_GEODETIC = 0, ENTRY_GRID = 1 };
    // The largest distance (m) between the entered and the receiver's
    // current position that passes.
    static constexpr double kMaxDistance = 900.0;

    explicit CGPSDlgRefKnown(G2* manager = nullptr, CWnd* parent = nullptr);
    ~CGPSDlgRefKnown() override;

    // Entry by latitude, longitude and height, starting from the profile's
    // base position; no pick.
    void Start();
    // The map pick's callback (the static instance's).
    static void OnPointPicked(CgPoint* point);
    static CGPSDlgRefKnown* GetInstance() { return s_Instance; }

    void OnEntryChanged(int index);
    void OnByGeodetic();
    void OnByGrid();
    void OnPick();
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // ---- State (tests) ----
    int GetEntryMode() const { return m_EntryMode; }
    double GetLatitude() const { return m_Latitude; }
    double GetLongitude() const { return m_Longitude; }
    double GetHeight() const { return m_Height; }
    double GetNorthing() const { return m_North; }
    double GetEasting() const { return m_East; }
    double GetElevation() const { return m_Elevation; }
    CString GetPickedId() const { return m_PickedId; }
    int IsPicking() const { return m_Picking; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    void OnLatitudeChanged() { OnEntryChanged(0); }
    void OnLongitudeChanged() { OnEntryChanged(1); }
    void OnHeightChanged() { OnEntryChanged(2); }
    void OnGrid0Changed() { OnEntryChanged(3); }
    void OnGrid1Changed() { OnEntryChanged(4); }
    void OnGrid2Changed() { OnEntryChanged(5); }
    void Refresh();
    void TakePick(CgPoint* point);
    void EndPick();
    // Distance (m) to the receiver's current position; 0 without one.
    int DistanceToReceiver(double& distance);

    G2* m_pManager = nullptr;
    int m_EntryMode = ENTRY_GEODETIC;
    double m_Latitude = 0.0, m_Longitude = 0.0, m_Height = 0.0;
    double m_North = 0.0, m_East = 0.0, m_Elevation = 0.0;
    int m_Converted = 0;
    // The project point the position was taken from: only its id is kept.
    CString m_PickedId;
    int m_Picking = 0;
    // What the fields showed when last written: a field whose text is
    // unchanged when it loses the focus was not typed in.
    std::array<CString, 6> m_Texts;
    std::array<CEditEx, 6> m_Edits;

    static CGPSDlgRefKnown* s_Instance;
};
