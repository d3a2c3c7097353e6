#include "NewProjEngine.h"

#include "AutomapFile.h"

#include "GPSPosition.h"
#include "GeoSelectDlg.h"
#include "LoadStr.h"
#include "PageProjJob.h"
#include "PageSettingsMisc.h"
#include "ProjFilesDlg.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "WinFile.h"

#include <new>

namespace {
constexpr int kPromptSound = 4;
// Mode of the units page and the coordinate-system dialog for a new project:
// nothing is written to a raw file while the project does not exist yet.
constexpr int kNewProjectMode = 1;
// Which set of the survey utility: the open project's.
constexpr int kProjectSet = 0;

// Characters a project name cannot hold (they are not allowed in folder names
// or would confuse the settings file), in the order they are listed to the user.
const wchar_t kForbiddenListed[] = L"?',*/|\\.:;\"<>";

const wchar_t kEndsWithBlank[] =
    L"The project name provided ends with a space character. Please remove space character(s) from end of "
    L"project name.";

const wchar_t kAutomapSuffix[] = L"_automap.csv";

CString Formatted(UINT id, LPCTSTR value)
{
    CString text;
    text.Format(CLoadStr(id), value);
    return text;
}

bool PathExists(const CString& path)
{
    CSurveyUtility probe;
    return probe.FileExists(path) || probe.FolderExists(path);
}
} // namespace

CNewProjEngine::CNewProjEngine()
    : m_pUnits(new (std::nothrow) CSurveyUtility)
    , m_pUnitsPage(new (std::nothrow) CPageSettingsMisc(nullptr))
    , m_pGeoDlg(new (std::nothrow) CGeoSelectDlg(nullptr))
    , m_pJobPage(new (std::nothrow) CPageProjJob(nullptr))
    , m_pProjFilesDlg(new (std::nothrow) CProjFilesDlg)
{
}

CNewProjEngine::~CNewProjEngine()
{
    delete m_pProjFilesDlg;
    delete m_pJobPage;
    delete m_pGeoDlg;
    delete m_pUnitsPage;
    delete m_pUnits;
}

CNewProjEngine& CNewProjEngine::operator=(const CNewProjEngine& other)
{
    if (this == &other)
        return *this;
    if (m_pUnits && other.m_pUnits)
        *m_pUnits = *other.m_pUnits;
    m_Job = other.m_Job;
    m_RecentSystems.RemoveAll();
    for (INT_PTR i = 0; i < other.m_RecentSystems.GetSize(); ++i)
        m_RecentSystems.Add(other.m_RecentSystems.GetAt(i));
    m_strSystemKey = other.m_strSystemKey;
    m_nVertDatumType = other.m_nVertDatumType;
    m_strVertDatumName = other.m_strVertDatumName;
    m_ProjectFiles = other.m_ProjectFiles;
    m_strProjectsFolder = other.m_strProjectsFolder;
    return *this;
}

int CNewProjEngine::Init(LPCTSTR projectsFolder, const CSurveyUtility* units, const TscStat* job, CString* error)
{
    if (!units || !m_pUnits)
        return 0;
    const CString folder = projectsFolder ? projectsFolder : L"";
    CSurveyUtility probe;
    if (!probe.FolderExists(folder)) {
        if (error)
            error->Format(L"%s %s.", (LPCTSTR)CLoadStr(IDS_FOLDER_MISSING), (LPCTSTR)folder);
        return 0;
    }
    *m_pUnits = *units;

    CVeltranoApp* app = GetVeltranoApp();
    m_RecentSystems.RemoveAll();
    if (app) {
        if (CStringArray* list = app->GetCoordSysList())
            for (INT_PTR i = 0; i < list->GetSize(); ++i)
                m_RecentSystems.Add(list->GetAt(i));
        m_strSystemKey = app->GetDefaultCoordSys();
        m_nVertDatumType = app->m_DatumVertType;
        m_strVertDatumName = app->GetVerticalDatumName();
    }

    if (job)
        m_Job = *job;
    m_ProjectFiles.InitProjectFiles();
    // A new project starts from the program's automap template, the file the
    // template check and the project files step offer.
    if (app) {
        CString templatePath;
        app->GetAutomapTemplatePath(&templatePath, 1);
        m_ProjectFiles.SetAutomapTemplateFile(templatePath);
    }
    m_strProjectsFolder = folder;

    // A new project starts with the program's default units, not the open
    // project's.
    if (m_pUnitsPage)
        m_pUnitsPage->Init(kNewProjectMode, 1, m_pUnits);
    if (m_pGeoDlg)
        m_pGeoDlg->SetSelection(kNewProjectMode, L"", &m_RecentSystems, m_strSystemKey, m_nVertDatumType,
                                m_strVertDatumName);
    if (m_pJobPage)
        m_pJobPage->Init(&m_Job);
    if (m_pProjFilesDlg)
        m_pProjFilesDlg->SetFrom(&m_ProjectFiles, 1);
    return 1;
}

void CNewProjEngine::SetProjectName(LPCTSTR name)
{
    const CString text = name ? name : L"";
    if (text.IsEmpty())
        m_ProjectFiles.SetProjectFile(L"");
    else
        m_ProjectFiles.SetProjectFile(m_strProjectsFolder + text);
}

CString CNewProjEngine::GetProjectName() const { return m_ProjectFiles.GetProjectFile(0); }

int CNewProjEngine::ValidateName(LPCTSTR name, CString* error) const
{
    const CString text = name ? name : L"";
    CString reason;
    int usable = 0;
    if (text.IsEmpty()) {
        reason = CLoadStr(IDS_NAME_EMPTY);
    } else if (!CProjectFiles::IsAsciiOnly(text)) {
        reason = CLoadStr(IDS_NAME_NOT_ASCII);
    } else if (text.FindOneOf(kForbiddenListed) >= 0) {
        reason = CLoadStr(IDS_NAME_BAD_CHARS);
        for (const wchar_t* c = kForbiddenListed; *c; ++c) {
            reason += *c;
            reason += L' ';
        }
    } else if (text[text.GetLength() - 1] == L' ') {
        reason = kEndsWithBlank;
    } else if (m_strProjectsFolder.IsEmpty()) {
        // Refused without a text: there is nowhere to make the project.
    } else if (const int longest = LongestUsableName(); text.ToUtf8().size() > static_cast<std::size_t>(longest)) {
        reason.Format(CLoadStr(IDS_NAME_TOO_LONG), longest);
    } else if (PathExists(m_strProjectsFolder + text)) {
        reason = Formatted(IDS_NAME_EXISTS, text);
    } else {
        usable = 1;
    }
    if (error)
        *error = reason;
    return usable;
}

int CNewProjEngine::LongestUsableName() const
{
    // Every file of the project is named after it; the automap file adds the
    // longest ending, and a file saved whole is first written under a longer
    // temporary name beside it. The host's limit counts bytes.
    const std::size_t limit = vl::file::MaxNameBytes(m_strProjectsFolder);
    const std::size_t suffix = CString(kAutomapSuffix).ToUtf8().size() + vl::file::kAtomicTempNameExtra;
    return limit > suffix ? static_cast<int>(limit - suffix) : 0;
}

int CNewProjEngine::CheckProjectFiles()
{
    if (!m_pProjFilesDlg)
        return 0;
    m_pProjFilesDlg->SetFrom(&m_ProjectFiles, 1);
    if (!CProjectFiles::IsFileExist(m_ProjectFiles.GetAutomapTemplateFile(1))) {
        CString appTemplate;
        if (CVeltranoApp* app = GetVeltranoApp())
            app->GetAutomapTemplatePath(&appTemplate, 1);
        CString message = CLoadStr(IDS_TEMPLATE_MISSING);
        message += appTemplate;
        message += L"\r\n\r\n";
        message += CLoadStr(IDS_TEMPLATE_MISSING_ASK);
        CPrompt prompt(CString(CLoadStr(IDS_TEMPLATE_MISSING_TITLE)), nullptr, kPromptSound, 0);
        const CString makeLabel = CLoadStr(IDS_TEMPLATE_MAKE);
        const CString goOnLabel = CLoadStr(IDS_TEMPLATE_GO_ON);
        if (prompt.AskTwoChoices(message, 1, CString(), makeLabel, goOnLabel) == 1) {
            // A template that starts as the automap file's header line, for
            // this project and the next ones; where it cannot be made, the
            // project files step lets another be chosen.
            if (CEdFcfDoc::CreateHeaderFile(m_ProjectFiles.GetAutomapTemplateFile(1)) < 0)
                EditProjectFiles();
        } else {
            // The project goes on without a template.
            m_ProjectFiles.SetUseTemplateFlag(0);
        }
    }
    return 1;
}

CString CNewProjEngine::BuildSummary() const
{
    CString summary;
    CString text;
    if (m_pUnits) {
        const int unit = m_pUnits->GetUnitLen(kProjectSet);
        summary += CLoadStr(unit == 2 || unit == 3   ? IDS_SUM_LENGTH_IFEET
                            : unit == 4 || unit == 5 ? IDS_SUM_LENGTH_USFEET
                                                     : IDS_SUM_LENGTH_METRES);
        text.Format(CLoadStr(IDS_SUM_SCALE), m_pUnits->GetScale(kProjectSet));
        summary += text;
        const int direction = m_pUnits->GetDirection(kProjectSet);
        summary += CLoadStr(direction == 1 ? IDS_SUM_DIRECTION_1
                            : direction == 2 ? IDS_SUM_DIRECTION_2
                                             : IDS_SUM_DIRECTION_0);
    }
    summary += Formatted(IDS_SUM_SYSTEM, m_strSystemKey);
    CString datum;
    CGPSPosition::DescribeVerticalDatum(m_nVertDatumType, m_strVertDatumName, m_strSystemKey, 0, &datum);
    summary += Formatted(IDS_SUM_VDATUM, datum);

    CString projectLower = m_ProjectFiles.GetProjectFile(0);
    projectLower.MakeLower();
    if (m_ProjectFiles.IsRawAssigned()) {
        const CString raw = m_ProjectFiles.GetRawFile(0);
        CString rawLower = raw;
        rawLower.MakeLower();
        rawLower.Replace(L".raw", L"");
        rawLower.Replace(L".rae", L"");
        if (rawLower != projectLower)
            summary += Formatted(IDS_SUM_RAW, raw);
    }
    summary += Formatted(IDS_SUM_ENCRYPT,
                         CLoadStr(m_ProjectFiles.GetRawEncrypt() == CProjectFiles::RAW_ENCIPHERED
                                      ? IDS_SUM_ENCRYPT_YES
                                      : IDS_SUM_ENCRYPT_NO));
    if (m_ProjectFiles.IsCopyRawFile())
        summary += Formatted(IDS_SUM_COPY_RAW, m_ProjectFiles.GetCopyRawFile(0));
    const CString automap = m_ProjectFiles.GetAutomapFile(0);
    if (!automap.IsEmpty()) {
        CString automapLower = automap;
        automapLower.MakeLower();
        if (automapLower != projectLower + kAutomapSuffix)
            summary += Formatted(IDS_SUM_AUTOMAP, automap);
    }
    if (m_ProjectFiles.GetUseTemplateFlag())
        summary += Formatted(IDS_SUM_TEMPLATE, m_ProjectFiles.GetAutomapTemplateFile(0));
    const CString features = m_ProjectFiles.GetFeatureFile(0);
    if (!features.IsEmpty())
        summary += Formatted(IDS_SUM_FEATURE, features);
    return summary;
}

void CNewProjEngine::EditUnits()
{
    if (!m_pUnitsPage || !m_pUnits)
        return;
    m_pUnitsPage->Init(kNewProjectMode, 0, m_pUnits);
    if (m_pUnitsPage->DoModal() == IDOK)
        m_pUnitsPage->ApplyTo(m_pUnits);
}

void CNewProjEngine::EditCoordSys()
{
    if (!m_pGeoDlg)
        return;
    m_pGeoDlg->SetSelection(kNewProjectMode, L"", &m_RecentSystems, m_strSystemKey, m_nVertDatumType,
                            m_strVertDatumName);
    if (m_pGeoDlg->DoModal() == IDOK)
        m_pGeoDlg->GetSelection(&m_RecentSystems, &m_strSystemKey, &m_nVertDatumType, &m_strVertDatumName);
}

void CNewProjEngine::EditProjectFiles()
{
    if (!m_pProjFilesDlg)
        return;
    m_pProjFilesDlg->SetFrom(&m_ProjectFiles, 1);
    if (m_pProjFilesDlg->DoModal() == IDOK)
        m_pProjFilesDlg->ApplyTo(&m_ProjectFiles);
}

void CNewProjEngine::EditJobInfo()
{
    if (!m_pJobPage)
        return;
    m_pJobPage->Init(&m_Job);
    if (m_pJobPage->DoModal() == IDOK)
        m_pJobPage->Apply(&m_Job);
}

int CNewProjEngine::Commit()
{
    if (!m_pUnits || !m_pUnitsPage || !m_pJobPage || !m_pProjFilesDlg)
        return 0;
    CVeltranoApp* app = GetVeltranoApp();
    CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
    if (!doc)
        return 0;
    m_pUnitsPage->Init(kNewProjectMode, 0, m_pUnits);
    m_pUnitsPage->Apply();

    m_pProjFilesDlg->SetFrom(&m_ProjectFiles, 1);
    doc->SetProjectFiles(&m_ProjectFiles);

    // The application's job record was reset with the new document: what the
    // engine's job adds is logged to the new project's raw file. That file is
    // attached when the project loads; until then the writer keeps the
    // records, and the file of a project opened before gets none of them.
    if (CTDSRaw* raw = app->GetZIRRaw())
        raw->DetachFile();
    m_pJobPage->Init(&m_Job);
    m_pJobPage->LogToRaw(app->GetJobInfo(), app->GetZIRRaw());
    m_pJobPage->Apply(app->GetJobInfo());

    return doc->WriteProjectIni() ? 1 : 0;
}

void CNewProjEngine::ApplyCoordSys()
{
    if (!m_pGeoDlg)
        return;
    m_pGeoDlg->SetSelection(kNewProjectMode, L"", &m_RecentSystems, m_strSystemKey, m_nVertDatumType,
                            m_strVertDatumName);
    m_pGeoDlg->ApplySelection();
}
