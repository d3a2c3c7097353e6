// Baseline bar (frame mode 26): the surveyor names two stored points that
// define a baseline, types a station along it and an offset from it and
// chooses the side; the bar draws the baseline, the computed point and its
// offset line on the map and stores the point with a comment and a
// store-point record in the raw file. Its window id is 2696, the area bar's
// number, not its template's.
#pragma once

#include "Btn.h"
#include "EditEx.h"
#include "KWToolbar.h"
#include "Object.h"
#include "Pnt.h"

class CgPoint;

class CBaselineToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CBaselineToolbar)
public:
    enum : UINT { IDD = 2813 };
    enum : UINT { kWindowId = 2696 };
    enum : UINT {
        IDC_END_ID = 2754, IDC_START_ID = 2753, IDC_END_LABEL = 2758, IDC_START_LABEL = 2757,
        IDC_OFFSET_LABEL = 2711, IDC_STATION_LABEL = 2709, IDC_OFFSET = 746, IDC_STATION = 1238,
        IDC_STORE = 2837, IDC_LEFT = 1200, IDC_RIGHT = 1207,
    };
    enum : UINT {
        IDS_PICK_START = 22509, IDS_PICK_END = 22510, IDS_STORE_TITLE = 15019, IDS_COMMENT = 15020,
        IDS_STORE = 71400, IDS_CLOSE = 71401, IDS_START = 71402, IDS_END = 71403, IDS_STATION = 71404,
        IDS_OFFSET = 71405, IDS_LEFT = 71406, IDS_RIGHT = 71407,
    };

    CBaselineToolbar();
    ~CBaselineToolbar() override;
    // The frame shows the bar.
    void Activate();
    void Start() { Activate(); }

    // Map picks (2382 with a point) fill the id field picked for.
    int Notify(int code, void* thing, void* extra, int kind) override;

    // The point at the station and offset; 1 when both ids name stored
    // points that differ and the computation succeeds. foot (may be null)
    // gets the point on the baseline at the station.
    int Compute(Pnt& out, Pnt* foot = nullptr) const;
    // -1 with the left radio (1200), +1 with the right one (1207).
    double Side() const;
    double GetStation() const { return m_Station; }
    double GetOffset() const { return m_Offset; }
    int CanStore() const;
    // The comment record's text of a store.
    CString CommentText() const;
    void OnStore();

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void PickFocus(int target);
    void ResolveId(int target);
    void ReadValue(UINT id);
    void Draw(int clearOnly);
    void RefreshTexts();
    void UpdateButtons();

    CEditEx m_EndEdit, m_StartEdit, m_OffsetEdit, m_StationEdit;
    CBtn m_Store, m_Close;
    int m_Initialised = 0;
    int m_Created = 0;
    int m_PickTarget = 1;
    int m_Side = IDC_LEFT;
    double m_Station = 0.0;
    double m_Offset = 0.0;
    Pnt m_Start, m_End;
    int m_StartKnown = 0, m_EndKnown = 0;
};
