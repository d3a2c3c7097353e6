// The calculator's choice of its two systems and vertical datums: the keys
// and vertical datums typed into four boxes. A key the dictionary does not
// define is refused; an empty vertical datum is taken as the ellipsoid.
#include "GeoCalcDlg.h"

#include "GeoCoordSys.h"
#include "KWDialog.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VLBaseApp.h"

namespace {

// Text 27030 is also CGPSPosition::IDS_VDATUM_ELLIPSOID, so the default filled in here reads the
// same as the converter's own name for that datum.
enum : UINT {
    IDD_CHOOSER = 64784,
    IDD_CHOOSER_LANDSCAPE = 64785,
    IDS_ELLIPSOID = 27030,
    IDS_UNKNOWN_SYSTEM = 70752,
};
// The four ids must stay consecutive and in the order of m_Texts, because the loops address a box
// as kSourceKey + i: index 2 gives 1003, the target key.
enum : int { kSourceKey = 1001, kSourceVert = 1002, kTargetKey = 1003, kTargetVert = 1004 };
enum : int { kPromptSound = 4, kOkIcon = 594, kOkDisabledIcon = 628, kButtonsOkCancel = 3 };

// m_Texts carries the values both ways: the caller fills it before DoModal and reads it back after
// IDOK.
class CGeoCalcChooserDlg : public CKWDialog {
public:
    explicit CGeoCalcChooserDlg(CWnd* parent)
        : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_CHOOSER_LANDSCAPE : IDD_CHOOSER, parent)
    {
    }

    BOOL OnInitDialog() override
    {
        SetTitle(CString(CLoadStr(CGeoCalcDlg::IDS_TITLE)));
        SetButtonMode(kButtonsOkCancel);
        CKWDialog::OnInitDialog();
        // This runs before the boxes are filled, so an empty datum already shows as the ellipsoid.
        for (CString* vert : {&m_Texts[1], &m_Texts[3]})
            if (vert->IsEmpty())
                *vert = CString(CLoadStr(IDS_ELLIPSOID));
        for (int i = 0; i < 4; ++i)
            SetDlgItemText(kSourceKey + i, m_Texts[i]);
        return TRUE;
    }

    // Works on trimmed copies and stores them only once both keys pass, so a refused entry leaves
    // m_Texts as it was.
    void OnOK() override
    {
        CString texts[4];
        for (int i = 0; i < 4; ++i) {
            GetDlgItemText(kSourceKey + i, texts[i]);
            texts[i].Trim();
        }
        // Indices 0 and 2 are the keys. The first undefined one is reported and gets the focus,
        // and returning before the base OnOK keeps the dialog open for correction.
        for (int i : {0, 2}) {
            CGeoCoordSys system;
            system.SetKeyName(texts[i]);
            if (!system.IsDefined()) {
                CPrompt prompt(CString(CLoadStr(CGeoCalcDlg::IDS_TITLE)), this, kPromptSound, 0);
                CString message;
                message.Format(CString(CLoadStr(IDS_UNKNOWN_SYSTEM)), texts[i].GetString());
                prompt.ShowOk(message, CString(), nullptr, kOkIcon, kOkDisabledIcon);
                if (CWnd* box = GetDlgItem(kSourceKey + i))
                    box->SetFocus();
                return;
            }
        }
        for (int i : {1, 3})
            if (texts[i].IsEmpty())
                texts[i] = CString(CLoadStr(IDS_ELLIPSOID));
        for (int i = 0; i < 4; ++i)
            m_Texts[i] = texts[i];
        CKWDialog::OnOK();
    }

    // Source key, source vertical datum, target key, target vertical datum.
    CString m_Texts[4];
};

} // namespace

// Returns 1 with all four strings replaced, or 0 with none of them touched when the user cancels.
int ChooseGeoCalcSystems(CWnd* parent, CString& sourceKey, CString& sourceVert, CString& targetKey,
                         CString& targetVert)
{
    CGeoCalcChooserDlg dialog(parent);
    dialog.m_Texts[0] = sourceKey;
    dialog.m_Texts[1] = sourceVert;
    dialog.m_Texts[2] = targetKey;
    dialog.m_Texts[3] = targetVert;
    if (dialog.DoModal() != IDOK)
        return 0;
    sourceKey = dialog.m_Texts[0];
    sourceVert = dialog.m_Texts[1];
    targetKey = dialog.m_Texts[2];
    targetVert = dialog.m_Texts[3];
    return 1;
}
