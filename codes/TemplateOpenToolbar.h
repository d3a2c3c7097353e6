// Template open bar (frame mode 31): reads a ".tpl" file, places it on a
// project point (step 1: the target, typed or tapped, and a rotation),
// lets another template point be the one that lands on the target (step 2:
// a template marker tapped) and inserts it into the project under new ids
// with its figures rebuilt.
#pragma once

#include "EditEx.h"
#include "KWToolbar.h"
#include "Object.h"

#include <memory>

class CgPoint;
class CTemplateFile;

class CTemplateOpenToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CTemplateOpenToolbar)
public:
    enum : UINT { IDD = 2986 };
    enum : UINT {
        IDC_TARGET = 2952, IDC_ROTATION = 2998, IDC_TARGET_LABEL = 2951, IDC_ROTATION_LABEL = 2997,
        IDC_STEP = 1739, IDC_CLOSE = 1501,
    };
    enum : int { kFrameMode = 31 };

    CTemplateOpenToolbar();
    ~CTemplateOpenToolbar() override;
    // Runs the file chooser and reads the template: 1 when one was read.
    int Begin();
    int Start() { return Begin(); }
    // The frame hid the bar: the preview goes.
    void Close(int hide);

    // Step 1 a point (the target), step 2 a map item key (the new base).
    int Notify(int code, void* thing, void* extra, int kind) override;

    // The step button: to step 2, or insert and close.
    void OnStep();

    int GetStep() const { return m_Step; }
    CgPoint* GetTarget() const { return m_pTarget; }
    double GetRotation() const { return m_Rotation; }
    CTemplateFile* GetTemplate() const { return m_pTemplate.get(); }

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void GoStep(int step);
    void TargetTyped();
    void RotationTyped(int report);
    void RefreshFields();
    void Preview(int hiding = 0);
    void PlaceAtTarget();
    void UpdateButtons();

    std::unique_ptr<CTemplateFile> m_pTemplate;
    CgPoint* m_pTarget = nullptr;
    double m_Rotation = 0.0;
    int m_Step = 1;
    CEditEx m_EditTarget, m_EditRotation;
    CBtn m_StepButton, m_Close;
    UINT m_StepText = 0;
    int m_Created = 0;
    int m_Initialised = 0;
    int m_Writing = 0;
};
