// The program's answers to the observation bar and the instrument dialog:
// the settings they keep, the current alignment's station and offset, the
// instrument bar, the raw-file note of the selection and the start
// assistant's flags.
#include "AlignmentVL.h"
#include "MainFrm.h"
#include "MeasureUiServices.h"
#include "SettingsXML.h"
#include "SurveyUtility.h"
#include "T2DialogBar.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"

namespace {

// The instrument bar's message: the link state may have changed.
constexpr UINT kMsgLinkChanged = 3;

// Simple values go straight to members of the application; texts, bar refreshes and start flags
// are worked out here from several objects. Writing a member does not store it: a save has to
// follow, and of the setters only SetObservationTextSize makes it itself.
class CAppMeasureUiServices : public CMeasureUiServices {
public:
    int GetObservationTextSize() override { return App() ? App()->m_ObservationFontSize : 0; }
    void SetObservationTextSize(int size) override
    {
        CVeltranoApp* app = App();
        // An unchanged size ends here and spares writing the settings: with 12 stored, 12 writes
        // nothing, while 14 is kept and saved.
        if (!app || app->m_ObservationFontSize == size)
            return;
        app->m_ObservationFontSize = size;
        app->SaveProgramSettings();
    }
    void SaveProgramSettings() override
    {
        if (App())
            App()->SaveProgramSettings();
    }
    int GetInstrumentOption() override { return App() ? App()->m_AutoReconnect : 0; }
    void SetInstrumentOption(int value) override
    {
        // Any nonzero value is kept as 1, so 5 reads back as 1.
        if (App())
            App()->m_AutoReconnect = value ? 1 : 0;
    }
    void ShowObservationBar() override
    {
        CVeltranoApp* app = App();
        if (CMainFrame* frame = app ? app->FindMainFrame() : nullptr)
            frame->ShowObservationToolbar(1);
    }
    int IsAdminMode() override { return App() ? App()->IsAdminMode(0) : 1; }

    int GetStationOffsetTexts(const Pnt& point, int fromGnss, CString* station, CString* offset,
                              CString* cutFill) override
    {
        (void)fromGnss;
        (void)cutFill;
        CVeltranoApp* app = App();
        auto* alignment = app ? dynamic_cast<AlignmentVL*>(app->GetCurrentAlignment()) : nullptr;
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        // Station and offset are written only after this test and the computation succeed; on 0
        // they keep the caller's content. cutFill is left alone in both cases.
        if (!alignment || !util || !point.IsDefined())
            return 0;
        double along = 0.0;
        double across = 0.0;
        if (alignment->StationOffsetOfPoint(&along, &across, point, 1, nullptr, 0) != 1)
            return 0;
        DistanceFormat stationStyle;
        stationStyle.station = 1;
        // The distance along the line is first turned into the alignment's display station and
        // only then formatted in station style; the offset uses the default format.
        if (station)
            *station = util->FormatDistance(alignment->ToDisplayStation(along, 0, nullptr), stationStyle);
        if (offset)
            *offset = util->FormatDistance(across, DistanceFormat {});
        return 1;
    }

    void RefreshInstrumentBars(int type) override
    {
        CVeltranoApp* app = App();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        if (!frame)
            return;
        // Only these types reset the instrument bar, and only once its window exists. Type 8, for
        // instance, goes straight to RecalcBars, which runs for each type while there is a frame.
        const bool instrument = type == 2 || type == 3 || type == 4 || type == 16 || type == 32 || type == 256;
        if (CT2DialogBar* bar = frame->GetT2Bar(); instrument && bar && bar->GetSafeHwnd())
            bar->InitForInstrument(nullptr);
        frame->RecalcBars(1);
    }
    void LogInstrumentSelected() override
    {
        if (App())
            App()->LogInstrumentSelected();
    }
    void OnLinkStateChanged() override
    {
        CVeltranoApp* app = App();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr;
        if (bar && bar->GetSafeHwnd())
            bar->PostMessage(kMsgLinkChanged, 0, 0);
    }
    void NoteInstrumentDialogEnded(int ok) override
    {
        CVeltranoApp* app = App();
        TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
        if (!traverse || traverse->GetUseAssistantOnOpen() != 1)
            return;
        // One request flag is raised and the other is left as it was; both stay untouched unless
        // the assistant option read above is exactly 1.
        if (ok)
            app->m_ProfileConnectRequest = 1;
        else
            app->m_ProfileAssistantRequest = 1;
    }
    void SaveSettingsStore() override
    {
        CVeltranoApp* app = App();
        if (CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr)
            settings->Save();
    }

private:
    // The cast gives null if the running application is absent or of another class, and the
    // methods above fall back on that.
    static CVeltranoApp* App() { return dynamic_cast<CVeltranoApp*>(GetVLBaseApp()); }
};

} // namespace

void InstallMeasureUiServices()
{
    static CAppMeasureUiServices services;
    MeasureUiServices::Install(&services);
}
