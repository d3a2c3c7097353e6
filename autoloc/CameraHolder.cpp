// Stand-in until the camera driver is built (see the header).
#include "CameraHolder.h"

#include "Gdi.h"
#include "WinFile.h"

#include <optional>

namespace {

// Plays the part of a capture device with a list of names and a computed picture. ListDevices
// copies the names, SelectDevice picks one of that copy, and Open and SaveStill refuse to work
// without a selection. The list held here is shared by all holders and has three states: unset
// gives the built-in camera, an empty list gives no device, and a filled list gives its names.
std::optional<std::vector<CString>>& TestDevices()
{
    static std::optional<std::vector<CString>> devices;
    return devices;
}

// The fixed still: sky over a field with a survey pole in the middle.
std::vector<DWORD> StillPixels(int w, int h)
{
    std::vector<DWORD> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // For the 640 by 480 still the horizon is row 288; the sky's red rises from 120 in row 0 to
    // 204 in row 287.
    const int horizon = h * 3 / 5;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            DWORD c;
            if (y < horizon) {
                const int t = 255 * y / horizon;
                c = static_cast<DWORD>((120 + t / 3) << 16 | (170 + t / 4) << 8 | 235);
            } else {
                const int t = 80 * (y - horizon) / (h - horizon);
                c = static_cast<DWORD>((70 - t / 2) << 16 | (140 - t) << 8 | 60);
            }
            // The pole: red and white bands, 12 pixels wide.
            const int pole = w / 2;
            // At this size the pole covers columns 314 to 325 and rows 97 to 383. Rows 97 to 119
            // give 4, an even band, so red; rows 120 to 143 give 5, so white.
            if (x >= pole - 6 && x < pole + 6 && y > h / 5 && y < h * 4 / 5)
                c = ((y / 24) % 2) ? 0x00F0F0F0 : 0x00D02020;
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = c;
        }
    }
    return px;
}

} // namespace

// Takes effect at the next ListDevices, since holders work on their own copy.
void CameraHolder::SetDevicesForTest(std::vector<CString> names) { TestDevices() = std::move(names); }

void CameraHolder::ResetDevicesForTest() { TestDevices().reset(); }

void CameraHolder::ListDevices()
{
    m_Devices = TestDevices() ? *TestDevices() : std::vector<CString>{CString(L"Built-in Camera")};
}

void CameraHolder::GetDeviceNames(CStringArray& names) const
{
    names.RemoveAll();
    for (const CString& n : m_Devices)
        names.Add(n);
}

int CameraHolder::SelectDevice(const CString& name)
{
    for (const CString& n : m_Devices) {
        if (n == name) {
            m_strSelected = name;
            return 1;
        }
    }
    // An unknown name also drops the earlier selection, so Open and SaveStill then answer 0.
    m_strSelected.Empty();
    return 0;
}

int CameraHolder::Open()
{
    // Both a selection and a preview window are needed; lacking either, a running preview is
    // marked as stopped.
    m_nRunning = m_strSelected.IsEmpty() || !m_pPreview ? 0 : 1;
    return m_nRunning;
}

int CameraHolder::SaveStill(const CString& path)
{
    if (m_strSelected.IsEmpty() || path.IsEmpty())
        return 0;
    const std::vector<DWORD> pixels = StillPixels(kStillWidth, kStillHeight);
    CBitmap still;
    if (!still.CreateBitmap(kStillWidth, kStillHeight, 1, 32, pixels.data()))
        return 0;
    // The picture is fully encoded before the file is written, so a failed encoding leaves an
    // existing file untouched.
    const std::string jpeg = still.EncodeJpeg(kStillQuality);
    if (jpeg.empty())
        return 0;
    return vl::file::WriteFileAtomically(path.GetString(), jpeg) ? 1 : 0;
}
