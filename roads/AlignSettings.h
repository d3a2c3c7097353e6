// The road settings: where the surveyor prepares a road for staking. The
// dialog shows the road's start station and length, chooses its vertical
// profile and its design source (cross sections with a cross-section
// surface, a template set, a surface, or a reference line), opens the
// editors of the road's geometry, profile, template set and start, makes new
// profiles and template sets, saves the road into its LandXML file, and
// starts road staking. The staking manager owns the one instance and hands
// it a road (StkManager::ShowRoadSettings).
//
// The choices are written onto the road object (AlignmentVL) in memory; the
// road staking dialog reads them from there. The LandXML file keeps the
// road's geometry, profiles and template sets, not these choices.
#pragma once

#include "RoadHolders.h"
#include "AlignEditor.h"
#include "KWDialog.h"

#include <memory>

class AlignmentVL;
class CAlignEditor;
class CAlignSettings_StartDlg;
class CBtn;
class CComboBox;
class CProfileEditor;
class CTemplateTool;
class FigInfo;
class GradeSurfaceVL;
class LXDocVL;
class ProfAlignVL;

class CAlignSettings : public CKWDialog, public CAlignEditorOwner, public RoadHolder {
    DECLARE_DYNCREATE(CAlignSettings)
public:
    // Templates: portrait and landscape.
    enum : UINT { IDD = 2098, IDD_LANDSCAPE = 2641 };
    // Controls.
    enum : UINT {
        IDC_START = 821,
        IDC_LENGTH = 747,
        IDC_PROFILES = 2613,
        IDC_TEMPLATES = 2614,
        IDC_SECTIONS = 2615,
        IDC_SURFACES = 2616,
        IDC_OPT_SECTIONS = 1202,
        IDC_OPT_TEMPLATE = 1203,
        IDC_OPT_SURFACE = 1195,
        IDC_OPT_REFLINE = 1194,
        IDC_EDIT_START = 1151,
        IDC_PICK_REFLINE = 1157,
        IDC_MENU_PROFILE = 2797,
        IDC_MENU_TEMPLATE = 2796,
        IDC_MENU_SURFACE = 2798,
        IDC_MENU_OPTIONS = 2799,
        IDC_MENU_ALIGNMENT = 1748,
        IDC_STAKE = 2624,
    };
    // Commands of the drop-down menus.
    enum : UINT {
        ID_EDIT_GEOMETRY = 1802,
        ID_EDIT_PROFILE = 1796,
        ID_NEW_PROFILE = 1799,
        ID_EDIT_TEMPLATE = 1795,
        ID_NEW_TEMPLATE = 1801,
        ID_SURFACE_MANAGER = 31517,
        ID_ROAD_OPTIONS = 566,
    };
    // The drop-down menus of the language library, one per menu button.
    enum : UINT {
        IDM_PROFILE = 2636,
        IDM_TEMPLATE = 2632,
        IDM_SURFACE = 2641,
        IDM_OPTIONS = 2642,
        IDM_ALIGNMENT = 2643,
    };
    // Texts.
    enum : UINT {
        IDS_TITLE = 20199,
        IDS_STAKE = 20200,
        IDS_MENU_PROFILE = 20201,
        IDS_MENU_TEMPLATE = 20202,
        IDS_MENU_SURFACE = 20203,
        IDS_MENU_OPTIONS = 20204,
        IDS_MENU_ALIGNMENT = 20205,
        IDS_TITLE_ROAD = 20208,
        IDS_UNNAMED_PROFILE = 20209,
        IDS_NEW_PROFILE_NAME = 20210,
        IDS_NEW_PROFILE_LABEL = 20211,
        IDS_NEW_PROFILE_TITLE = 20212,
        IDS_UNNAMED_TEMPLATE = 20216,
        IDS_NEW_TEMPLATE_NAME = 20217,
        IDS_NEW_TEMPLATE_LABEL = 20218,
        IDS_NEW_TEMPLATE_TITLE = 20219,
        IDS_TEMPLATE_EXISTS_TITLE = 20223,
        IDS_TEMPLATE_EXISTS = 20224,
        IDS_START = 16379,
        IDS_NO_REFLINE = 16380,
        IDS_SAVE_FAILED = 71850,
    };
    // Images: the menu buttons' drop-down mark, the stake button.
    enum : int { IDI_MENU = 723, IDI_STAKE = 637, IDI_STAKE_DISABLED = 3103, MENU_ICON_SIZE = 12 };

    CAlignSettings();
    ~CAlignSettings() override;

    // The road (returnToList 1: closing shows the road list again). Makes it
    // the document's current road; another road than before clears the
    // design-source options and the reference line.
    void SetAlignment(AlignmentVL* road, int returnToList);
    AlignmentVL* GetAlignment() const { return m_Alignment; }
    // Refills everything from the road; save 1 writes the road's LandXML file
    // first (and preferTemplate 1 then chooses template mode when a template
    // set is named). The editors call it when they hand the road back.
    void Refresh(int save, int preferTemplate);
    // The reference line picked on the map (null: none).
    void SetRefLine(FigInfo* line);
    int IsPickingRefLine() const { return m_PickingRefLine; }
    // The alignment editor (the run's one, made on first use).
    CAlignEditor* GetAlignEditorDlg();
    // The project's contents go: no road, no reference line, no options.
    void Reset();
    // The road is about to be freed: the dialog (and its start dialog) let go
    // of it wherever they hold it.
    void ForgetRoad(const AlignmentVL* road) override;

    // ---- What the buttons and lists do (a tap reaches these)
    void OnOptCrossSections();
    void OnOptTemplate();
    void OnOptSurface();
    void OnOptRefLine();
    void OnProfileSelected();
    void OnTemplateSelected();
    void OnSectionSelected();
    // A command of a drop-down menu.
    void OnMenuCommand(UINT command);
    void OnEditGeometry();
    void OnEditProfile();
    void OnEditTemplate();
    void OnEditStart();
    void OnNewProfile();
    void OnNewTemplateSet();
    void OnSurfaceManager();
    void OnRoadOptions();
    void OnPickRefLine();
    void OnStake();
    // The alignment editor closed: show this dialog and refill it (saving
    // the road when the editor changed it).
    void OnAlignEditorClosed(int changed) override;

    // ---- State read by tests and by the road staking dialog
    int GetOptions(int* sections, int* templateSet, int* surface, int* refLine) const;
    AlignmentVL* GetPrevCurrentRoad() const { return m_PrevCurrentRoad; }
    int GetReturnToList() const { return m_ReturnToList; }
    const CString& GetProfileText() const { return m_ProfileText; }
    const CString& GetTemplateText() const { return m_TemplateText; }
    const CString& GetSectionText() const { return m_SectionText; }
    const CString& GetStartText() const { return m_StartText; }
    const CString& GetLengthText() const { return m_LengthText; }
    const CString& GetRefLineText() const { return m_RefLineText; }
    FigInfo* GetRefLine() const { return m_RefLine; }
    CAlignSettings_StartDlg* GetStartDlg() const { return m_pStartDlg.get(); }
    CProfileEditor* GetProfileEditor() const { return m_pProfileEditor.get(); }
    CTemplateTool* GetTemplateTool() const { return m_pTemplateTool.get(); }
    // 1 when the stake button is on for the current choices.
    int StakeAllowed() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateControls();
    void FillControls();
    void FillProfiles();
    void FillTemplateSets();
    void FillSections();
    void FillSurfaces();
    void ReadControls();
    void SaveRoad();
    void CloseDialog();
    void ChooseSectionMode();
    void ChooseTemplateMode();
    void SetOptions(int sections, int templateSet, int surface, int refLine);
    void ShowMenu(UINT buttonId, UINT menuId);
    void HandOverToAlignEditor();
    CComboBox* List(UINT id);
    LXDocVL* RoadDocument() const;

    AlignmentVL* m_Alignment = nullptr;
    AlignmentVL* m_PrevCurrentRoad = nullptr;
    // The road the dialog was last given (another one clears the options).
    AlignmentVL* m_LastRoad = nullptr;
    int m_ReturnToList = 0;
    int m_OptCrossSections = 0;
    int m_OptTemplate = 0;
    int m_OptSurface = 0;
    int m_OptRefLine = 0;
    int m_HasTemplateSets = 0;
    int m_HasCrossSections = 0;
    FigInfo* m_RefLine = nullptr;
    int m_PickingRefLine = 0;
    // 1 while the alignment editor waits to be handed the road.
    int m_HandOverPending = 0;
    double m_Length = 0.0;
    CString m_ProfileText, m_TemplateText, m_SectionText, m_SurfaceText;
    CString m_LengthText, m_StartText, m_RefLineText;

    std::unique_ptr<CAlignSettings_StartDlg> m_pStartDlg;
    std::unique_ptr<CProfileEditor> m_pProfileEditor;
    std::unique_ptr<CTemplateTool> m_pTemplateTool;
    std::unique_ptr<CBtn> m_MenuButtons[5];
    std::unique_ptr<CBtn> m_StartButton;
    std::unique_ptr<CBtn> m_RefLineButton;
};
