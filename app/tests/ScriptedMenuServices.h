// Menu services for tests: the instrument's state as the test sets it, and
// answers for what a pick or a key starts; every start is recorded as the
// program's services record it.
#pragma once

#include "MenuApp.h"
#include "MenuServices.h"

// Stands in for the services a menu asks about the instrument and calls to start something.
// Queries return int fields, or constants in two cases, so a test changes the menu's conditions by
// writing a field before the menu asks. Starts pass their name, with the arguments where they take
// some, to the inherited Record and then return a field or a constant, so the record shows both
// what ran and in which order. RunStartAssistant is the one start that also acts on the menu,
// through the pointer the test may set.
class ScriptedServices : public CMenuServices {
public:
    using CMenuServices::CMenuServices;
    int kind = 2;
    // Answers both IsTsConnected and IsLaserMeterConnected, so a test cannot have one connected
    // without the other.
    int tsConnected = 1;
    int online = 0;
    int oriented = 1;
    int disto3D = 0;
    int canTurn = 0;
    int autoLocate = 0;
    int recording = 0;
    int bubble = 0;
    int inertial = 0;
    int alternateTilt = 0;
    int tilt = 0;
    int advanced = 1;
    int undo = 0;
    int profileOk = 0;
    int exitAnswer = 0;
    int openResult = 0;
    int useAssistant = 0;
    // Shared by RunFileOperation and AddBackgroundFile; a test that needs different results from
    // the two must change it between the calls.
    int fileResult = 0;
    int bar = 1;
    int barMode = 2;
    // Not owned. While it is null the assistant is recorded but pushes no page, so a test that
    // expects the page must set it first.
    CMenuApp* menu = nullptr;    // the assistant pushes its page here

    int InstrumentKind() const override { return kind; }
    int IsTsConnected() const override { return tsConnected; }
    int IsLaserMeterConnected() const override { return tsConnected; }
    int IsReceiverOnline() const override { return online; }
    int IsStationOriented() const override { return oriented; }
    int IsDisto3D() const override { return disto3D; }
    int CanTurn() const override { return canTurn; }
    int CanAutoLocate() const override { return autoLocate; }
    int IsReceiverRecording() const override { return recording; }
    int HasElectronicBubble() const override { return bubble; }
    int HasInertialSensor() const override { return inertial; }
    int HasAlternateTiltMode() const override { return alternateTilt; }
    int IsTiltCompensated() const override { return tilt; }
    int GnssAdvancedSettings() const override { return advanced; }
    // Fixed at 1, with no field to switch it, as is the project name below.
    int MenuShortcuts() const override { return 1; }
    CString ProjectName() const override { return L"Job1"; }
    int UseAssistantOnOpen() const override { return useAssistant; }
    int HasRotTransUndo() const override { return undo; }
    int HasInstrumentBar() const override { return bar; }
    int BarMeasureMode() const override { return barMode; }

    // The call is recorded before the answer is returned, so the record holds it for a refusing
    // answer too.
    int RunInstrumentProfileDialog() override
    {
        Record(L"InstrumentProfileDialog");
        return profileOk;
    }
    int ConfirmExit() override
    {
        Record(L"ConfirmExit");
        return exitAnswer;
    }
    int RunNewOrOpenProject() override
    {
        Record(L"RunNewOrOpenProject");
        return openResult;
    }
    void RunStartAssistant() override
    {
        Record(L"RunStartAssistant");
        if (menu) {
            // The order matters: clearing after the push would take page 18 away again.
            menu->ClearPages();
            menu->PushPage(18);
        }
    }
    // Records the three arguments in call order and reports 1 whatever they are. Called with 2, 0
    // and 1 it records "RunInstrumentConnectFlow 2 0 1".
    int RunInstrumentConnectFlow(int a, int b, int c) override
    {
        CString line;
        line.Format(L"RunInstrumentConnectFlow %d %d %d", a, b, c);
        Record(line);
        return 1;
    }
    int RunFileOperation(int page, int action) override
    {
        CString line;
        // The recorded name is FileOperation, without the Run of the method, so expectations must
        // be spelled that way; page 3 with action 7 gives "FileOperation 3 7".
        line.Format(L"FileOperation %d %d", page, action);
        Record(line);
        return fileResult;
    }
    int AddBackgroundFile(int kind) override
    {
        CString line;
        line.Format(L"AddBackgroundFile %d", kind);
        Record(line);
        return fileResult;
    }
    // Returns 1 even while the undo field is 0; that field answers HasRotTransUndo alone.
    int UndoRotTrans() override
    {
        Record(L"UndoRotTrans");
        return 1;
    }
    void ShowCutSheetReport() override { Record(L"ShowCutSheetReport"); }
    void SendFrameCommand(UINT id) override
    {
        CString line;
        line.Format(L"FrameCommand %u", id);
        Record(line);
    }
    CString RunCalculator() override
    {
        Record(L"RunCalculator");
        return L"";
    }
    void RunGeoCalc() override { Record(L"RunGeoCalc"); }
    void DisconnectInstrument() override { Record(L"DisconnectInstrument"); }
    void StoreNewPoints() override { Record(L"StoreNewPoints"); }
    int AddRawComment() override
    {
        Record(L"AddRawComment");
        return 1;
    }
    void ShowCogoHistory() override { Record(L"ShowCogoHistory"); }
    int StoreAndOccupyPoint() override
    {
        Record(L"StoreAndOccupyPoint");
        return 1;
    }
    void SendBarCommand(UINT id) override
    {
        CString line;
        // The word BarCommand keeps these lines apart from those of SendFrameCommand when the ids
        // are equal.
        line.Format(L"BarCommand %u", id);
        Record(line);
    }
    void ShowStakeList() override { Record(L"ShowStakeList"); }
    void ShowStakeElevation() override { Record(L"ShowStakeElevation"); }
    void ShowBackgroundManager() override { Record(L"ShowBackgroundManager"); }
    void ShowSurfaceManager() override { Record(L"ShowSurfaceManager"); }
    void ShowRawToolbar() override { Record(L"ShowRawToolbar"); }

    // Settings and transformation pages: every dialog ends with dialogResult;
    // the localisation reports the method and options given.
    int dialogResult = 0;
    int locMethod = 0;
    int locCalculate = 1;
    int locAdjust = 1;
    // Common path of the eight dialogs below: record the name, then return dialogResult. As they
    // share one field, a test running two dialogs with different results sets it anew in between.
    int Answer(LPCTSTR call)
    {
        Record(call);
        return dialogResult;
    }
    void OpenProgramSettings() override { Record(L"OpenProgramSettings"); }
    int RunUnitsDialog() override { return Answer(L"RunUnitsDialog"); }
    int RunCoordSysSelect() override { return Answer(L"RunCoordSysSelect"); }
    int RunKeyMapEditor() override { return Answer(L"RunKeyMapEditor"); }
    int RunJobInfo() override { return Answer(L"RunJobInfo"); }
    int RunLanguageChooser() override { return Answer(L"RunLanguageChooser"); }
    int RunGroupCodeEditor() override { return Answer(L"RunGroupCodeEditor"); }
    int RunAutomapLibrary() override { return Answer(L"RunAutomapLibrary"); }
    int RunSettingsReset() override { return Answer(L"RunSettingsReset"); }
    // The three localisation answers are queries and leave nothing in the record.
    int LocalisationMethod() const override { return locMethod; }
    int LocalisationCalculate() const override { return locCalculate; }
    int LocalisationAllowsAdjustment() const override { return locAdjust; }
};

