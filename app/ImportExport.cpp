// The import and export commands of the application: each asks for the file
// (or runs its format's dialog), hands it to the format's engine and reports
// the outcome. 1 when the user confirmed and the engine ran, 0 when the user
// cancelled; whether the engine succeeded the user learns from the notice.
//
// Exports report "file written" only when the engine wrote the file;
// otherwise they say why no file was made. What an engine has to add about
// the points it wrote (points left out, characters replaced) follows the
// notice.
#include "VeltranoApp.h"

#include "App.h"
#include "AsciiOutEngine.h"
#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"
#include "AsciiOutSpecDlg.h"
#include "DXFCollectionVL.h"
#include "DlgExportDXF.h"
#include "DlgImportXYZ.h"
#include "Figures.h"
#include "ExportCR5.h"
#include "ExportFieldBook.h"
#include "ExportGnssReport.h"
#include "ExportShapefiles.h"
#include "FeatureDB.h"
#include "FileBrowse.h"
#include "FileBrowseVL.h"
#include "ImportExportTexts.h"
#include "ImportShape.h"
#include "KmlFile.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "ProgressWnd.h"
#include "ProjectDxfSource.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "SimaFile.h"
#include "TDSRaw.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Chooser and prompt titles.
enum : UINT {
    IDS_SHAPE_IMPORT = 15596,
    IDS_ASCII_EXPORT_CHOOSER = 16054,
    IDS_ASCII_EXPORT = 16055,
    IDS_SIMA_IMPORT = 16327,
    IDS_SIMA_EXPORT = 16328,
    IDS_CR5_EXPORT = 16343,
    IDS_KML_EXPORT = 16354,
    IDS_SURVEY_REPORT = 16377,
    IDS_LANDXML_EXPORT = 22011,
    IDS_FIELDBOOK_EXPORT = 22013,
    IDS_SDR_EXPORT = 22050,
};

constexpr UINT kModeSave = CFileBrowseVL::MODE_SAVE | CFileBrowseVL::MODE_OVERWRITE;   // 20
constexpr UINT kModeOpen = CFileBrowseVL::MODE_OPEN;                                    // 2
constexpr int kPromptSound = 4;
constexpr UINT kPromptIcon = 594;
constexpr UINT kPromptIconDisabled = 628;
// The CST entry is the third file type of the ASCII export's chooser.
constexpr int kCstFilterIndex = 3;
constexpr const wchar_t* kCstFormatName = L"CST";
// The raw-file pass that writes an SDR file.
constexpr int kRawModeSdr = 7;
constexpr const wchar_t* kSimaImportedFormat = L"Points imported: %d";
constexpr const wchar_t* kSurveyReportTitle = L"Export Survey Report";

// How a chooser is set up: title (a text number, else the text), help page,
// mode, file-type text and patterns, and whether it starts in the data
// folder (else the project folder).
struct Chooser {
    UINT titleId;
    const wchar_t* title;
    const wchar_t* helpPage;
    UINT mode;
    const wchar_t* fileTypes;
    const wchar_t* patterns;
    bool dataFolder;
};

// The file-type texts are passed exactly as they are, blanks included.
constexpr const wchar_t* kTypesAscii = L"Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv |CST Export (*.cst)|*.cst||";
constexpr const wchar_t* kTypesLandXml = L"LandXML (*.xml)|*.xml||";
constexpr const wchar_t* kTypesFieldBook = L"Fieldbook (*.fbk)|*.fbk||";
constexpr const wchar_t* kTypesSdr = L" SDR (*.sdr)|*.sdr||";
constexpr const wchar_t* kTypesCr5 = L" CR5 (*.cr5)|*.cr5||";
constexpr const wchar_t* kTypesSima = L"SIMA (*.sim)|*.sim||";
constexpr const wchar_t* kTypesKml = L"KML (*.kml)|*.kml||";
constexpr const wchar_t* kTypesHtml = L" HTML (*.html)|*.html||";
constexpr const wchar_t* kTypesShape = L"Shapefile (*.shp)|*.shp||";

constexpr Chooser kAscii{IDS_ASCII_EXPORT_CHOOSER, nullptr, nullptr, kModeSave, kTypesAscii, L"*.txt,*.csv,*.cst",
                         false};
constexpr Chooser kLandXml{IDS_LANDXML_EXPORT, nullptr, L"LandXML_Export.htm", kModeSave, kTypesLandXml, L"*.xml",
                           false};
constexpr Chooser kFieldBook{IDS_FIELDBOOK_EXPORT, nullptr, L"FBK_Export.htm", kModeSave, kTypesFieldBook,
                             L"*.fbk", false};
constexpr Chooser kSdr{IDS_SDR_EXPORT, nullptr, L"SDR_File_Export.htm", kModeSave, kTypesSdr, L"*.sdr", false};
constexpr Chooser kCr5{IDS_CR5_EXPORT, nullptr, L"CR5_File_Export.htm", kModeSave, kTypesCr5, L"*.cr5", false};
constexpr Chooser kSimaExport{IDS_SIMA_EXPORT, nullptr, nullptr, kModeSave, kTypesSima, L"*.sim", false};
constexpr Chooser kKml{IDS_KML_EXPORT, nullptr, nullptr, kModeSave, kTypesKml, L"*.kml", false};
constexpr Chooser kReport{0, kSurveyReportTitle, nullptr, kModeSave, kTypesHtml, L"*.html", false};
constexpr Chooser kShapeImport{IDS_SHAPE_IMPORT, nullptr, nullptr, kModeOpen, kTypesShape, L"*.shp", true};
constexpr Chooser kSimaImport{IDS_SIMA_IMPORT, nullptr, nullptr, kModeOpen, kTypesSima, L"*.sim", true};

// Sets the chooser up in the order title, help page, mode, file types and
// patterns, start folder.
void SetUp(CFileBrowse& browse, const Chooser& c, const CString& folder)
{
    browse.SetTitle(c.title ? CString(c.title) : CString(CLoadStr(c.titleId)));
    if (c.helpPage)
        browse.SetHelpTopic(c.helpPage);
    browse.SetMode(c.mode);
    browse.SetFilter(c.patterns, c.fileTypes);
    browse.SetInitialPath(folder);
}

// A prompt with the title and one full-width button.
void Tell(const CString& title, const CString& message)
{
    CPrompt prompt(title, nullptr, kPromptSound, 0);
    prompt.ShowOk(message, CString(), nullptr, kPromptIcon, kPromptIconDisabled);
}

void Tell(UINT titleId, const CString& message)
{
    Tell(CString(CLoadStr(titleId)), message);
}

bool FileExists(const CString& path)
{
    FILE* f = path.IsEmpty() ? nullptr : _wfopen(path, L"rb");
    if (!f)
        return false;
    fclose(f);
    return true;
}

// After an engine without a failure channel of its own: the file-written
// notice when the file is there, else why it is not.
void ReportWritten(CFileBrowse& browse, const Chooser& c, int result, const CString& error, UINT fallbackId)
{
    if (result == 1 && FileExists(browse.GetPathName())) {
        browse.ReportFileWritten();
        return;
    }
    const CString title = c.title ? CString(c.title) : CString(CLoadStr(c.titleId));
    Tell(title, error.IsEmpty() ? CString(CLoadStr(fallbackId)) : error);
}

} // namespace

// ---------------------------------------------------------------------------
// Commands with a chooser

int CVeltranoApp::CmdExportAscii()
{
    CSettingsXML* store = GetSettingsXML();
    if (!store)
        return 0;
    // An editing copy of the store's formats and output settings.
    CAsciiOutFormatCollection formats(store);
    if (CAsciiOutFormatCollection* kept = store->GetAsciiOutFormats())
        formats.CopyFrom(*kept);
    CAsciiOutSpec spec(&formats);
    if (CAsciiOutSpec* kept = store->GetAsciiOutSpec())
        spec = *kept;
    spec.SetFormats(&formats);

    {
        CAsciiOutSpecDlg dlg;
        dlg.Init(spec, &formats);
        if (dlg.DoModal() != IDOK)
            return 0;
        spec = dlg.GetSpec();
        spec.SetFormats(&formats);
    }
    // The formats as edited go back into the store, and the store is saved
    // at once: a cancelled chooser below does not undo this.
    CAsciiOutFormatCollection* keptFormats = store->GetAsciiOutFormats();
    if (keptFormats)
        keptFormats->CopyFrom(formats);
    if (CAsciiOutSpec* kept = store->GetAsciiOutSpec()) {
        *kept = spec;
        kept->SetFormats(keptFormats);
    }
    store->Save();

    CFileBrowse browse;
    SetUp(browse, kAscii, GetProjectFolder());
    if (spec.m_OutputFormat == kCstFormatName)
        browse.m_nFilterIndex = kCstFilterIndex;
    if (browse.DoModal() != IDOK)
        return 0;

    CString rawPath;
    if (CVeltranoDoc* doc = GetProjDoc())
        rawPath = doc->GetProjectFiles()->GetRawFile(1);
    CString completion;
    CString error;
    {
        CProgressWnd progress(m_pMainWnd, CLoadStr(IDS_ASCII_EXPORT));
        auto engine = std::make_unique<CAsciiOutEngine>();
        const int ok = engine->ExportAscii(browse.GetPathName(), rawPath, &spec, GetPnts(), &completion, &error,
                                           &progress);
        Tell(IDS_ASCII_EXPORT, ok == 1 ? completion : error);
        engine.reset();
        progress.DestroyWindow();
    }
    return 1;
}

int CVeltranoApp::CmdExportLandXML()
{
    CFileBrowse browse;
    SetUp(browse, kLandXml, GetProjectFolder());
    if (browse.DoModal() != IDOK)
        return 0;
    if (CTDSRaw* raw = GetZIRRaw())
        raw->BuildSurveySection();
    CVeltranoDoc* doc = GetProjDoc();
    LXDocVL* lx = doc ? doc->GetLXDoc() : nullptr;
    // Only a written file is announced; a failed write shows nothing.
    if (lx && lx->WriteLandXMLFile(browse.GetPathName(), 0, 1, 1, 0, 0, 0))
        browse.ReportFileWritten();
    return 1;
}

int CVeltranoApp::CmdExportFieldBook()
{
    CFileBrowse browse;
    SetUp(browse, kFieldBook, GetProjectFolder());
    if (browse.DoModal() != IDOK)
        return 0;
    CVeltranoDoc* doc = GetProjDoc();
    CString error;
    const int result = ExportFieldBook(browse.GetPathName(), doc ? doc->GetProjectName() : CString(), &error);
    ReportWritten(browse, kFieldBook, result, error, vl::io::IDS_FILE_NOT_CREATED);
    return 1;
}

int CVeltranoApp::CmdExportSdr()
{
    CFileBrowse browse;
    SetUp(browse, kSdr, GetProjectFolder());
    if (browse.DoModal() != IDOK)
        return 0;
    CTDSRaw* raw = GetZIRRaw();
    const int result = raw ? raw->ProcessFile(kRawModeSdr, browse.GetPathName(), 1) : 0;
    ReportWritten(browse, kSdr, result, CString(), vl::io::IDS_SDR_UNAVAILABLE);
    return 1;
}

namespace {

int ExportCr5(CVeltranoApp* app, bool sequential)
{
    CFileBrowse browse;
    SetUp(browse, kCr5, app->GetProjectFolder());
    if (browse.DoModal() != IDOK)
        return 0;
    CExportCR5 exporter;
    CString error;
    const int ok = sequential ? exporter.WriteSequential(app->GetPnts(), browse.GetPathName(), error)
                              : exporter.Write(app->GetPnts(), browse.GetPathName(), error);
    if (ok == 0) {
        // Without a point database the engine leaves the text empty.
        Tell(IDS_CR5_EXPORT, error.IsEmpty() ? CString(CLoadStr(vl::io::IDS_CR5_NO_POINTS)) : error);
        return 1;
    }
    browse.ReportFileWritten();
    if (!exporter.GetNotice().IsEmpty())
        Tell(IDS_CR5_EXPORT, exporter.GetNotice());
    return 1;
}

} // namespace

int CVeltranoApp::CmdExportCR5()
{
    return ExportCr5(this, false);
}

int CVeltranoApp::CmdExportCR5Sequential()
{
    return ExportCr5(this, true);
}

int CVeltranoApp::CmdExportSima()
{
    CFileBrowse browse;
    SetUp(browse, kSimaExport, GetProjectFolder());
    if (browse.DoModal() != IDOK)
        return 0;
    CVeltranoDoc* doc = GetProjDoc();
    SimaFile sima;
    CString error;
    const int result = sima.Export(browse.GetPathName(), doc ? doc->GetProjectName() : CString(), &error);
    ReportWritten(browse, kSimaExport, result, error, vl::io::IDS_FILE_NOT_CREATED);
    if (result == 1 && !sima.GetNotice().IsEmpty())
        Tell(IDS_SIMA_EXPORT, sima.GetNotice());
    return 1;
}

int CVeltranoApp::CmdExportKml()
{
    CFileBrowse browse;
    SetUp(browse, kKml, GetProjectFolder());
    if (browse.DoModal() != IDOK)
        return 0;
    CVeltranoDoc* doc = GetProjDoc();
    KmlFile kml;
    CString error;
    const int result = kml.Export(browse.GetPathName(), doc ? doc->GetProjectName() : CString(), &error);
    ReportWritten(browse, kKml, result, error, vl::io::IDS_FILE_NOT_CREATED);
    return 1;
}

int CVeltranoApp::CmdExportSurveyReport()
{
    CFileBrowse browse;
    SetUp(browse, kReport, GetProjectFolder());
    if (browse.DoModal() != IDOK)
        return 0;
    CExportGnssReport report;
    const int result = report.Export(browse.GetPathName(), CLoadStr(IDS_SURVEY_REPORT), 0);
    ReportWritten(browse, kReport, result, report.GetError(), vl::io::IDS_REPORT_NOT_WRITTEN);
    return 1;
}

// Imported points may be nodes of figures: the figures are read again from
// their table, their nodes from the points as they are now.
static void ReloadFigures(CVeltranoApp& app)
{
    if (CFigures* figures = app.GetFigures())
        figures->LoadFiguresTable(app.GetPnts());
}

int CVeltranoApp::CmdImportShapefile()
{
    CFileBrowse browse;
    SetUp(browse, kShapeImport, GetDataPath());
    if (browse.DoModal() != IDOK)
        return 0;
    auto wait = std::make_optional<CWaitCursor>();
    CProgressWnd progress(m_pMainWnd, CLoadStr(IDS_SHAPE_IMPORT));
    CString success;
    CString error;
    {
        CImportShape import;
        const int ok = import.Import(browse.GetPathName(), success, error, &progress);
        if (ok == 1)
            ReloadFigures(*this);
        Tell(IDS_SHAPE_IMPORT, ok == 1 ? success : error);
    }
    // The wait cursor goes off first, then the progress window.
    wait.reset();
    progress.DestroyWindow();
    return 1;
}

int CVeltranoApp::CmdImportSima()
{
    CFileBrowse browse;
    SetUp(browse, kSimaImport, GetDataPath());
    if (browse.DoModal() != IDOK)
        return 0;
    SimaFile sima;
    const int count = sima.Import(browse.GetPathName());
    if (count < 0) {
        Tell(IDS_SIMA_IMPORT, CString(CLoadStr(vl::io::IDS_SIMA_CANNOT_OPEN)));
        return 1;
    }
    // Shown whatever the count, 0 included.
    CString message;
    message.Format(kSimaImportedFormat, count);
    Tell(IDS_SIMA_IMPORT, message);
    return 1;
}

// ---------------------------------------------------------------------------
// Commands with a dialog of their own

int CVeltranoApp::CmdImportAscii()
{
    INT_PTR result;
    {
        CDlgImportXYZ dlg;
        dlg.m_strFolder = GetDataPath();
        result = dlg.DoModal();
    }
    if (result == IDOK)
        ReloadFigures(*this);
    // The map shows the whole project again, whether or not points came in.
    ResetMapView();
    return result == IDOK ? 1 : 0;
}

DxfExportOptions CVeltranoApp::GetDxfExportOptions()
{
    DxfExportOptions o;
    o.points = m_DXFExportPoints;
    o.lines = m_DXFExportLines;
    o.contours = m_DXFExportContours;
    o.ids = m_DXFExportID;
    o.idLayer = m_DXFExportIDLayer;
    o.descriptions = m_DXFExportDesc;
    o.descriptionLayer = m_DXFExportDescLayer;
    o.notes = m_DXFExportNote;
    o.noteLayer = m_DXFExportNoteLayer;
    o.elevations = m_DXFExportElev;
    o.elevationLayer = m_DXFExportElevLayer;
    o.textHeight = m_DXFExportTextHgt;
    o.contourInterval = GetContourInterval();
    return o;
}

void CVeltranoApp::SetDxfExportOptions(const DxfExportOptions& o)
{
    // The contour interval stays the surface settings' own.
    m_DXFExportPoints = o.points;
    m_DXFExportLines = o.lines;
    m_DXFExportContours = o.contours;
    m_DXFExportID = o.ids;
    m_DXFExportIDLayer = o.idLayer;
    m_DXFExportDesc = o.descriptions;
    m_DXFExportDescLayer = o.descriptionLayer;
    m_DXFExportNote = o.notes;
    m_DXFExportNoteLayer = o.noteLayer;
    m_DXFExportElev = o.elevations;
    m_DXFExportElevLayer = o.elevationLayer;
    m_DXFExportTextHgt = o.textHeight;
}

int CVeltranoApp::CmdExportDxf()
{
    CDlgExportDXF dlg;
    dlg.m_strFolder = GetProjectFolder();
    dlg.m_Options = GetDxfExportOptions();
    CVeltranoDoc* doc = IsProjectOpen() ? GetProjDoc() : nullptr;
    DXFCollectionVL* drawings = doc ? doc->GetDXFCollection() : nullptr;
    CProjectDxfSource source(doc, dlg.m_Options.contourInterval);
    dlg.m_pWriter = drawings ? drawings->GetReader() : nullptr;
    dlg.m_pSource = &source;
    if (dlg.DoModal() != IDOK)
        return 0;
    // An export that reached the writer keeps its options for the next one,
    // also when the file could not be written.
    SetDxfExportOptions(dlg.m_Options);
    SaveProgramSettings();
    return dlg.m_nResult == 1 ? 1 : 0;
}

int CVeltranoApp::CmdExportShapefile()
{
    CFeatureDB* db = GetFeatureDB();
    std::unique_ptr<CFeatureDB> temporary;
    if (!db) {
        temporary = std::make_unique<CFeatureDB>();
        db = temporary.get();
    }
    // The one notice at the end tells of a failure of either run.
    const int points = ExportShapefiles(db, vl::io::SHAPE_POINTS, 0);
    ExportShapefiles(db, vl::io::SHAPE_FIGURES, points == 1 ? 1 : 2);
    return 1;
}

CFeatureDB* CVeltranoApp::GetFeatureDB()
{
    if (!IsProjectOpen())
        return nullptr;
    CVeltranoDoc* doc = GetProjDoc();
    return doc ? doc->GetFeatureDB() : nullptr;
}

void CVeltranoApp::ResetMapView()
{
    CMainFrame* frame = GetMainFrame();
    if (CVeltranoView* view = frame ? frame->GetVeltranoView() : nullptr)
        view->ZoomExtents();
}
