// The first step of the scan wizard: the scan's settings on four tabbed
// pages, Type (area type, rate, signal-to-noise, artifact filter), Resolution
// (the point spacing as angles, or as distances at a reference distance that
// the instrument can measure), Distance (an optional distance band) and
// Video. The pages write into the working parameters as the surveyor works;
// "Next" checks every page and ends the dialog with 2, the first button ends
// it with 1 without checking.
#pragma once

#include "ComboEx.h"
#include "Controls.h"
#include "ControlsTab.h"
#include "KWDialog.h"

#include <array>
#include <memory>

class CBtn;
class CEditEx;
class CScanParameters;
class CScanSettingsDlg;

// One tabbed page: a child dialog on its own template.
class CScanSetPage : public CDialog {
public:
    CScanSetPage(UINT templateId, CScanSettingsDlg* owner) : m_TemplateId(templateId), m_Owner(owner) {}
    ~CScanSetPage() override = default;

    // Creates the page window over the parent with the parameters; the
    // page then loads itself.
    BOOL CreatePage(CScanParameters* parameters, CWnd* parent);
    void SetParameters(CScanParameters* parameters) { m_Parameters = parameters; }
    UINT GetTemplateId() const { return m_TemplateId; }

    virtual bool Activate();
    virtual bool Deactivate();
    // On failure *control names the control for the focus (0 none) and
    // *title and *message the prompt.
    virtual bool ValidateSettings(int* control, CString* title, CString* message);
    virtual bool StoreSettings();
    virtual void LoadSettings() {}

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    CScanParameters* m_Parameters = nullptr;
    UINT m_TemplateId;
    CScanSettingsDlg* m_Owner;
};

class CScanSetPage_Type : public CScanSetPage {
public:
    enum : UINT { IDD = 3355 };
    enum : int { IDC_AREA = 2779, IDC_RATE = 2802, IDC_SNR = 1401, IDC_ARTIFACT = 1417 };
    explicit CScanSetPage_Type(CScanSettingsDlg* owner) : CScanSetPage(IDD, owner) {}
    BOOL OnInitDialog() override;
    bool ValidateSettings(int* control, CString* title, CString* message) override;
    bool StoreSettings() override;
    void LoadSettings() override;

private:
    CComboEx m_Area;
    CComboEx m_Rate;
};

class CScanSetPage_Res : public CScanSetPage {
public:
    enum : UINT { IDD = 3356 };
    enum : int {
        IDC_MODE = 2779,
        IDC_HZ_ANGLE = 744,
        IDC_V_ANGLE = 747,
        IDC_REFERENCE = 772,
        IDC_HZ_SPACING = 746,
        IDC_V_SPACING = 1235,
        IDC_MEASURE = 1151
    };
    // The page's mode: spacing as distances at the reference distance, or as angles.
    enum : int { ModeDistances = 0, ModeAngles = 1 };
    explicit CScanSetPage_Res(CScanSettingsDlg* owner);
    ~CScanSetPage_Res() override;
    BOOL OnInitDialog() override;
    bool ValidateSettings(int* control, CString* title, CString* message) override;
    bool StoreSettings() override;
    void LoadSettings() override;
    int GetMode() const { return m_Mode; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool& ChangedFlag(int id);
    // The box holds a typed spacing longer than the reference distance.
    bool IsRefusedSpacing(int id);
    void StoreSpacing(int id, double reference, void (CScanParameters::*set)(double));

    int m_Mode = ModeDistances;
    CComboEx m_ModeCombo;
    std::array<std::unique_ptr<CEditEx>, 5> m_Edits;
    std::array<bool, 5> m_Changed{};
    std::unique_ptr<CBtn> m_MeasureButton;
};

class CScanSetPage_Dist : public CScanSetPage {
public:
    enum : UINT { IDD = 3357 };
    enum : int { IDC_FILTER = 1401, IDC_MIN = 744, IDC_MAX = 747 };
    explicit CScanSetPage_Dist(CScanSettingsDlg* owner);
    ~CScanSetPage_Dist() override;
    BOOL OnInitDialog() override;
    bool ValidateSettings(int* control, CString* title, CString* message) override;
    bool StoreSettings() override;
    void LoadSettings() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::array<std::unique_ptr<CEditEx>, 2> m_Edits;
    std::array<bool, 2> m_Changed{};
};

class CScanSetPage_Video : public CScanSetPage {
public:
    enum : UINT { IDD = 3421 };
    enum : int {
        IDC_VIDEO = 1151,
        IDC_CHOICE = 2779,
        IDC_INTERVAL = 2802,
        IDC_LEVEL = 3354,
        IDC_CHOICE_CAPTION = 821,
        IDC_INTERVAL_CAPTION = 823,
        IDC_LEVEL_CAPTION = 825,
        IDC_NOTICE = 3263
    };
    explicit CScanSetPage_Video(CScanSettingsDlg* owner);
    ~CScanSetPage_Video() override;
    BOOL OnInitDialog() override;
    bool StoreSettings() override;
    void LoadSettings() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyLevelRule();

    std::unique_ptr<CBtn> m_VideoButton;
    CComboBox m_Choice;
    CComboBox m_Interval;
    CSliderCtrl m_Level;
    int m_LoadedInterval = 10;
};

// The tab strip over the dialog's control 2158 and its four pages.
class CScanSetTabCtrl : public CTabCtrl {
public:
    enum { PageCount = 4 };
    explicit CScanSetTabCtrl(CScanSettingsDlg* owner);
    ~CScanSetTabCtrl() override;

    void CreatePages(CScanParameters* parameters);
    void LayoutPages();
    void SelectPage(int index);
    int GetPageCount() const { return PageCount; }
    CScanSetPage* GetPage(int index) const;
    int GetCurrentIndex() const { return m_Current; }
    CSize SetItemSize(CSize size);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void ChangePage(int index);

    std::array<std::unique_ptr<CScanSetPage>, PageCount> m_Pages;
    int m_Current = 0;
    CScanSettingsDlg* m_Owner;
    CSize m_ItemSize{50, 25};
};

class CScanSettingsDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3335, IDD_LANDSCAPE = 63335 };
    enum : int { IDC_TABS = 2158 };
    enum : int { ResultLeave = 1, ResultNext = 2 };
    enum : int { PageType = 0, PageResolution = 1, PageDistance = 2, PageVideo = 3 };

    CScanSettingsDlg();
    ~CScanSettingsDlg() override;

    // openAtVideo 1 opens the Video page.
    void SetParameters(CScanParameters* parameters, int openAtVideo);
    CScanParameters* GetParameters() const { return m_Parameters; }
    CScanSetTabCtrl& GetTabs() { return *m_Tabs; }
    int GetRememberedPage() const { return m_Remembered; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CScanParameters* m_Parameters = nullptr;
    std::unique_ptr<CScanSetTabCtrl> m_Tabs;
    int m_Remembered = PageType;
};
