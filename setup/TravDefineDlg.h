// The traverse definition dialog: says how the measured traverse closes (on
// a known closing station, a known closing point or a typed closing
// azimuth) and owns the traverse list, the ordered stations and points of
// the traverse as the raw-file replay finds them. The traverse controller
// keeps one object for its whole life, so the list and the closing data
// survive between runs; the closure dialog reads and extends the list.
//
// Roles of the list entries: 0 start backsight, 1 start station, 2 traverse
// station, 3 closing station, 4 closing backsight (not part of the length),
// 5 closing point (part of the length).
#pragma once

#include "KWDialog.h"
#include "Pnt.h"
#include "Shot.h"
#include "WinCollections.h"

#include <memory>

class CBtn;
class CEditEx;
class TscStat;

struct structTravRec {
    Pnt m_Point;
    // The observation the entry was made from; without one the first three
    // values are unset. The angle adjustment reuses value 1 for the leg
    // azimuth and value 3 for the leg's horizontal length.
    Shot m_Obs{Pnt::kUnset, Pnt::kUnset, Pnt::kUnset, 0.0};
    int m_Role = 0;
};

using CTravList = CTypedPtrList<CList<void*, void*>, structTravRec*>;

class CTravDefineDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 711, IDD_LANDSCAPE = 7110 };
    enum : int {
        IDC_CLOSE_STATION_RADIO = 1424,
        IDC_CLOSE_POINT_RADIO = 2762,
        IDC_CLOSE_AZIMUTH_RADIO = 2763,
        IDC_OCCUPIED = 1824,
        IDC_FORESIGHT = 1823,
        IDC_CLOSING_POINT = 1822,
        IDC_CLOSING_STATION = 852,
        IDC_CLOSING_AZIMUTH = 853,
        IDC_AZIMUTH_LABEL = 848,
        IDC_PICK_POINT = 1821,
        IDC_PICK_STATION = 1758,
        IDC_POINT_LABEL = 1820,
    };
    enum : UINT {
        IDS_PICK_STATION = 25918,
        IDS_PICK_POINT = 25919,
        IDS_OCCUPIED = 25920,
        IDS_FORESIGHT = 25921,
        IDS_TITLE = 25915,
        IDS_CLOSURE = 25916,
    };
    enum : int { IDI_PICK = 633 };
    // End codes: pick the closing point or the closing station in the map.
    enum : int { END_PICK_POINT = 3, END_PICK_STATION = 4 };
    enum : int { kRoleStartBacksight = 0, kRoleStartStation = 1, kRoleStation = 2, kRoleClosingStation = 3,
                 kRoleClosingBacksight = 4, kRoleClosingPoint = 5 };

    explicit CTravDefineDlg(CWnd* parent = nullptr);
    ~CTravDefineDlg() override;

    // ---- The replay's calls ----
    // Before each pass: clears the start and the current leg; only the first
    // reset of this object clears the closing station and point too.
    void ResetTraverseState();
    // A traverse observation from a new station: the list restarts from the
    // setup in force (start backsight, start station) when it is complete.
    void StartFromSetup();
    // Appends an entry (a null shot leaves the observation unset).
    void AddTraversePoint(const Pnt& point, const Shot* shot, int role);
    static void AppendEntry(CTravList& list, const Pnt& point, const Shot* shot, int role);
    // Copies the non-null points into the closing station and point.
    void SetClosingPoints(const Pnt* station, const Pnt* point);
    void ClearTraverse();

    CTravList* GetTraverseList() { return &m_TravList; }
    int GetClosingChoice() const { return m_ClosingChoice; }
    int GetResetCount() const { return m_ResetCount; }
    // The nearest stored point (plan distance) to the target, other than the
    // target's own id, when it lies within the radius; else a cleared point.
    static Pnt FindNearestPoint(const Pnt& target, double radius);
    // Lines along the list and on to the foresight point in the map.
    void DrawTraverse();

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnChoiceStation();
    void OnChoicePoint();
    void OnChoiceAzimuth();
    void OnClosingEdited();
    void OnPickPoint();
    void OnPickStation();

private:
    void SetChoice(int choice);
    void RefreshClosing();
    TscStat* State();

    CTravList m_TravList{10};
    TscStat* m_pState = nullptr;
    int m_ClosingChoice = 0;
    int m_ResetCount = 0;
    int m_Initialising = 0;
    CString m_strOccupied, m_strForesight, m_strClosingPoint, m_strClosingStation, m_strAzimuth;
    std::unique_ptr<CBtn> m_PickPoint, m_PickStation;
    std::unique_ptr<CEditEx> m_EditPoint, m_EditStation, m_EditAzimuth;
};
