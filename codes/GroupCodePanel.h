// The code panel: up to twelve large buttons over the map view, one per code
// of the active group (a group whose ShowPanel is 1), the current one
// checked. It is laid exactly over the map view: three columns by four rows
// on a landscape view, two by six otherwise. A tap chooses the code as the
// bar's code buttons do.
#pragma once

#include "Btn.h"
#include "Dialog.h"

#include <memory>

class CGroupCodePanel : public CDialog {
    DECLARE_DYNAMIC(CGroupCodePanel)
public:
    enum : UINT { IDD = 471, IDC_FIRST_CODE = 18001 };
    enum : int { kButtons = 12 };

    explicit CGroupCodePanel(CWnd* frame);
    ~CGroupCodePanel() override;

    // Creates the window and its buttons on the first call; refreshes.
    void Open();
    // The buttons from the active group's codes.
    void Update();
    void Show(int show);
    int IsShown() const;
    int IsCreated() const { return m_Created; }
    // Lays the panel over the map view and its buttons in the grid.
    void Relayout();
    CBtn* GetButton(int index) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    CWnd* m_pFrame = nullptr;
    std::unique_ptr<CBtn> m_Buttons[kButtons];
    int m_Created = 0;
};
