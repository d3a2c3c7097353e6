// Template save bar (frame mode 30): project points and figures picked on
// the map (by window or by tapping, as the selection mode says) are
// gathered into a template and written to a ".tpl" file. The points keep
// the order in which they were picked; a figure brings all its points.
#pragma once

#include "ComboEx.h"
#include "KWToolbar.h"
#include "Object.h"

#include <memory>

class CTemplateFile;

class CTemplateSaveToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CTemplateSaveToolbar)
public:
    enum : UINT { IDD = 2983 };
    enum : UINT { IDC_MODE = 2779, IDC_MODE_LABEL = 2996, IDC_CLEAR = 2692, IDC_SAVE = 1263, IDC_CLOSE = 1501 };
    enum : int { kFrameMode = 30 };

    CTemplateSaveToolbar();
    ~CTemplateSaveToolbar() override;
    // The frame shows the bar: the template is emptied and picking starts.
    void Begin();
    void Start() { Begin(); }
    // The frame hid the bar: the preview goes.
    void Close(int hide);

    // Picks: kind 2 a stored point, 3 a figure node, 9 the end of a window.
    int Notify(int code, void* thing, void* extra, int kind) override;

    // The buttons.
    void ClearSelection();
    // 1 when the template was written (the bar then closes).
    int Save();

    int GetSelectMode() const { return m_SelectMode; }
    CTemplateFile* GetTemplate() const { return m_pTemplate.get(); }

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void ApplySelectMode();
    void Preview(int hiding = 0);
    void UpdateButtons();
    void AddStoredPoint(const CString& id);

    std::unique_ptr<CTemplateFile> m_pTemplate;
    CComboEx m_ModeCombo;
    CBtn m_Clear, m_Save, m_Close;
    int m_SelectMode = 8;
    int m_Created = 0;
    int m_Initialised = 0;
};
