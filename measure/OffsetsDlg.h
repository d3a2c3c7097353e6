// The offsets dialogs: the surveyor edits an offsets record (COffsets) and
// its running state (every shot, next shot only, off).
//   COffsetsTSDlg    the distance offsets of total-station shots: forward or
//                    back, right or left, up or down, entered as seen from
//                    the instrument or from the target;
//   COffsetsGNSSDlg  the direction offset of GNSS positions: a direction
//                    with a horizontal and a vertical distance.
// Both work on a private copy of the record they are given and copy it back
// only at OK; Cancel leaves the record as it was.
//
//     COffsetsTSDlg dialog;
//     dialog.SetOffsets(offsets);
//     if (dialog.DoModal() == IDOK)
//         bar->UpdateOffsetLabel();
#pragma once

#include "KWDialog.h"
#include "Offsets.h"

#include <memory>

class CBtn;
class CEditEx;

// What both dialogs share: three edits, the running-state buttons, typed
// values made neat when a field is left, and the prompt at OK.
class COffsetsDlgBase : public CKWDialog {
public:
    enum : int { IDC_FIELD0 = 744, IDC_FIELD1 = 747, IDC_FIELD2 = 772 };
    enum : int { IDC_EVERY_SHOT = 1151, IDC_NEXT_SHOT = 1157, IDC_OFF = 1158 };
    enum : UINT { IDS_TITLE = 16413, IDS_ERROR_TITLE = 16445 };

    COffsetsDlgBase(UINT templateId, CWnd* parent);
    ~COffsetsDlgBase() override;

    // The record to edit (not owned), copied into the private record.
    void SetOffsets(COffsets* offsets);
    // The private record the dialog works on.
    const COffsets& GetWorkingOffsets() const { return m_Working; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The record's values as the three texts (and the sign flags).
    virtual void FillTexts() = 0;
    // The three texts into the private record; false with the field and
    // the parser's message when one does not parse.
    virtual bool ApplyTexts(int* failedField, CString* errorText) = 0;
    // A button of the dialog's own; true when handled.
    virtual bool OnButton(int id) = 0;
    // The dialog's own buttons made and their states shown.
    virtual void InitOwnButtons() = 0;
    virtual void RefreshOwnButtons() = 0;
    // Whether the field is a direction (else a distance).
    virtual bool IsDirectionField(int field) const = 0;

    // Takes over a template button with its tooltip and caption.
    std::unique_ptr<CBtn> MakeButton(int id, UINT tooltip, UINT caption, bool check);
    // The formatted value 0 of a field.
    CString ZeroText(int field) const;
    // Controls' texts into the members / button states and members into the controls.
    void ReadTexts();
    void Refresh();
    void OnFieldKillFocus(int field);

    COffsets m_Working;
    COffsets* m_pEdited = nullptr;
    CString m_Text[3];
    std::unique_ptr<CEditEx> m_Edit[3];
    std::unique_ptr<CBtn> m_RunButton[3];
};

class COffsetsTSDlg : public COffsetsDlgBase {
public:
    enum : UINT { IDD = 3584, IDD_LANDSCAPE = 3585 };
    enum : int {
        IDC_FROM_INSTRUMENT = 1159,
        IDC_FROM_TARGET = 1153,
        IDC_SIGN_FWD = 2935,
        IDC_SIGN_RIGHT = 1163,
        IDC_SIGN_UP = 3277,
        IDC_ZERO_FWD = 3367,
        IDC_ZERO_RIGHT = 1477,
        IDC_ZERO_UP = 1478,
    };

    explicit COffsetsTSDlg(CWnd* parent = nullptr);
    ~COffsetsTSDlg() override;

    // The sign flags as shown (forward, right, up).
    bool IsForward() const { return m_Positive[0]; }
    bool IsRight() const { return m_Positive[1]; }
    bool IsUp() const { return m_Positive[2]; }

protected:
    void FillTexts() override;
    bool ApplyTexts(int* failedField, CString* errorText) override;
    bool OnButton(int id) override;
    void InitOwnButtons() override;
    void RefreshOwnButtons() override;
    bool IsDirectionField(int) const override { return false; }

private:
    // Forward/back, right/left, up/down positive.
    bool m_Positive[3] = {true, true, true};
    std::unique_ptr<CBtn> m_FromInstrument, m_FromTarget;
    std::unique_ptr<CBtn> m_Sign[3];
    std::unique_ptr<CBtn> m_Zero[3];
};

class COffsetsGNSSDlg : public COffsetsDlgBase {
public:
    enum : UINT { IDD = 3598, IDD_LANDSCAPE = 3599 };
    enum : int { IDC_ZERO_DIRECTION = 1159, IDC_ZERO_HORIZONTAL = 1153, IDC_ZERO_VERTICAL = 2935 };

    explicit COffsetsGNSSDlg(CWnd* parent = nullptr);
    ~COffsetsGNSSDlg() override;

protected:
    void FillTexts() override;
    bool ApplyTexts(int* failedField, CString* errorText) override;
    bool OnButton(int id) override;
    void InitOwnButtons() override;
    void RefreshOwnButtons() override {}
    bool IsDirectionField(int field) const override { return field == 0; }

private:
    std::unique_ptr<CBtn> m_Zero[3];
};
