// The photo of a point: in capture mode (a camera given) the camera's
// preview fills the picture area and OK saves a still as the point's photo;
// in view mode (no camera) the stored photo is shown scaled to fit and
// centred on black.
#pragma once

#include "ControlsButton.h"
#include "Gdi.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CPointCamera;

class CPictureDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3488 };
    enum : int { IDC_PICTURE = 35653 };
    enum : UINT { IDS_TITLE = 23286, IDS_TAKE = 16352 };

    explicit CPictureDlg(CWnd* parent = nullptr);
    ~CPictureDlg() override;

    // The point whose photo is taken or shown, and its file (a device path;
    // empty: no file may be written or read for this id).
    CString m_strPointId;
    CString m_strPhotoPath;
    // The note dialog's camera (capture mode), or null (view mode).
    CPointCamera* m_pCamera = nullptr;

    // The picture shown in the area (view mode), null before or without one.
    CBitmap* GetShownPicture() const { return m_pShown.get(); }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowPhoto(const CRect& area);

    CStatic m_Picture;
    std::unique_ptr<CBitmap> m_pShown;
};
