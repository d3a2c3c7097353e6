// Services of the application object for the dialogs on the dialog base: the
// main frame, the screen and device, the help folder, the battery text, the
// program's keypad, the calculator and images of the base resource library.
#include "VeltranoApp.h"

#include "App.h"
#include "CalculatorDlg.h"
#include "Gdi.h"
#include "GridCtrl.h"
#include "KeyMapDlg.h"
#include "KeyPadDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "NDCView.h"
#include "ResourceLibrary.h"
#include "SurveyUtility.h"

namespace {

enum : UINT {
    IDS_BATTERY_LABEL = 16536,
    IDS_BATTERY_LABEL_DEVICE = 16537,
    IDS_BATTERY_NO_STATUS = 16538,
    IDS_BATTERY_CHARGING = 22051,
    IDS_BATTERY_PERCENT = 22052,
    IDS_BATTERY_HIGH = 22053,
    IDS_BATTERY_LOW = 22054,
    IDS_BATTERY_CRITICAL = 22055,
    IDS_BATTERY_NONE = 22056,
};

CString FormatText(UINT id, LPCTSTR a)
{
    CString s;
    s.Format(CLoadStr(id), a);
    return s;
}

CString ClassOf(CWnd* wnd)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return CString();
    wchar_t name[201] = {};
    GetClassName(wnd->GetSafeHwnd(), name, 200);
    return CString(name);
}

} // namespace

void CVeltranoApp::UpdateMapView(int force)
{
    if (NDCView* view = GetNDCView())
        view->Update(force);
}

int CVeltranoApp::IsActionKey(int action, int key)
{
    CKeyMapDlg* keyMap = GetKeyMap();
    return keyMap && keyMap->IsActionKey(action, key) ? 1 : 0;
}

CMainFrame* CVeltranoApp::FindMainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

CMainFrame* CVeltranoApp::GetMainFrame()
{
    // Null without a main window (before start-up made it, after the frame
    // closed, or asked from an instrument thread at the end of the run):
    // callers stop what they were doing. Ending the process here would cut
    // off the exit routine and the drivers' threads mid-work.
    return FindMainFrame();
}

void CVeltranoApp::SetScreenSize(int width, int height)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    m_Landscape = width > height ? 1 : 0;
}

CString CVeltranoApp::GetHelpFolder()
{
    if (!m_HelpFolder.IsEmpty())
        return m_HelpFolder;
    CSurveyUtility* util = GetUtil();
    if (!util)
        return CString();
    CString program = GetExeDir();
    if (program.Right(1) != L"\\")
        program += L"\\";
    const CString patterns[] = {program + L"Help*", CString(L"\\Tessarine\\Help*"),
                                CString(L"\\Tessarine Veltrano Help\\Help*")};
    for (const CString& pattern : patterns) {
        if (util->FolderExists(pattern)) {
            m_HelpFolder = util->GetLastFoundFolder();
            break;
        }
    }
    return m_HelpFolder;
}

void CVeltranoApp::SetPowerStatus(BYTE batteryFlag, BYTE batteryLife)
{
    m_BatteryFlag = batteryFlag;
    m_BatteryLife = batteryLife;
}

int CVeltranoApp::GetBatteryState(CString* text)
{
    const CString label(CLoadStr(m_DeviceFlag == 1 ? IDS_BATTERY_LABEL_DEVICE : IDS_BATTERY_LABEL));
    CString status = FormatText(IDS_BATTERY_NO_STATUS, label);
    int result = 0;
    if (m_BatteryFlag == 255) {
        result = 255;
    } else if (m_BatteryFlag & 8) {
        status = FormatText(IDS_BATTERY_CHARGING, label);
        result = 8;
    } else {
        status.Empty();
        result = m_BatteryFlag;
    }
    if (m_BatteryLife != 255) {
        CString percent;
        percent.Format(CLoadStr(IDS_BATTERY_PERCENT), static_cast<LPCTSTR>(label), static_cast<int>(m_BatteryLife));
        status += percent;
    } else {
        UINT id = 0;
        switch (m_BatteryFlag) {
        case 1: id = IDS_BATTERY_HIGH; break;
        case 2: id = IDS_BATTERY_LOW; break;
        case 4: id = IDS_BATTERY_CRITICAL; break;
        case 128: id = IDS_BATTERY_NONE; break;
        default: break;
        }
        if (id)
            status += FormatText(id, label);
    }
    if (text)
        *text = status;
    return result;
}

void CVeltranoApp::ShowKeypadFor(CWnd* control, int numeric, int option, int value)
{
    if (!control || !control->GetSafeHwnd())
        return;
    const CString cls = ClassOf(control);
    const CString parentClass = ClassOf(control->GetParent());

    CGridCtrl* grid = nullptr;
    if (cls.CompareNoCase(L"MFCGridCtrl") == 0)
        grid = dynamic_cast<CGridCtrl*>(control);
    else if (parentClass.CompareNoCase(L"MFCGridCtrl") == 0)
        grid = dynamic_cast<CGridCtrl*>(control->GetParent());

    CString text;
    CCellID cell;
    if (grid) {
        cell = grid->GetFocusCell();
        if (!grid->IsCellEditable(cell))
            return;
        text = grid->GetItemText(cell.row, cell.col);
    } else {
        if (cls.CompareNoCase(L"Edit") != 0 && cls.CompareNoCase(L"WCE_EDIT") != 0)
            return;
        if (!control->IsWindowEnabled() || (control->GetStyle() & ES_READONLY))
            return;
        control->GetWindowText(text);
    }

    CKeyPadDlg keypad;
    keypad.m_strText = text;
    keypad.m_bDigitsOnly = numeric == 1;
    keypad.m_bPassword = option == 1;
    keypad.m_nMaxLength = value;
    const INT_PTR result = keypad.DoModal();
    if (!control->GetSafeHwnd())
        return;
    if (result == IDOK) {
        control->SetFocus();
        control->SetWindowText(keypad.m_strText);
        // The control takes the text as if typed and confirmed with Enter.
        control->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    } else if (!grid) {
        control->ShowWindow(SW_SHOW);
        control->SetFocus();
    }
}

CString CVeltranoApp::RunCalculator(CString* result, LPCTSTR initial, int resultMode)
{
    CCalculatorDlg calculator;
    if (initial && *initial)
        calculator.SetInitialValue(initial);
    calculator.SetResultFlag(resultMode);
    calculator.SetStackFile(1, GetExeDir());
    calculator.DoModal();
    const CString text = calculator.GetResultText();
    if (result)
        *result = text;
    return text;
}

HICON CVeltranoApp::LoadResIcon(UINT id)
{
    const vl::res::ResourceLibrary* base = vl::res::Base();
    const std::string* bytes = base ? base->Image(id) : nullptr;
    return bytes ? vl::ui::CreateIconFromImageData(bytes->data(), bytes->size()) : nullptr;
}

HBITMAP CVeltranoApp::LoadResBitmap(UINT id)
{
    const vl::res::ResourceLibrary* base = vl::res::Base();
    const std::string* bytes = base ? base->Image(id) : nullptr;
    if (!bytes)
        return nullptr;
    CBitmap bitmap;
    if (!bitmap.LoadImageData(*bytes))
        return nullptr;
    return static_cast<HBITMAP>(bitmap.Detach());
}

const vl::res::ResourceLibrary* CVeltranoApp::GetBaseResourceLibrary()
{
    const vl::res::ResourceLibrary* base = GetBaseLibrary();
    return base ? base : vl::res::Base();
}

const vl::res::ResourceLibrary* CVeltranoApp::GetTextResourceLibrary()
{
    const vl::res::ResourceLibrary* language = GetLanguageLibrary();
    return language ? language : GetBaseResourceLibrary();
}

int CVeltranoApp::HasNoLanguageLibrary(UINT /*id*/)
{
    return GetLanguageLibrary() ? 0 : 1;
}
