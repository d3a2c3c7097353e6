// The connected receiver's identity and state as label and value rows: the
// model's name, then one row for each information label of the model whose
// value the driver collects. The receiver is asked once per opening.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

class G2;

class CGPSDlgInfo : public CKWDialog {
public:
    enum : UINT { IDD = 418 };
    enum : int { IDC_GRID = 1150 };
    enum : UINT { IDS_TITLE = 26706, IDS_MODEL = 26708 };
    enum : UINT { WM_ASK_RECEIVER = 0x0400 + 2 };
    static constexpr const wchar_t* kNoAnswer = L"An error occured while requesting information from the sensor.";

    explicit CGPSDlgInfo(CWnd* parent = nullptr);
    ~CGPSDlgInfo() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    // Asks the receiver (the first time only) and fills the rows.
    void AskReceiver();
    int WasAsked() const { return m_Asked; }
    CGridCtrl& Grid() { return m_Grid; }

private:
    void Layout();

    G2* m_pG2 = nullptr;
    CGridCtrl m_Grid;
    int m_Asked = 0;
};
