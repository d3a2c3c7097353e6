// What the menu pages and the keyboard shortcut map ask of the rest of the
// program: the instrument's state (kind, link, orientation, abilities) and
// the tools a pick or a key starts (measurement modes, tool bars, dialogs,
// imports and exports, staking).
//
// Every hand-over is one virtual operation, so that the pages and the key
// map stay tables of entries and rules, and so that a test can give the
// instrument any state. Each operation that starts something appends a line
// to the call record (Calls) before it acts: for the tools whose subsystems
// are not built yet the record is all that happens, and tests read from it
// what a pick or a key started.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <vector>

class CVeltranoApp;
class CMainFrame;

class CMenuServices {
public:
    explicit CMenuServices(CVeltranoApp* app = nullptr) : m_pApp(app) {}
    virtual ~CMenuServices() = default;
    CMenuServices(const CMenuServices&) = delete;
    CMenuServices& operator=(const CMenuServices&) = delete;

    // The application served (the program's one application when none was given).
    CVeltranoApp* App() const;
    CMainFrame* Frame() const;

    // ---- What the pages and keys read ----
    // Instrument kind: 2, 3, 256 total stations and laser meters; 4 and 32
    // GNSS rover; 16 GNSS reference receiver.
    virtual int InstrumentKind() const;
    virtual int IsTsConnected() const;           // the total-station driver's link
    virtual int IsLaserMeterConnected() const;   // kind 3: the laser meter's link, refreshed
    virtual int IsReceiverOnline() const;        // the GNSS manager's receiver
    virtual int IsStationOriented() const;       // the current setup is complete
    virtual int IsDisto3D() const;               // the model is a 3D laser device
    virtual int CanTurn() const;
    virtual int CanAutoLocate() const;
    virtual int IsRobotic() const;
    virtual int IsReceiverRecording() const;
    virtual int HasElectronicBubble() const;
    virtual int HasInertialSensor() const;
    virtual int HasAlternateTiltMode() const;
    virtual int IsTiltCompensated() const;       // the active GNSS profile's option
    virtual int GnssAdvancedSettings() const;    // "GPSAdvancedSettings"
    virtual int MenuShortcuts() const;           // "MenuShortcuts"
    virtual CString ProjectName() const;
    virtual int UseAssistantOnOpen() const;
    virtual int IsSetupPending() const;          // the traverse controller's flag
    virtual int IsAssistantShown() const;        // the application's flag
    virtual int HasRotTransUndo() const;
    // Main page: the current instrument is connected (by kind).
    int IsInstrumentConnected() const;
    // Staking and measurement pages: 1 for the total-station kinds 2, 3, 256.
    int IsTotalStationKind() const;

    // ---- Application and main frame ----
    virtual int RunNewOrOpenProject();            // 57601 when a project was opened
    virtual void ClearAssistantFlags();
    virtual void RunStartAssistant();
    virtual void SetReconnectPending();
    virtual int RunInstrumentConnectFlow(int a, int b, int c);
    virtual int ConfirmExit();                    // 1 when the program ends
    virtual int RunInstrumentProfileDialog();     // 1 when connected after it
    virtual void DisconnectInstrument();
    // 1 while construction inspection is on; its event menu.
    virtual int IsConstInspEnabled();
    virtual void ShowInspectionMenu();
    virtual void SendFrameCommand(UINT id);       // 1573, 1748, 1913
    virtual void StoreNewPoint();                 // store-point dialog for one new point
    virtual void StoreNewPoints();                // the manual store loop
    virtual int ImportAsciiCoords();
    virtual int StoreAndOccupyPoint();
    virtual void UndoLastPoint();
    virtual void ShowRawToolbar();
    virtual void ShowCogoHistory();
    virtual int AddRawComment();                  // 1 when a comment was written
    virtual void PickPointToAverage();
    virtual void ShowDrawToolbar();
    virtual void ShowPatternToolbar();
    virtual void ShowInverseToolbar();
    virtual void ShowTravIntersect();
    virtual void ShowOffsetIntersectBar();
    virtual void ShowOffsetToolbar();
    virtual void ShowTangentCircleToolbar();
    virtual void ShowAreaCalc();
    virtual void ShowTriangle();
    virtual void ShowBaselineToolbar();
    virtual void ShowTapeLayout();
    virtual void RunGeoCalc();
    virtual CString RunCalculator();
    virtual void ShowBackgroundManager();
    virtual int AddBackgroundFile(int kind);      // 1 drawings, 2 LandXML
    virtual void ShowSurfaceManager();
    virtual int ShowTemplateOpenToolbar();
    virtual void ShowTemplateSaveToolbar();
    virtual void ShowStakeList();
    virtual void ShowAreaStake();
    virtual void ShowStakeElevation();
    virtual void StartSurfaceStaking();

    // ---- Measuring bar, traverse, staking, COGO, localisation ----
    virtual void RunMeasurementMode(int code, const CString& caption);
    virtual void RunTraverseDefinition();
    virtual void RunMultiSetAction(int action);
    virtual void ResetStakeMethod();
    virtual void SetStakeMethod(int method);
    virtual void StakePoint();
    virtual void ClearStakeObjects();
    virtual void StakeLine();
    virtual void StakeAlignment();
    virtual int RunSurfaceSelect();               // 1 on OK
    virtual void ShowCurveCalculator();
    virtual void ShowCutSheetReport();
    virtual void PrepareRotTrans();
    virtual void ShowRotTransPage();
    virtual void ShowRtsControlDlg();
    virtual int UndoRotTrans();                   // 1 when undone

    // ---- What the keyboard shortcuts start ----
    virtual int HasInstrumentBar() const;
    virtual int BarMeasureMode() const;           // the bar's measuring-mode code
    virtual int BarTargetKind() const;            // 1 foresight, 2 backsight, 0 none
    virtual void SendBarCommand(UINT id);         // 2264, 2587, 3748, 3749, 3751, 3794
    virtual void SetBarMeasureMode(int code);
    virtual void DoSetupAction(int action);
    virtual void CheckBacksight();
    virtual void PickCheckPoint();
    virtual void PickAutomapCode();
    virtual void PickFigure();
    virtual void GoHome();
    virtual void ShowMeasModePage();              // the bar pushes page 8 and resumes
    // Prism targets: the n-th usable target's index (-1 none); the role's
    // previous index after setting it (kind 1 foresight, else backsight).
    virtual int FindUsableTarget(int n) const;
    virtual int SetTargetIndex(int kind, int index);
    virtual CString TargetName(int index) const;
    virtual void ApplyTarget(int kind);           // progress, bar, prism constant
    virtual int HasAtr() const;
    virtual int HasLaserPointer() const;
    virtual int HasGuideLight() const;
    virtual int HasMeasureModes() const;
    virtual int HasLevelReadings() const;
    virtual void ToggleAtr();
    virtual void ToggleLaserPointer();
    virtual void ToggleGuideLight();
    virtual void ToggleMeasureMode();
    virtual void RunJoystick();
    virtual void RunLevel();
    virtual void RunTargetManager();
    virtual void RunElectronicBubble();
    virtual void WriteRawComment(const CString& text);

    // ---- Settings and transformation pages ----
    // The dialogs of the settings page; each returns 1 when its dialog ended
    // with OK (the language chooser: any end but Back; the settings reset: a
    // confirmed reset or a declined question).
    virtual void OpenProgramSettings();           // all pages, without a modal loop
    virtual int RunUnitsDialog();
    virtual int RunCoordSysSelect();
    virtual int RunKeyMapEditor();
    virtual int RunJobInfo();
    virtual int RunLanguageChooser();
    virtual int RunGroupCodeEditor();
    virtual int RunAutomapLibrary();
    virtual int RunSettingsReset();
    // The localisation: its method (0 none, 2 similarity, 3 Helmert), its
    // "Calculate" and "AllowPointAdjustment" options, and its actions.
    virtual int LocalisationMethod() const;
    virtual int LocalisationCalculate() const;
    virtual int LocalisationAllowsAdjustment() const;
    virtual void SetupGnssCoordSys();
    virtual void RunLocalisationSettings();
    virtual void ShowLocalisationControl();
    virtual void AdjustGnssPoints();
    virtual void LoadLocalisationFile();
    virtual void ResetLocalisation();

    // ---- Imports and exports (1 when the work ran) ----
    virtual int RunFileOperation(int page, int action);

    // Lines of the call record, oldest first.
    const std::vector<CString>& Calls() const { return m_Calls; }
    void ClearCalls() { m_Calls.clear(); }

protected:
    void Record(LPCTSTR line) { m_Calls.emplace_back(line); }
    void Record(const CString& line) { m_Calls.push_back(line); }

private:
    CVeltranoApp* m_pApp = nullptr;
    std::vector<CString> m_Calls;
};
