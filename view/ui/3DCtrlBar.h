// 3D view bar (frame mode 15): orbiting the map in 3D, the horizontal and
// vertical reference grids, looking at a chosen point, looking from the
// instrument station at the vertical grid, and the grid settings dialog
// (the frame's C3DSettingsDlg).
#pragma once

#include "KWToolbar.h"
#include "Object.h"

class C3DSettingsDlg;
class CgPoint;

class C3DCtrlBar : public CKWToolbar {
    DECLARE_DYNAMIC(C3DCtrlBar)
public:
    enum : UINT {
        IDD = 2109,
        IDC_ORBIT = 1794,
        IDC_HGRID = 1793,
        IDC_VGRID = 59,
        IDC_LOOKAT = 1211,
        IDC_SETTINGS = 1209,
        IDC_STATION = 67,
        IDC_HIDDEN = 70,
        IDC_CLOSE = 52,
    };
    // Pick modes of the bar's point pick.
    enum : int { PICK_NONE = 0, PICK_LOOKAT = 1, PICK_ORIGIN = 2 };
    // The notice of a finished pick.
    enum : int { kPickDone = 2382 };

    C3DCtrlBar();
    ~C3DCtrlBar() override;
    static C3DCtrlBar* Instance();
    void Start();
    // The frame hands the inverse of the view control bar's 3D flag.
    void SetOption(int option) { m_Option = option; }
    int GetOption() const { return m_Option; }

    // The grid dialog the bar works with (the frame's; tests may give one).
    void SetSettingsDlg(C3DSettingsDlg* dialog) { m_pSettings = dialog; }
    C3DSettingsDlg* GetSettingsDlg() const;

    // The pick callback: notice 2382 with the picked point, else abandoned.
    void OnPointPicked(int notice, CgPoint* point);
    int GetPickMode() const { return m_PickMode; }
    CString GetLookedAtName() const { return m_LookedAt; }
    // Runs the settings dialog and acts on its result (1, 2 or 3).
    int RunSettings();
    // The orbit button's check state follows the map's operator.
    void UpdateButtonStates();
    int IsVerticalGridAvailable() const;
    int IsStationViewAvailable() const;
    // Places the camera on the oriented station looking at the vertical grid
    // (1), or does nothing while that view is not available (0).
    int ViewFromStation();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    class PickReceiver : public Object {
    public:
        explicit PickReceiver(C3DCtrlBar* bar) : m_pBar(bar) {}
        int Notify(int code, void* thing, void* extra, int kind) override;
        C3DCtrlBar* m_pBar;
    };
    void SetOrbit(int on);
    void CloseBar();

    int m_Option = 0;
    int m_Created = 0;
    int m_PickMode = PICK_NONE;
    CString m_LookedAt;
    C3DSettingsDlg* m_pSettings = nullptr;
    PickReceiver m_Receiver{this};
    CBtn m_btnOrbit, m_btnHGrid, m_btnVGrid, m_btnLookAt, m_btnSettings, m_btnStation, m_btnHidden, m_btnClose;
};
