// The map view control bar (top of the frame, always present while a project
// is open): zoom, zoom window and pan tools, top view, previous view, colour
// lock, the 3D bar, settings, background layers, surfaces, help and the
// observation bar switch. On narrow screens its buttons come in two pages of
// six behind a page button.
//
// It holds the map tool in use (0 none, 1 zoom, 2 zoom window, 6 pan, 12
// orbit) and the 3D flag; the frame reads both and clears the tool when a
// selection mode is set.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "KWToolbar.h"

class CViewControlDlg : public CKWToolbar {
    DECLARE_DYNAMIC(CViewControlDlg)
public:
    enum : UINT { IDD = 2065, IDD_WIDE = 2642 };
    enum : int { TOOL_NONE = 0, TOOL_ZOOM = 1, TOOL_ZOOMWINDOW = 2, TOOL_PAN = 6, TOOL_ORBIT = 12 };
    enum : UINT {
        IDC_PAGE = 1739,
        IDC_TOPVIEW = 2816,
        IDC_ZOOM = 2817,
        IDC_ZOOMWINDOW = 2818,
        IDC_PAN = 2819,
        IDC_PREVIOUS = 1188,
        IDC_OBSBAR = 1156,
        IDC_COLOURLOCK = 1186,
        IDC_3D = 2820,
        IDC_SETTINGS = 3025,
        IDC_LAYERS = 24,
        IDC_SURFACES = 25,
        IDC_HELP = 23,
        IDC_LOOKAT = 1211,
        IDC_HOME = 35652,
    };

    CViewControlDlg();
    ~CViewControlDlg() override;

    // The single bar of the program (null before one is made).
    static CViewControlDlg* GetInstance() { return s_pInstance; }
    // The help menu's entries as far as their pages exist: the bar's own
    // page, the instrument bar's (while it shows) and the current mode's;
    // each with its help topic.
    std::vector<std::pair<CString, int>> HelpEntries() const;
    // Opens the help menu at the help button and the page picked.
    void ShowHelpMenu();
    // Tests answer the help menu: the hook gets the rows and returns the
    // row picked (-1 none).
    static void SetHelpChoiceHook(std::function<int(const std::vector<CString>&)> hook);

    // After creation: buttons, page and visibility.
    void Init();
    void CreateButtons();

    int GetMapTool() const { return m_Tool; }
    // Sets the tool and switches the map view's tool to match (0 switches the
    // current one off; with the 3D flag set the map goes back to orbiting).
    void SetMapTool(int tool);
    int Get3DFlag() const { return m_3D; }
    void Set3DFlag(int on);
    // Normal drawing (1) or colours locked (0); the map view is told when the
    // value changes.
    void SetHighlightMode(int normal);
    int GetHighlightMode() const { return m_NormalColours; }

    int IsCompact() const { return m_Compact; }
    int GetPage() const { return m_Page; }
    void SetPage(int page);
    // Recomputes which buttons show (with 1 at once, with a new layout).
    void RequestRefresh(int on);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void UpdateButtonVisibility();
    void UpdateButtonStates();
    void ToggleTool(int tool);
    // Switches the view window's tool (on/off).
    void ApplyToolToView(int tool, int on);

    static CViewControlDlg* s_pInstance;

    CBtn m_btnPage, m_btnTop, m_btnZoom, m_btnZoomWin, m_btnPan, m_btnPrev, m_btnObs, m_btnLock, m_btn3D,
        m_btnSettings, m_btnLayers, m_btnSurfaces, m_btnHelp, m_btnLookAt, m_btnHome;
    int m_Tool = TOOL_NONE;
    int m_3D = 0;
    int m_NormalColours = 1;
    int m_Created = 0;
    int m_Compact = 1;
    int m_Page = 0;
    int m_RefreshPending = 1;
};
