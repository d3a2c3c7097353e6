// The target manager: the surveyor picks the foresight and the backsight
// target of the total station (of the instrument's target family), their
// heights and EDM modes, and a temporary height for foresight shots. It works
// on a copy of the program's target collection; OK copies it back, writes
// "Settings.xml", stores the indices in the instrument profile (the demo
// instrument: the driver), sends the target and EDM mode to a connected
// instrument and posts "ZT_TaregtUpdate" to the main frame. Cancel drops the
// copy. The target list and the height defaults are reached from here.
#pragma once

#include "KWDialog.h"
#include "TargetCollection.h"

#include <memory>
#include <utility>
#include <vector>

class CBtn;
class T2;

class CTargetManager : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3297, IDD_LANDSCAPE = 3298 };
    enum : int {
        IDC_BACKSIGHT = 1151, IDC_FORESIGHT = 1157, IDC_HEIGHT = 744, IDC_TARGET = 3558, IDC_EDM = 3559,
        IDC_CONSTANT = 3305, IDC_USE_TEMP = 1163, IDC_TEMP = 772, IDC_RESET_TEMP = 2935, IDC_DEFAULT_HEIGHT = 1158,
        IDC_HEIGHT_DEFAULTS = 1153, IDC_TYPE_COMBO = 2779, IDC_ICON_COMBO = 2802,
        IDC_TEMP_LABEL = 2936,   // our template's label of the temporary height
    };
    enum : UINT {
        IDS_TITLE = 28849, IDS_TARGET_MENU = 28850, IDS_BACKSIGHT = 28851, IDS_FORESIGHT = 28852,
        IDS_CONSTANT_PRISM = 28847, IDS_CONSTANT_KESTRIN = 28867, IDS_CONSTANT_OTHER = 28848,
        IDS_USE_TEMP_TIP = 15859, IDS_USE_TEMP = 15860, IDS_RESET_TEMP = 15803, IDS_DEFAULT_PRISM = 15801,
        IDS_DEFAULT_OTHER = 15802, IDS_HEIGHT_DEFAULTS = 15804, IDS_BAD_HEIGHT = 26563, IDS_BAD_TEMP = 26564,
        IDS_LIST_BUTTON = 28846, IDS_MENU_BACK = 27610,
    };
    // The EDM button before the first update, and the entry of a model
    // without a mode for the target.
    static constexpr const wchar_t* kEdmPlaceholder = L"EMD Mode";
    static constexpr const wchar_t* kEdmStandard = L"Standard";

    // openOnBacksight 1 opens on the backsight page, else the foresight page.
    explicit CTargetManager(CWnd* parent = nullptr, int openOnBacksight = 0);
    ~CTargetManager() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Reads the edit texts into the members; 0 when it fails.
    virtual int SaveControls();
    virtual void UpdateDisplay();
    // Reads both heights; a height that does not read is shown in a prompt,
    // focused and selected (0).
    int CheckHeights();

    // State for callers and tests.
    const CTargetCollection& GetWorking() const { return m_Working; }
    int GetPage() const { return m_Page; }
    int GetForesightIndex() const { return m_Foresight; }
    int GetBacksightIndex() const { return m_Backsight; }
    int GetSelectedTarget() const { return m_SelectedTarget; }
    double GetTemporaryHeight() const { return m_TempHeight; }
    int GetUseTemporary() const { return m_UseTemp; }
    const std::vector<std::pair<CString, int>>& GetTargetMenu() const { return m_TargetMenu; }
    const std::vector<std::pair<CString, int>>& GetEdmMenu() const { return m_EdmMenu; }

private:
    void ShowPage(int page);
    int& PageIndex() { return m_Page == 1 ? m_Foresight : m_Backsight; }
    CTarget* PageTarget() { return m_Working.GetAt(PageIndex()); }
    int LeaveHeight(int temporary);
    void ShowHeights();
    void UpdateConstantLabel(const CTarget* selected);
    void OnPageButton(int page);
    void OnTargetMenu();
    void OnEdmMenu();

    CTargetCollection m_Working;
    int m_Page = 1;
    int m_Foresight = 0;
    int m_Backsight = 0;
    int m_SelectedTarget = 0;
    int m_SelectedEdm = 0;
    double m_TempHeight = 0.0;
    int m_UseTemp = 0;
    int m_TempAtOpen = 0;
    int m_HeightValid = 1;
    int m_TempValid = 1;
    CString m_HeightText;
    CString m_TempText;
    std::vector<std::pair<CString, int>> m_TargetMenu;
    std::vector<unsigned> m_TargetPictures;
    std::vector<std::pair<CString, int>> m_EdmMenu;
    std::unique_ptr<CBtn> m_PageButtons[2];
};

// Target families by the texts and help pages their instruments use.
namespace vl::targets {
// Families 1, 5, 6: constants relative to the round prism, with the
// absolute constant shown beside.
inline bool ShowsAbsoluteConstant(int family) { return family == 1 || family == 5 || family == 6; }
inline bool IsKestrinFamily(int family) { return family >= 2 && family <= 4; }
} // namespace vl::targets
