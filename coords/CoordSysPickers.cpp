/*
 * Supplies dialogs with a position converter, turns a group box's selection into a dictionary
 * name, warns about certain GNSS groups and runs the details dialog. The functions are independent
 * of each other. The only state held here is the fallback converter; whether the notice is still
 * wanted is kept by CoordsServices.
 */
#include "CoordSysPickers.h"

#include "ControlsList.h"
#include "CoordsServices.h"
#include "GPSPosition.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"
#include "GeocsDetailsDlg.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VLBaseApp.h"

namespace coordsys {

namespace {

enum : int { kPromptSound = 4, kOkIcon = 594, kOkDisabledIcon = 628 };

bool IsOneOf(const CString& name, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* n : names)
        if (name.CompareNoCase(n) == 0)
            return true;
    return false;
}

// The notice text for a group name, empty when the group has none.
CString NoticeFor(const CString& name)
{
    const CString advice = CString(L"\r\n\r\n") + CString(CLoadStr(IDS_GNSS_ADVICE));
    if (name.CompareNoCase(L"CANADA_GNSS") == 0)
        return CString(CLoadStr(IDS_CANADA_GNSS)) + advice;
    if (IsOneOf(name, {L"HARN_GNSS", L"NAD83_GNSS", L"UTMHARN_GNSS", L"UTMNAD83_GNSS"}))
        return CString(CLoadStr(IDS_NAD83_GNSS)) + advice;
    return CString();
}

} // namespace

CGPSPosition* Converter()
{
    if (CGPSPosition* active = CGPSPosition::GetActive())
        return active;
    // Built on the first call that finds no active converter and then shared by all later ones, so
    // whatever one caller leaves in it the next one finds.
    static CGPSPosition own;
    return &own;
}

CString CurrentGroupName(CComboBox* groupBox)
{
    if (!groupBox || groupBox->GetCurSel() < 0)
        return CString();
    const int index = static_cast<int>(groupBox->GetItemData(groupBox->GetCurSel()));
    char name[48] = {0};
    char description[64] = {0};
    if (CS_csGrpEnum(index, name, sizeof name, description, sizeof description) != 1)
        return CString();
    return CString(name);
}

int CheckGnssGroupNotice(const CString& groupName, const CString& otherGroupName)
{
    CCoordsServices& services = CoordsServices::Get();
    if (!services.GetGnssGroupNotice())
        return 0;
    // The first group takes precedence: the other one is looked at only when the first has no
    // notice, so one call shows at most one prompt.
    CString message = NoticeFor(groupName);
    if (message.IsEmpty())
        message = NoticeFor(otherGroupName);
    if (message.IsEmpty())
        return 0;
    CPrompt prompt(IDS_GNSS_NOTICE_TITLE, nullptr, kPromptSound, 0);
    prompt.ShowOk(message, CString(CLoadStr(IDS_DONT_SHOW_AGAIN)), nullptr, kOkIcon, kOkDisabledIcon);
    if (prompt.GetCheckState())
        services.SetGnssGroupNotice(0);
    return 1;
}

INT_PTR RunDetails(CGeoCoordSys* system, int mode, int viewOnly, std::unique_ptr<CGeoCoordSys>* result, int* saved)
{
    CGeocsDetailsDlg dialog;
    dialog.SetCoordSys(system, mode, viewOnly);
    const INT_PTR answer = dialog.DoModal();
    if (saved)
        *saved = dialog.IsSaved();
    // A cancelled dialog also empties *result, so a definition the caller held there before is
    // destroyed either way. *saved is set whatever the answer.
    if (result)
        result->reset(answer == IDOK ? dialog.TakeNewCoordSys() : nullptr);
    return answer;
}

} // namespace coordsys
