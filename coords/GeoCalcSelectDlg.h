// The geodetic calculator's choice of its two sides: for the source and the
// target, a group of the dictionary (the geographic group "LL" included), a
// system of it and a vertical datum (WGS84 ellipsoid heights or a geoid
// model of the mapping folder), with each system's summary.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CComboEx;

class CGeoCalcSelectDlg : public CKWDialog {
public:
    enum : UINT {
        IDD = 64777,
        IDD_LANDSCAPE = 64776,
        IDS_TITLE = 22368,
        IDS_SOURCE = 70712,
        IDS_TARGET = 70713,
    };
    enum : int {
        IDC_TARGET_VERTICAL = 2792,
        IDC_SOURCE_VERTICAL = 2791,
        IDC_TARGET_SYSTEM = 2790,
        IDC_SOURCE_SYSTEM = 2787,
        IDC_TARGET_GROUP = 2789,
        IDC_SOURCE_GROUP = 2788,
        IDC_SOURCE_DESCRIPTION = 772,
        IDC_TARGET_DESCRIPTION = 773,
    };

    explicit CGeoCalcSelectDlg(CWnd* parent = nullptr);
    ~CGeoCalcSelectDlg() override;

    // Before the run: the keys and vertical-datum texts ("<type>:<name>").
    void SetSystems(LPCTSTR sourceKey, LPCTSTR sourceVertical, LPCTSTR targetKey, LPCTSTR targetVertical);
    // After OK.
    void GetSystems(CString* sourceKey, CString* sourceVertical, CString* targetKey, CString* targetVertical) const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Refills the sides whose flags are set and shows the summaries.
    void Refresh(int sourceGroup, int sourceSystem, int targetGroup, int targetSystem);

private:
    struct Side {
        std::unique_ptr<CComboEx> group, system, vertical;
        CString key, groupDescription, verticalText, description;
        int descriptionId = 0;
    };
    void FillSide(Side& side, int groupFlag, int systemFlag);
    void OpenSide(Side& side);

    Side m_Source;
    Side m_Target;
};
