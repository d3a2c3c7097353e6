// The road start: where an alignment begins, its start station and its start
// point, given by coordinates or by the id of a stored point (typed, or
// picked on the map). Every entry is applied to the alignment at once: the
// horizontal geometry is moved so that it starts at the start point, the
// elements' stations follow the start station, and the station equations and
// the profiles shift by the change of the start station. The road settings
// make it once, load their road into it and show it. OK keeps the entries;
// Cancel puts the road back as it was when it was loaded.
#pragma once

#include "KWDialog.h"
#include "Object.h"

#include <memory>

class AlignmentVL;
class CAlignSettings;
class CBtn;
class CEditEx;
class CgPoint;

class CAlignSettings_StartDlg : public CKWDialog {
    DECLARE_DYNAMIC(CAlignSettings_StartDlg)
public:
    // Templates: portrait and landscape.
    enum : UINT { IDD = 3436, IDD_LANDSCAPE = 64915 };
    // Controls.
    enum : UINT {
        IDC_STATION = 2906,
        IDC_COORD0 = 2900,
        IDC_COORD1 = 2901,
        IDC_POINT = 2813,
        IDC_LABEL0 = 2661,
        IDC_LABEL1 = 2662,
        IDC_PICK = 1798,
    };
    enum : UINT { IDS_TITLE = 16379, IDS_PICK = 20206, IDS_PICK_CAPTION = 20207, IDS_PICK_PROMPT = 20227 };
    enum : int { IDI_PICK = 633 };
    static constexpr double kUnset = -99999999.0;

    // owner: the road settings, shown again when this dialog closes (may be
    // null: then only the main frame is laid out again).
    explicit CAlignSettings_StartDlg(CAlignSettings* owner = nullptr);
    ~CAlignSettings_StartDlg() override;

    // Takes the alignment: its start station (0.0, written to it, when it has
    // none) and its start point (made at the first element's start, or at
    // 0, 0, when it has none). Returns the alignment's length.
    double LoadAlignment(AlignmentVL* alignment);

    // ---- What the entries do (each field applies when it loses the focus)
    void ApplyStation();
    void ApplyCoordinate(int position);
    void ApplyPointId();
    // Picking the start point on the map; the answer of the pick.
    void OnPick();
    void OnPointPicked(CgPoint* point);

    double GetStartStation() const { return m_StartStation; }
    double GetNorthing() const { return m_Northing; }
    double GetEasting() const { return m_Easting; }
    const CString& GetPointIdText() const { return m_PointText; }
    AlignmentVL* GetAlignment() const { return m_Alignment; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The map's point pick reaches the dialog through this receiver.
    class PickReceiver : public Object {
    public:
        explicit PickReceiver(CAlignSettings_StartDlg* dialog) : m_Dialog(dialog) {}
        int Notify(int code, void* thing, void* extra, int kind) override;

    private:
        CAlignSettings_StartDlg* m_Dialog;
    };

    // The road as it was loaded: what the entries change (start station and
    // point, the elements, the equations' and the profiles' stations).
    struct Saved;

    void RefreshTexts();
    void MoveStart();
    void KeepLoadedRoad();
    void RestoreLoadedRoad();
    double ReadDistance(UINT id);
    void BackToOwner(int refreshOwner);

    CAlignSettings* m_Owner = nullptr;
    AlignmentVL* m_Alignment = nullptr;
    double m_StartStation = 0.0;
    double m_Northing = kUnset;
    double m_Easting = kUnset;
    CString m_StationText, m_Coord0Text, m_Coord1Text, m_PointText;
    CString m_Label0, m_Label1;
    std::unique_ptr<CEditEx> m_Edits[4];
    std::unique_ptr<CBtn> m_PickButton;
    PickReceiver m_Receiver;
    std::unique_ptr<Saved> m_Saved;
};
