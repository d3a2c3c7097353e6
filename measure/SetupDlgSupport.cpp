#include "SetupDlgSupport.h"

#include "App.h"
#include "ControlsEdit.h"
#include "KWDialog.h"
#include "Prompt.h"
#include "SetupDialogServices.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"

namespace setupdlg {

namespace {

constexpr int kPromptSound = 4;
// Unit codes of the survey utility: the project's unit, metres, decimal
// degrees.
constexpr int kProjectUnit = 0;
constexpr int kMetres = 1;
constexpr int kDecimalDegrees = 0;
constexpr int kDefaultDecimals = -1;

} // namespace

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

T2* Driver()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

CT2DialogBar* Bar()
{
    return T2BarServices().GetFrameBar();
}

TraverseCtrlBase* Ctrl()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetTraverseCtrlBase() : nullptr;
}

NDCView* MapView()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCView() : nullptr;
}

CTDSRaw* Raw()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetZIRRaw() : nullptr;
}

CSvPnts* Store()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetPnts() : nullptr;
}

int InRoboticMultiSet()
{
    CT2DialogBar* bar = Bar();
    return bar && bar->GetMultiSetBacksight() == 0 ? 1 : 0;
}

CString FormatDirection(double degrees)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatAngle(degrees, 1, kDecimalDegrees, 0, kDefaultDecimals) : CString();
}

CString FormatPlainAngle(double degrees)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatAngle(degrees, 0, kDecimalDegrees, 0, kDefaultDecimals) : CString();
}

CString FormatLength(double length)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatDistance(length, DistanceFormat{}) : CString();
}

CString FormatMetres(double metres)
{
    return FormatLength(ProjectFromMetres(metres));
}

double ProjectFromMetres(double metres)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(metres, kMetres, kProjectUnit) : metres;
}

double MetresFromProject(double length)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(length, kProjectUnit, kMetres) : length;
}

double ParseLength(const CString& text)
{
    CSurveyUtility* util = Util();
    return util ? util->ParseDistanceEntry(text, kProjectUnit, kProjectUnit, 1, nullptr, 0, 0) : 0.0;
}

double ParseDirection(const CString& text)
{
    CSurveyUtility* util = Util();
    return util ? util->ParseDirectionEntry(text, kProjectUnit, kDecimalDegrees, 1, nullptr, 0, 0, 0) : 0.0;
}

CgPoint* FindPoint(const CString& id)
{
    CSurveyUtility* util = Util();
    CgPoint* point = nullptr;
    if (!util || !util->FindPointById(id, &point, 0))
        return nullptr;
    return point;
}

void ShowMessage(CKWDialog* dialog, const CString& text)
{
    CPrompt prompt(dialog ? static_cast<LPCTSTR>(dialog->GetTitle()) : L"", dialog, kPromptSound, 0);
    prompt.ShowSingleButton(text, CString(), L"", CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}

int AskTwoChoices(CKWDialog* dialog, const CString& text)
{
    CPrompt prompt(dialog ? static_cast<LPCTSTR>(dialog->GetTitle()) : L"", dialog, kPromptSound, 0);
    return prompt.AskTwoChoices(text, 1, CString());
}

void SelectAllText(CWnd* dialog, int id)
{
    // The edit's operations are messages to its window, whatever object
    // wraps it.
    auto* edit = dialog ? static_cast<CEdit*>(dialog->GetDlgItem(id)) : nullptr;
    if (!edit)
        return;
    edit->SetSel(0, -1);
    edit->ScrollCaret();
}

bool MeasureInstrumentHeight(CKWDialog* dialog, double* height)
{
    T2* t2 = Driver();
    int measured = 0;
    {
        CWaitCursor wait;
        measured = t2 ? t2->MeasureInstrumentHeight(height) : 0;
    }
    if (measured == 1)
        return true;
    ShowMessage(dialog, L"An error occurred while trying to measure the instrument height.");
    return false;
}

void MarkAssistantDone()
{
    TraverseCtrlBase* ctrl = Ctrl();
    if (ctrl && ctrl->GetUseAssistantOnOpen() == 1)
        SetupDialogServices::Get().SetAssistantDone(1);
}

} // namespace setupdlg
