// Survey utility: probes of the handheld controller (identity device,
// controller model, external module).
#include "SurveyUtility.h"

#include "WinFormat.h"
#include "WinSync.h"
#include "WinSystem.h"

#include <cstring>

namespace {

constexpr DWORD kIoctlReadIdentity = 0xC500D1;
constexpr DWORD kIoctlQueryModule = 3;

// System-parameter query actions of the controller's platform texts.
constexpr UINT kSpiPlatformManufacturer = 262;
constexpr UINT kSpiOemInfo = 258;

// The platform's system texts (manufacturer, OEM information). The host has
// no such texts: the query reports them absent, and the controller is then
// never taken for a particular model.
bool QuerySystemText(UINT action, CString& text)
{
    (void)action;
    text.Empty();
    return false;
}

bool ContainsPs236(CString text, int minLength)
{
    text.MakeLower();
    return text.GetLength() >= minLength && text.Find(L"ps236") >= 0;
}

} // namespace

CString CSurveyUtility::GetDeviceId()
{
    if (!m_DeviceId.IsEmpty())
        return m_DeviceId;

    CString text;
    HANDLE device = CreateFile(L"LID1:", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, 0, 0, nullptr);
    if (device != INVALID_HANDLE_VALUE) {
        DWORD answer[2] = {0, 0};
        DWORD returned = 0;
        if (DeviceIoControl(device, kIoctlReadIdentity, nullptr, 0, answer, sizeof(answer), &returned, nullptr)) {
            text.Format(L"%08X", answer[1]);
            m_ControllerKind = kControllerIdentityDevice;
        }
        CloseHandle(device);
    }

    if (!text.IsEmpty()) {
        text.MakeUpper();
        std::wstring digits;
        for (wchar_t c : text.wstr()) {
            if (std::wcschr(L"0123456789ABCDEF", c) && c != L'\0')
                digits.push_back(c);
        }
        while (digits.size() < 12)
            digits.insert(0, 1, L'0');
        while (digits.size() > 12)
            digits.erase(0, 1);
        text = CString(L"F013" + digits);
    }
    m_DeviceId = text;
    return text;
}

bool CSurveyUtility::IsPs236Controller()
{
    CString manufacturer, oemInfo;
    QuerySystemText(kSpiPlatformManufacturer, manufacturer);
    QuerySystemText(kSpiOemInfo, oemInfo);
    return ContainsPs236(manufacturer, 7) || ContainsPs236(oemInfo, 6);
}

bool CSurveyUtility::QueryExternalModule(int* code)
{
    if (!code)
        return false;
    HANDLE device = CreateFile(L"EFI1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    DWORD answer[6] = {0, 0, 0, 0, 0, 0};
    DWORD returned = 0;
    bool fitted = false;
    if (DeviceIoControl(device, kIoctlQueryModule, nullptr, 0, answer, sizeof(answer), &returned, nullptr) == 1) {
        switch (answer[0]) {
        case 16:
        case 19:
            fitted = true;
            break;
        case 17:
            fitted = true;
            *code = 0x00010001;
            break;
        case 18:
            fitted = true;
            *code = 0x00010080;
            break;
        default:
            break;
        }
    }
    CloseHandle(device);
    return fitted;
}
