// The construction-inspection controller: the project's inspection events
// (loaded from the events file on first use), the event the surveyor works
// in, the event menu (new, select, report), the checks the store paths make
// before a point is tagged with the current event, the inspection store of a
// GNSS point, and an event's report (its points gathered, reviewed in the
// report dialog, written as a KML file and a JSON file under the project's
// "Event Reports" folder). The application makes one at start-up and
// deletes it at exit; every caller asks it only while the program setting
// "Construction inspection" is on.
#pragma once

#include "ConstInspEvents.h"
#include "ConstInspGeoms.h"
#include "GPSPosition.h"
#include "WinString.h"

#include <memory>

class CFigures;
class FigInfo;
class G2DataStatistics;
class Pnt;

class ConstInspManager {
public:
    // Texts of the feature.
    enum : UINT {
        IDS_TITLE = 16848,
        IDS_NEW_EVENT = 16850,
        IDS_SELECT_EVENT = 16851,
        IDS_CREATE_REPORT = 16852,
        IDS_NO_EVENT = 16861,
        IDS_ASK_EVENT = 16864,
        IDS_ASK_EVENT_FOR_REPORT = 16868,
        IDS_BAD_EVENT_ID = 16871,
        IDS_DUPLICATE_EVENT_ID = 16872,
        // Ours: the event line above a figure's surface volume report.
        IDS_VOLUME_EVENT = 77760,
    };
    // Menu actions of the event menu.
    enum : int { ACTION_NEW = 1, ACTION_SELECT = 2, ACTION_REPORT = 3 };
    // Highest running number of an event's report files.
    static constexpr int kMaxReportNumber = 99;

    ConstInspManager();
    virtual ~ConstInspManager();
    ConstInspManager(const ConstInspManager&) = delete;
    ConstInspManager& operator=(const ConstInspManager&) = delete;

    // ---- Events
    // The current event's ID; text 16861 when none is current.
    CString GetCurrentEventId() const;
    ConstInspEvents* GetEvents() const { return m_Events.get(); }
    ConstInspGeoms* GetGeoms() const { return m_Geoms.get(); }
    // The event menu: new (allowNew), select and report (while events exist).
    void ShowEventMenu(int allowNew, int allowSelect, int allowReport);
    void NewEvent();
    void SelectEvent();
    void CreateReport();
    // 1 when an event is current (asking for one first) and, with
    // requireCode 1, the topo bar's code is a library code (asking for one).
    int EnsureCurrentEvent(int requireCode);
    // The inspection store of a GNSS point: the store-point dialog for the
    // current event; 1 when the point was stored.
    int StorePoint(Pnt& point, G2DataStatistics* statistics);
    // Stamps the current event's DateUpdate and saves the events file; 0
    // without a current event.
    int TouchCurrentEvent();
    // The automap code dialog with the code preselected; 1 when a code was
    // picked (the topo bar then holds it).
    int PickAutomapCode(const CString& code);
    // Forgets the events (with the current one) until the next menu use.
    void ReleaseEvents();
    // The same, and the main window's title line is painted again.
    void ReleaseEventsAndRefresh();

    // ---- Closing a figure from the line command bar
    void CloseFigureOnly(FigInfo* figure);
    void CloseFigureWithHeightVolume(FigInfo* figure);
    void CloseFigureWithSurfaceVolume(FigInfo* figure);
    void ShowFigureInfo(FigInfo* figure, const CString& text) { (void)figure; (void)text; }

    // ---- Formats
    // "%s-%02d" of today's date "%Y%m%d" and the number of events plus one.
    CString MakeEventId() const;
    // Local time "%Y-%m-%dT%H:%M:%S" and the zone's standard offset "%+03d:%02d".
    static CString FormatTimestamp();
    // The same for a given local time and bias (minutes west of UTC).
    static CString FormatTimestampAt(const SYSTEMTIME& local, long biasMinutes);
    // Why an ID typed for a new event is refused: 0 when it may be taken,
    // else the text id of the refusal (unsafe characters or empty, or an ID
    // another event has).
    UINT CheckNewEventId(const CString& id) const;

    // ---- Events file
    int SaveEvents(const CString& path);
    int LoadEvents(const CString& path);
    // "<project folder>Construction Inspection.xml"; empty without a project.
    static CString DefaultEventsPath();

    // ---- Report contents
    int CollectEventPoints(const CString& eventId);
    int IsPointInFigure(const CString& pointId) const;
    CString GetCodeDescription(const CString& code) const;
    CString GetCodeUnit(const CString& code) const;
    int GetCodeUnitGeometry(const CString& code) const;
    // "%.13f,%.13f,%.4f" of longitude, latitude and elevation in metres;
    // empty when the conversion fails. With a run, through its prepared
    // conversions (a report's points), else through the active converter.
    CString FormatGeodeticCoordinates(double northing, double easting, double elevation,
                                      CGPSPosition::GeodeticRun* run = nullptr) const;

    // ---- Report files
    int WriteKmlReport(const CString& path);
    int WriteJsonReport(const CString& path, const CString& kmlFileName);
    // The report folder of an event: "<project folder>Event Reports\<ID>\".
    static CString ReportFolder(const CString& eventId);
    // The first number 1-99 for which neither "<base>.kml" nor
    // "<base>.json" exists in the folder; 0 when all are taken. base is
    // "<project>_<ID>_NN".
    static int FindFreeReportNumber(const CString& folder, const CString& project, const CString& eventId);
    static CString ReportBaseName(const CString& project, const CString& eventId, int number);

    // The KML icon of point placemarks (written, never fetched).
    static const char kIconAddress[];

private:
    // Loads the events on first use; false when they cannot be made.
    bool EnsureEventsLoaded();
    void RefreshMainWindow();
    // Closes a figure, stores it marked and ends line coding when it was
    // the current one.
    void CloseFigure(FigInfo* figure);
    void ShowReportError();

    std::unique_ptr<ConstInspEvents> m_Events;
    std::unique_ptr<ConstInspGeoms> m_Geoms;
};
