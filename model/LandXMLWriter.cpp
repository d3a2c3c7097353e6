// The LandXML writer of the document: the file, the root element and the
// order of the sections; each model object writes its own element.
#include "LXDocVL.h"

#include "AlignmentBase.h"
#include "App.h"
#include "DevicePath.h"
#include "FStream.h"
#include "LoadStr.h"
#include "ProgressWnd.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <ctime>
#include <set>
#include <sys/stat.h>

namespace {

constexpr int kProgressSteps = 14;

std::set<std::string>& OwnFiles()
{
    static std::set<std::string> files;
    return files;
}

bool Exists(const std::string& host)
{
    struct stat st {};
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Keeps a copy of a file this program did not write as "<name>.bak". The
// copy is written beside it under a temporary name, checked whole and only
// then renamed into place, so a ".bak" is never part of a file. One that is
// there already is kept, unless it is the start of the file and shorter (a
// copy cut short before this was so): that one is made again. False when
// the copy failed; the file is then not written.
bool KeepBackup(const std::string& host, const std::wstring& device)
{
    if (!Exists(host) || OwnFiles().count(host))
        return true;
    const std::wstring backup = device + L".bak";
    std::string original;
    if (!vl::file::ReadAllBytes(device.c_str(), original))
        return false;
    std::string kept;
    if (Exists(host + ".bak") && vl::file::ReadAllBytes(backup.c_str(), kept) &&
        !(kept.size() < original.size() && original.compare(0, kept.size(), kept) == 0))
        return true;
    vl::file::AtomicFile file;
    FILE* out = file.Open(backup.c_str(), L"wb");
    if (!out)
        return false;
    // Whole means every byte reached the temporary file; a failure drops it.
    const int fd = vl::file::detail::DescriptorOf(out);
    struct stat st {};
    if (std::fwrite(original.data(), 1, original.size(), out) != original.size() || std::fflush(out) != 0 ||
        fd < 0 || ::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != original.size())
        return false;
    return file.Commit();
}

bool SurveyHasScans(COcSurvey* survey)
{
    if (!survey)
        return false;
    auto& setups = survey->GetSetups();
    for (int i = 0; i < setups.GetCount(); ++i)
        if (auto* oc = dynamic_cast<COcInstrumentSetup*>(setups.GetAt(i)))
            if (oc->GetScans().GetCount() > 0)
                return true;
    return false;
}

} // namespace

bool LXDocVL::IsOwnFile(const std::string& hostPath) { return OwnFiles().count(hostPath) != 0; }

bool LXDocVL::WriteLandXMLFile(CString path, int alignments, int projectPoints, int figures, int pointGroups,
                               int gradeModels, int parcels)
{
    bool creates = false;
    if (path.IsEmpty()) {
        path = m_UserXmlPath;
        if (path.IsEmpty())
            return false;
        creates = !Exists(vl::path::ToHost(path.GetString()));
    }
    const std::string host = vl::path::ToHost(path.GetString());
    if (host.empty())
        return false;
    // Saves of this file that failed or were killed may have left their
    // temporary files; so may this one when it fails.
    const CString backup = path + L".bak";
    auto sweep = [&] {
        vl::file::RemoveStaleTemporaries(path);
        vl::file::RemoveStaleTemporaries(backup);
    };
    sweep();
    if (!KeepBackup(host, path.GetString())) {
        sweep();
        return false;
    }
    SetApplicationInfo();
    FStream stream(path);
    if (!stream.IsOpen())
        return false;
    EnsureUnits();
    SetWriteFlag(WRITE_PROJECT, true);
    SetWriteFlag(WRITE_APPLICATION, true);
    SetWriteFlag(WRITE_ALIGNMENTS, alignments != 0);
    SetWriteFlag(WRITE_POINT_GROUPS, pointGroups != 0);
    SetWriteFlag(WRITE_PROJECT_POINTS, projectPoints != 0);
    SetWriteFlag(WRITE_GRADE_MODELS, gradeModels != 0);
    SetWriteFlag(WRITE_PARCELS, parcels != 0);
    SetWriteFlag(WRITE_SURFACES, false);
    SetWriteFlag(WRITE_FIGURES, figures != 0);
    toXml(stream);
    if (!stream.Close()) {
        sweep();
        return false;
    }
    OwnFiles().insert(host);
    if (creates)
        if (CVLBaseApp* app = GetVLBaseApp())
            app->AddWrittenLandXML(path);
    return true;
}

void LXDocVL::toXml(FStream& s)
{
    CProgressWnd* progress = nullptr;
    if (AfxGetMainWnd()) {
        progress = new CProgressWnd;
        if (progress->Create(AfxGetMainWnd(), CLoadStr(IDS_WRITE_PROGRESS), TRUE, FALSE)) {
            progress->SetRange(0, kProgressSteps, 1);
            progress->StepIt();
        }
    }
    auto step = [progress] {
        if (progress)
            progress->StepIt();
    };

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CString date, time;
    date.Format(L"%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    time.Format(L"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    setAttr(DATE, date);
    setAttr(TIME, time);

    s.write("<LandXML xmlns=\"");
    s.write(kLandXml10Namespace);
    s.write("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"");
    s.write(kLandXml10Namespace);
    s.write(" ");
    s.write(kLandXml10Schema);
    s.write("\"");
    WriteAttr(s, "date", date);
    WriteAttr(s, "time", time);
    // The schema requires a version.
    WriteAttr(s, "version", hasAttr(VERSION) ? getAttr(VERSION) : CString(kDefaultVersion));
    if (hasAttr(LANGUAGE))
        WriteAttr(s, "language", getAttr(LANGUAGE));
    if (hasAttr(READ_ONLY)) {
        const CString v = getAttr(READ_ONLY);
        s.write(" readOnly=\"");
        BooleanObject::streamOut(s, v.CompareNoCase(L"true") == 0 || v == L"1");
        s.write("\"");
    }
    if (hasAttr(LANDXML_ID)) {
        s.write(" LandXMLId=\"");
        IntegerObject::streamOut(s, std::wcstoll(getAttr(LANDXML_ID).GetString(), nullptr, 10));
        s.write("\"");
    }
    if (hasAttr(CRC)) {
        s.write(" crc=\"");
        IntegerObject::streamOut(s, std::wcstoll(getAttr(CRC).GetString(), nullptr, 10));
        s.write("\"");
    }
    s.write(">");

    if (GetWriteFlag(WRITE_UNITS))
        for (auto& u : units())
            u->toXml(s);
    step();
    if (GetWriteFlag(WRITE_PROJECT))
        for (auto& p : project())
            p->toXml(s);
    step();
    if (GetWriteFlag(WRITE_APPLICATION))
        for (auto& a : application())
            a->toXml(s);
    step();
    if (m_pPointGroups && GetWriteFlag(WRITE_POINT_GROUPS))
        m_pPointGroups->toXml(s);
    step();
    if (CgPointsVL* points = GetProjectPoints(); points && GetWriteFlag(WRITE_PROJECT_POINTS))
        points->toXml(s);
    step();
    if (m_pAlignments && GetWriteFlag(WRITE_ALIGNMENTS))
        m_pAlignments->toXml(s);
    step();
    if (m_pGradeModels && GetWriteFlag(WRITE_GRADE_MODELS))
        m_pGradeModels->toXml(s);
    step();
    if (m_pParcels && GetWriteFlag(WRITE_PARCELS))
        m_pParcels->toXml(s);
    step();
    if (m_pPlanFeatures && GetWriteFlag(WRITE_PLAN_FEATURES))
        m_pPlanFeatures->toXml(s);
    step();
    if (m_pSurfaces && GetWriteFlag(WRITE_SURFACES))
        m_pSurfaces->toXml(s);
    step();
    const bool survey = SurveyHasScans(m_pSurvey);
    if (survey)
        m_pSurvey->toXml(s);
    step();
    if (m_pFigures && GetWriteFlag(WRITE_FIGURES))
        m_pFigures->toXml(s);
    step();
    if (survey) {
        WriteOcXmlSection(s);
        step();
    }
    delete progress;
    s.write("</LandXML>");
}

void LXDocVL::WriteOcXmlSection(FStream& s)
{
    if (!m_pSurvey)
        return;
    s.write("<");
    s.write(kOcXmlElement);
    s.write(" xmlns=\"");
    s.write(kOcXmlNamespace);
    s.write("\" xsi:schemaLocation=\"");
    s.write(kOcXmlNamespace);
    s.write(" ");
    s.write(kOcXmlSchema);
    s.write("\" xmlns:landxml=\"");
    s.write(kLandXml12Namespace);
    s.write("\">");
    m_pSurvey->WriteOcXml(s);
    s.write("</");
    s.write(kOcXmlElement);
    s.write(">");
}
