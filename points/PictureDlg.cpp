/*
 * Shows a point's stored photo or runs the camera that takes a new one, depending on whether
 * m_pCamera is set. The caller fills in the id, path and camera before the dialog runs, since
 * OnInitDialog chooses the mode from them. In capture mode OnOK and OnCancel finish with the
 * camera; in view mode ShowPhoto builds a bitmap that the dialog owns.
 */
#include "PictureDlg.h"

#include "Dc.h"
#include "HiDpi.h"
#include "ImagingFactory.h"
#include "LoadStr.h"
#include "PointCamera.h"
#include "PointsServices.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <algorithm>

namespace {

// Height of the bottom button bar under the picture (unscaled).
constexpr int kButtonBar = 32;
constexpr int kHeaderStrip = 20;
constexpr int kGap = 2;

} // namespace

CPictureDlg::CPictureDlg(CWnd* parent) : CKWDialog(IDD, parent) {}

CPictureDlg::~CPictureDlg() = default;

BOOL CPictureDlg::OnInitDialog()
{
    CString title;
    title.Format(CLoadStr(IDS_TITLE), m_strPointId.GetString());
    SetTitle(title);
    if (m_pCamera)
        SetOkButton(CLoadStr(IDS_TAKE));
    CKWDialog::OnInitDialog();
    SetHelpTopic(L"notes.htm");

    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
    CRect client;
    GetClientRect(&client);
    // For a client height of 300 at no scaling, the picture runs from 20 to 266, leaving the gap
    // and the button bar below.
    const CRect area(0, dpi.ScaleY(kHeaderStrip), client.Width(),
                     client.Height() - dpi.ScaleY(kButtonBar) - dpi.ScaleY(kGap));
    CWnd* picture = nullptr;
    if (GetDlgItem(IDC_PICTURE) && m_Picture.SubclassDlgItem(IDC_PICTURE, this)) {
        picture = &m_Picture;
        m_Picture.MoveWindow(area.left, area.top, area.Width(), area.Height());
    }

    if (m_pCamera) {
        m_pCamera->SetPreviewWindow(picture);
        // The preview window is set before Open starts the preview on it. An empty path ends the
        // dialog without opening the camera, as a still would have nowhere to go.
        if (m_strPhotoPath.IsEmpty() || !m_pCamera->Open()) {
            if (app)
                PointsServices::Get().SetWaitError(L"Error initializing camera");
            EndDialog(IDCANCEL);
            return FALSE;
        }
    } else {
        // The rectangle starts at 0, 0 because it is measured inside the bitmap; the control
        // itself was already moved to the area.
        ShowPhoto(CRect(0, 0, area.Width(), area.Height()));
    }
    return FALSE;
}

void CPictureDlg::ShowPhoto(const CRect& area)
{
    std::string bytes;
    if (m_strPhotoPath.IsEmpty() || !vl::file::ReadAllBytes(m_strPhotoPath.GetString(), bytes))
        return;
    CImagingFactory factory;
    std::unique_ptr<CImage> image = factory.CreateImageFromBuffer(bytes.data(), bytes.size());
    if (!image || area.Width() <= 0 || area.Height() <= 0)
        return;
    const CSize size = image->GetSize();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    // Scaled to fit the area, centred on black.
    const double scale = std::min(static_cast<double>(area.Width()) / size.cx,
                                  static_cast<double>(area.Height()) / size.cy);
    // An 800 x 400 photo in a 400 x 300 area gets scale 0.5, the smaller of 0.5 and 0.75, and is
    // drawn 400 x 200 with 50 black rows above and below. Photos smaller than the area are
    // enlarged.
    const int w = static_cast<int>(size.cx * scale), h = static_cast<int>(size.cy * scale);
    const CRect target((area.Width() - w) / 2, (area.Height() - h) / 2, (area.Width() - w) / 2 + w,
                       (area.Height() - h) / 2 + h);
    auto shown = std::make_unique<CBitmap>();
    CDC dc;
    if (!shown->CreateCompatibleBitmap(nullptr, area.Width(), area.Height()) || !dc.CreateCompatibleDC(nullptr))
        return;
    CBitmap* old = dc.SelectObject(shown.get());
    dc.FillSolidRect(0, 0, area.Width(), area.Height(), RGB(0, 0, 0));
    image->Draw(&dc, target);
    // The bitmap must leave the device context before the control can use it.
    dc.SelectObject(old);
    if (m_Picture.GetSafeHwnd())
        m_Picture.SetBitmap(*shown);
    // The control does not own the bitmap, so the dialog keeps it alive for as long as it is
    // shown.
    m_pShown = std::move(shown);
}

void CPictureDlg::OnOK()
{
    if (m_pCamera) {
        // The still is saved before Stop, while the camera is still running.
        m_pCamera->SaveStill(m_strPhotoPath);
        m_pCamera->Stop();
    }
    CKWDialog::OnOK();
}

void CPictureDlg::OnCancel()
{
    if (m_pCamera)
        m_pCamera->Close();
    CKWDialog::OnCancel();
}
