// The localisation's ".loc" file and its block in the raw file.
//
// The file holds two top-level elements: "zurudod_xml" with the GNSS control
// pairs (the table other programs exchange) and "Tessarine" with the
// program's own settings. Every length is in metres and every angle in
// decimal degrees, whatever the project unit.
#include "Transform.h"

#include "FileBrowse.h"
#include "FileRefusal.h"
#include "FileXML.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "RawLocalisation.h"
#include "SettingsXML.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "WinFile.h"
#include "CoordsServices.h"

#include <cmath>
#include <cstdio>

namespace {

// Carries the localisation between memory, the ".loc" file and the raw file. WriteLocFile and
// ReadLocFile mirror each other over the same element and attribute names, so a name changed in
// one must change in the other. They share m_Control for the GNSS pairs, m_RtsControl and
// m_RtsSimilarity for rotate, translate and scale, and the Settings copy for the rest.
// SaveJobFiles writes the job's file and, on request, the raw summary. LoadLocFile runs the whole
// import: ask, browse, read, solve, then save, in that order so that the saved file holds the
// solved parameters.
enum : UINT {
    IDS_LOAD_TITLE = 35609,
    IDS_LOAD_QUESTION = 35610,
    IDS_LOC_NOT_SAVED = 74000,
    IDS_LOC_NOT_READ = 75106,
};

// Written with both the pairs' table and the settings as a note to other readers; ReadLocFile does
// not look at it, so changing the text does not change how lengths or angles are read.
const wchar_t kUnits[] = L"WGS84, Decimal Degrees, Metric";

// May be null; WriteRawSummary then marks the residuals as invalid.
CGPSPosition* FileConverter()
{
    return CGPSPosition::GetActive();
}

TiXmlElement* Add(LPCTSTR name, TiXmlNode* parent)
{
    return CSettingsXML::AddElement(name, parent);
}

// Stores one named field as a "value" element with a "name" and a "value" attribute, the form that
// ReadLocFile hands to ReadLocValue.
void AddValue(TiXmlElement* record, LPCTSTR name, LPCTSTR value)
{
    TiXmlElement* e = Add(L"value", record);
    CFileXML::SetAttribute(e, L"name", name);
    CFileXML::SetAttribute(e, L"value", value);
}

// The callers give 13 decimals to angles and 4 to lengths, which keeps lengths to a tenth of a
// millimetre.
void AddNumber(TiXmlElement* record, LPCTSTR name, double value, int decimals)
{
    TiXmlElement* e = Add(L"value", record);
    CFileXML::SetAttribute(e, L"name", name);
    CFileXML::SetAttributeDouble(e, L"value", value, decimals);
}

// Exactly 1 gives "Yes"; any other number, such as 2 or -1, gives "No".
LPCTSTR YesNo(int flag)
{
    return flag == 1 ? L"Yes" : L"No";
}

// A field of a raw comment line: no comma, CR or LF, so that no text of an
// imported file can end the field or start a record.
CString RawField(const CString& text)
{
    return CTransform::CleanField(text);
}

// Formats a length held in metres. The default target 0 is the project unit, while 1 keeps metres,
// as the Helmert shifts need. Without a survey utility the result is metres with four decimals.
CString ProjectDistance(CSurveyUtility* util, double metres, int to = 0)
{
    if (!util) {
        CString text;
        text.Format(L"%.4f", metres);
        return text;
    }
    DistanceFormat f;
    f.from = 1;
    f.to = to;
    return util->FormatDistance(metres, f);
}

// The style selects a plain angle, a latitude or a longitude. Without a survey utility the style
// and the decimals are ignored and six decimals of a degree are written.
CString Angle(CSurveyUtility* util, double degrees, int style, int decimals)
{
    if (!util) {
        CString text;
        text.Format(L"%.6f", degrees);
        return text;
    }
    return util->FormatAngle(degrees, 0, ANG_DEGREES, style, decimals);
}

// A number attribute; a value that is not finite ("nan", "1e999") is
// refused and the value kept, so that no file turns coordinates into NaN.
bool GetNumber(const TiXmlElement* e, LPCTSTR name, double* value)
{
    // Parsed into a local first, so that a missing attribute leaves the caller's value untouched.
    double v = 0.0;
    if (!CFileXML::GetAttributeDouble(e, name, &v))
        return false;
    if (std::isfinite(v))
        *value = v;
    // Tells that the attribute was there, not that its value was taken: X="nan" returns true and X
    // keeps the value it had before.
    return true;
}

// An attribute that is absent leaves its member alone, so a partial element changes just what it
// names and the rest keeps what the settings held after Reset.
void ReadSimilarity(const TiXmlElement* e, CTransSimilarity& s)
{
    CFileXML::GetAttributeBool(e, L"Calculate", &s.Calculate);
    CFileXML::GetAttributeBool(e, L"CalculateScale", &s.CalculateScale);
    CFileXML::GetAttributeBool(e, L"CalculateSlope", &s.CalculateSlope);
    GetNumber(e, L"OriginX", &s.OriginX);
    GetNumber(e, L"OriginY", &s.OriginY);
    GetNumber(e, L"TransX", &s.TransX);
    GetNumber(e, L"TransY", &s.TransY);
    GetNumber(e, L"Rotation", &s.Rotation);
    GetNumber(e, L"Scale", &s.Scale);
    GetNumber(e, L"TransZ", &s.TransZ);
    GetNumber(e, L"SlopeX", &s.SlopeX);
    GetNumber(e, L"SlopeY", &s.SlopeY);
}

// One "Source" or "Destination" element of a rotate/translate/scale pair;
// true when all five attributes are there.
bool ReadEnd(const TiXmlElement* e, CString& id, CString& desc, double& x, double& y, double& z)
{
    if (!e)
        return false;
    bool all = CFileXML::GetAttribute(e, L"ID", &id);
    // The read stands to the left of "&& all" so that it runs even when an earlier attribute was
    // missing. Swapping the two would stop the reading at the first gap.
    all = CFileXML::GetAttribute(e, L"Desc", &desc) && all;
    all = GetNumber(e, L"X", &x) && all;
    all = GetNumber(e, L"Y", &y) && all;
    all = GetNumber(e, L"Z", &z) && all;
    return all;
}

// Writes the same five attributes that ReadEnd requires. Leaving one out here would make
// ReadLocFile drop the pair.
void WriteEnd(TiXmlElement* e, const CString& id, const CString& desc, double x, double y, double z)
{
    CFileXML::SetAttribute(e, L"ID", id);
    CFileXML::SetAttribute(e, L"Desc", desc);
    CFileXML::SetAttributeDouble(e, L"X", x, 4);
    CFileXML::SetAttributeDouble(e, L"Y", y, 4);
    CFileXML::SetAttributeDouble(e, L"Z", z, 4);
}

} // namespace

// The path of the open job's file, or an empty string when no project is open or its folder or
// name is unknown. The callers take the empty string as "no job file".
CStringW CTransform::JobLocFileName()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    if (!doc || doc->IsProjectOpen() != 1)
        return CStringW();
    const CString folder = app->GetProjectFolder();
    const CString name = doc->GetProjectName();
    if (folder.IsEmpty() || name.IsEmpty())
        return CStringW();
    // No separator is added, so the folder has to end with a backslash: "C:\Jobs\Site1\" and
    // "Site1" give "C:\Jobs\Site1\Site1.loc".
    return folder + name + L".loc";
}

// Writes the whole localisation to the given path, or to the job's file when the path is empty.
// Returns 0 without a path or a document, otherwise the result of the save. The document is built
// in memory first and nothing is solved here, so the parameters go out as they stand.
int CTransform::WriteLocFile(const CStringW& givenPath)
{
    const CStringW path = givenPath.IsEmpty() ? JobLocFileName() : givenPath;
    if (path.IsEmpty())
        return 0;
    // Counts attempts with a usable path, including those that fail afterwards.
    ++m_FileWrites;
    CFileXML file;
    TiXmlDocument* doc = file.CreateDocument(path);
    if (!doc)
        return 0;
    const Settings s = GetSettings();

    if (TiXmlElement* root = Add(L"zurudod_xml", doc)) {
        CFileXML::SetAttribute(root, L"version", L"1.0");
        // Two levels of "record" are used: the outer one is the list named "Localization Points",
        // and each pair is a "record" inside it.
        TiXmlElement* record = Add(L"record", Add(L"table", root));
        if (record) {
            CFileXML::SetAttribute(record, L"id", L"Localization Points");
            for (int i = 0; i < m_Control.GetCount(); ++i) {
                const CCtrlPnt* p = m_Control.GetAt(i);
                TiXmlElement* point = Add(L"record", record);
                if (!point)
                    continue;
                // The ID is an attribute of the record while the other fields are "value"
                // children. ReadLocValue takes "id" in either form.
                CFileXML::SetAttribute(point, L"id", p->ID);
                // On the GNSS side Y is the latitude, X the longitude and Z the ellipsoidal
                // height. Swapping X and Y here would break the exchange with other programs.
                AddNumber(point, L"Lat", p->Source_Y, 13);
                AddNumber(point, L"Lon", p->Source_X, 13);
                AddNumber(point, L"Ellipsoid_Elv", p->Source_Z, 4);
                AddNumber(point, L"Local_X", p->Local_X, 4);
                AddNumber(point, L"Local_Y", p->Local_Y, 4);
                AddNumber(point, L"Local_Z", p->Local_Z, 4);
                AddValue(point, L"Use_Horizontal", YesNo(p->Use_Horizontal));
                AddValue(point, L"Use_Vertical", YesNo(p->Use_Vertical));
                AddValue(point, L"Description", p->Description);
            }
            // Belongs to the outer record, next to the pairs. The pair loop in ReadLocFile walks
            // "record" children and so passes it by.
            AddValue(record, L"Units", kUnits);
        }
    }

    // The presence of this element tells ReadLocFile that the method and parameters come from the
    // file; without it a table of pairs is set up as a calculated similarity.
    if (TiXmlElement* settings = Add(L"Local_Transformation_Settings", Add(L"Tessarine", doc))) {
        CFileXML::SetAttributeInt(settings, L"Method", s.Method);
        CFileXML::SetAttribute(settings, L"Units", kUnits);
        CFileXML::SetAttributeBool(settings, L"AllowPointAdjustment", m_AllowPointAdjustment);
        if (TiXmlElement* e = Add(L"Similarity", settings)) {
            const CTransSimilarity& m = s.Similarity;
            CFileXML::SetAttributeBool(e, L"Calculate", m.Calculate);
            CFileXML::SetAttributeBool(e, L"CalculateScale", m.CalculateScale);
            CFileXML::SetAttributeBool(e, L"CalculateSlope", m.CalculateSlope);
            CFileXML::SetAttributeDouble(e, L"OriginX", m.OriginX, 4);
            CFileXML::SetAttributeDouble(e, L"OriginY", m.OriginY, 4);
            CFileXML::SetAttributeDouble(e, L"TransX", m.TransX, 4);
            CFileXML::SetAttributeDouble(e, L"TransY", m.TransY, 4);
            CFileXML::SetAttributeDouble(e, L"Rotation", m.Rotation, 13);
            CFileXML::SetAttributeDouble(e, L"Scale", m.Scale, 13);
            CFileXML::SetAttributeDouble(e, L"TransZ", m.TransZ, 4);
            CFileXML::SetAttributeDouble(e, L"SlopeX", m.SlopeX, 13);
            CFileXML::SetAttributeDouble(e, L"SlopeY", m.SlopeY, 13);
        }
        if (TiXmlElement* e = Add(L"Helmert", settings)) {
            const CTransHelmert& h = s.Helmert;
            CFileXML::SetAttributeDouble(e, L"Tx", h.Tx, 5);
            CFileXML::SetAttributeDouble(e, L"Ty", h.Ty, 5);
            CFileXML::SetAttributeDouble(e, L"Tz", h.Tz, 5);
            CFileXML::SetAttributeDouble(e, L"Rx", h.Rx, 13);
            CFileXML::SetAttributeDouble(e, L"Ry", h.Ry, 13);
            CFileXML::SetAttributeDouble(e, L"Rz", h.Rz, 13);
            CFileXML::SetAttributeDouble(e, L"Scale", h.Scale, 13);
        }
        if (TiXmlElement* e = Add(L"Scale", settings)) {
            // The base point's validity flag is not written, because ReadLocFile clears it in any
            // case.
            const CTransScale& k = s.Scale;
            CFileXML::SetAttributeInt(e, L"Method", k.Method);
            CFileXML::SetAttributeDouble(e, L"ScaleGrid", k.ScaleGrid, 13);
            CFileXML::SetAttributeDouble(e, L"ScaleElev", k.ScaleElev, 13);
            CFileXML::SetAttributeDouble(e, L"Latitude", k.Latitude, 13);
            CFileXML::SetAttributeDouble(e, L"Longitude", k.Longitude, 13);
            CFileXML::SetAttributeDouble(e, L"Height", k.Height, 4);
        }
        if (TiXmlElement* e = Add(L"Rotate_Translate_Scale", settings)) {
            // These values live in m_RtsSimilarity, apart from the Settings copy. The origin, the
            // slopes and the Calculate flag are not stored for this step.
            const CTransSimilarity& r = m_RtsSimilarity;
            CFileXML::SetAttributeBool(e, L"CalculateScale", r.CalculateScale);
            CFileXML::SetAttributeDouble(e, L"TransX", r.TransX, 4);
            CFileXML::SetAttributeDouble(e, L"TransY", r.TransY, 4);
            CFileXML::SetAttributeDouble(e, L"TransZ", r.TransZ, 4);
            CFileXML::SetAttributeDouble(e, L"Rotation", r.Rotation, 13);
            CFileXML::SetAttributeDouble(e, L"Scale", r.Scale, 13);
            // With no pairs the "Control_Points" element is left out, and ReadLocFile then leaves
            // m_RtsControl as Reset left it.
            if (m_RtsControl.GetCount() > 0) {
                if (TiXmlElement* points = Add(L"Control_Points", e)) {
                    for (int i = 0; i < m_RtsControl.GetCount(); ++i) {
                        const CCtrlPnt* p = m_RtsControl.GetAt(i);
                        TiXmlElement* cp = Add(L"Control_Point", points);
                        if (!cp)
                            continue;
                        CFileXML::SetAttributeBool(cp, L"Horizontal", p->Use_Horizontal);
                        CFileXML::SetAttributeBool(cp, L"Vertical", p->Use_Vertical);
                        // The source end carries SourceID and SourceDescription, the destination
                        // end ID and Description with the local coordinates. ReadLocFile must keep
                        // the same pairing.
                        WriteEnd(Add(L"Source", cp), p->SourceID, p->SourceDescription, p->Source_X, p->Source_Y,
                                 p->Source_Z);
                        WriteEnd(Add(L"Destination", cp), p->ID, p->Description, p->Local_X, p->Local_Y,
                                 p->Local_Z);
                    }
                }
            }
        }
    }
    return file.Save();
}

// Puts one named field into the pair. The result tells whether the name is known, not whether the
// value was good: "Lat" with unreadable text returns true and sets the latitude to 0. Names
// compare with exact case.
bool CTransform::ReadLocValue(CCtrlPnt& pair, const CString& name, const CString& value)
{
    const std::string text = vl::xml::ToUtf8(value);
    // Text that does not parse, or parses to something not finite, counts as 0, so a pair never
    // takes NaN or infinity from the file.
    const auto number = [&text]() {
        double v = 0.0;
        return vl::xml::ParseLeadingDouble(text, &v) && std::isfinite(v) ? v : 0.0;
    };
    // Case does not matter, so "YES" and "yes" both give 1; other text, including "1" or "true",
    // gives 0.
    const auto yes = [&text]() { return vl::xml::EqualsNoCaseAscii(text, "yes") ? 1 : 0; };
    if (name == L"Lat")
        pair.Source_Y = number();
    else if (name == L"Lon")
        pair.Source_X = number();
    else if (name == L"Ellipsoid_Elv")
        pair.Source_Z = number();
    else if (name == L"Local_X")
        pair.Local_X = number();
    else if (name == L"Local_Y")
        pair.Local_Y = number();
    else if (name == L"Local_Z")
        pair.Local_Z = number();
    else if (name == L"Use_Horizontal")
        pair.Use_Horizontal = yes();
    else if (name == L"Use_Vertical")
        pair.Use_Vertical = yes();
    else if (name == L"Description")
        pair.Description = value;
    else if (name == L"id")
        pair.ID = value;
    else
        return false;
    return true;
}

// Replaces the localisation with the file's content and returns 1, or returns 0 and leaves it
// alone when there is nothing to read. An empty path means the job's own file. The parameters are
// taken as stored; solving them from the pairs is left to the caller, as LoadLocFile does.
int CTransform::ReadLocFile(const CStringW& givenPath)
{
    const CStringW path = givenPath.IsEmpty() ? JobLocFileName() : givenPath;
    if (path.IsEmpty())
        return 0;
    CFileXML file;
    TiXmlDocument* doc = file.Load(path);
    TiXmlElement* table =
        doc ? CFileXML::FindChildElement(L"table", CFileXML::FindChildElement(L"zurudod_xml", doc)) : nullptr;
    // A file that holds neither the pairs' table nor the settings (another
    // encoding, a damaged or foreign file) leaves the localisation as it is.
    if (!table && !(doc && CFileXML::FindChildElement(L"Local_Transformation_Settings",
                                                      CFileXML::FindChildElement(L"Tessarine", doc)))) {
        // A refused file gets the message with the limit it exceeded, and a file that exists but
        // cannot be used gets the general one. A missing file stays silent, since a job need not
        // have a ".loc" file.
        if (file.GetRefusal() != vl::limits::Refusal::None) {
            const bool tooLarge = file.GetRefusal() == vl::limits::Refusal::FileTooLarge;
            vl::limits::ShowRefusal(file.GetRefusal(), path,
                                    tooLarge ? vl::limits::kXmlFileBytes : vl::limits::kAttributeBytes);
        } else if (vl::file::Exists(path)) {
            CString text;
            text.Format(CString(CLoadStr(IDS_LOC_NOT_READ)), path.GetString());
            vl::limits::ShowFileNotRead(text);
        }
        return 0;
    }
    // Comes after the checks above, so that an unusable file cannot wipe the localisation, and
    // before the reading, so that attributes absent from the file do not keep values of the
    // previous job.
    Reset(0, 0);
    // From here on the raw replay steps do nothing, so older raw records cannot override what the
    // file gives.
    m_LoadedFromFile = 1;

    int pairsRead = 0;
    if (TiXmlElement* points = CFileXML::FindChildElement(L"record", table)) {
        // The outer record is the list; its inner records are the pairs, read in file order. A
        // fresh CCtrlPnt for each keeps fields missing in one pair from taking the values of the
        // pair before.
        for (TiXmlElement* record = CFileXML::FindChildElement(L"record", points); record;
             record = CFileXML::NextSiblingElement(L"record", record)) {
            CCtrlPnt pair;
            bool recognised = false;
            CString id;
            if (CFileXML::GetAttribute(record, L"id", &id))
                recognised = ReadLocValue(pair, L"id", id);
            for (TiXmlElement* v = CFileXML::FindChildElement(L"value", record); v;
                 v = CFileXML::NextSiblingElement(L"value", v)) {
                CString name, value;
                const bool both = CFileXML::GetAttribute(v, L"name", &name) && CFileXML::GetAttribute(v, L"value", &value);
                recognised = both && ReadLocValue(pair, name, value);
            }
            if (recognised) {
                m_Control.AddCopy(&pair, CCtrlPnt::KIND_GEODETIC);
                ++pairsRead;
            }
        }
    }

    // Taken after Reset, so these are the starting values that the file's attributes overwrite one
    // by one.
    Settings s = GetSettings();
    TiXmlElement* settings =
        CFileXML::FindChildElement(L"Local_Transformation_Settings", CFileXML::FindChildElement(L"Tessarine", doc));
    if (settings) {
        CFileXML::GetAttributeInt(settings, L"Method", &s.Method);
        CFileXML::GetAttributeBool(settings, L"AllowPointAdjustment", &m_AllowPointAdjustment);
        if (TiXmlElement* e = CFileXML::FindChildElement(L"Similarity", settings))
            ReadSimilarity(e, s.Similarity);
        if (TiXmlElement* e = CFileXML::FindChildElement(L"Helmert", settings)) {
            GetNumber(e, L"Tx", &s.Helmert.Tx);
            GetNumber(e, L"Ty", &s.Helmert.Ty);
            GetNumber(e, L"Tz", &s.Helmert.Tz);
            GetNumber(e, L"Rx", &s.Helmert.Rx);
            GetNumber(e, L"Ry", &s.Helmert.Ry);
            GetNumber(e, L"Rz", &s.Helmert.Rz);
            GetNumber(e, L"Scale", &s.Helmert.Scale);
        }
        if (TiXmlElement* e = CFileXML::FindChildElement(L"Scale", settings)) {
            CFileXML::GetAttributeInt(e, L"Method", &s.Scale.Method);
            GetNumber(e, L"ScaleGrid", &s.Scale.ScaleGrid);
            GetNumber(e, L"ScaleElev", &s.Scale.ScaleElev);
            GetNumber(e, L"Latitude", &s.Scale.Latitude);
            GetNumber(e, L"Longitude", &s.Scale.Longitude);
            GetNumber(e, L"Height", &s.Scale.Height);
        }
        if (TiXmlElement* e = CFileXML::FindChildElement(L"Rotate_Translate_Scale", settings)) {
            // A reference, not a copy: these values take effect at once, while those in the
            // Settings copy wait for SetSettings below.
            CTransSimilarity& r = m_RtsSimilarity;
            CFileXML::GetAttributeBool(e, L"CalculateScale", &r.CalculateScale);
            GetNumber(e, L"TransX", &r.TransX);
            GetNumber(e, L"TransY", &r.TransY);
            GetNumber(e, L"TransZ", &r.TransZ);
            GetNumber(e, L"Rotation", &r.Rotation);
            GetNumber(e, L"Scale", &r.Scale);
            if (TiXmlElement* points = CFileXML::FindChildElement(L"Control_Points", e)) {
                // The file's pairs replace the list instead of being appended to it.
                m_RtsControl.DeleteAllListItems();
                for (TiXmlElement* cp = CFileXML::FindChildElement(L"Control_Point", points); cp;
                     cp = CFileXML::NextSiblingElement(L"Control_Point", cp)) {
                    CCtrlPnt pair;
                    // A pair counts only when both flags and all five attributes of both ends are
                    // present. A "Destination" without "Z", for example, makes the whole pair drop
                    // out, while the pairs around it are still read.
                    bool all = CFileXML::GetAttributeBool(cp, L"Horizontal", &pair.Use_Horizontal);
                    all = CFileXML::GetAttributeBool(cp, L"Vertical", &pair.Use_Vertical) && all;
                    all = ReadEnd(CFileXML::FindChildElement(L"Source", cp), pair.SourceID, pair.SourceDescription,
                                  pair.Source_X, pair.Source_Y, pair.Source_Z) &&
                          all;
                    all = ReadEnd(CFileXML::FindChildElement(L"Destination", cp), pair.ID, pair.Description,
                                  pair.Local_X, pair.Local_Y, pair.Local_Z) &&
                          all;
                    if (all)
                        m_RtsControl.AddCopy(&pair, CCtrlPnt::KIND_GRID);
                }
            }
        }
    }
    // The base point belongs to the project's grid: computed again on use.
    s.Scale.BasePointValid = 0;
    // A table of pairs without settings brings no parameters, so they are to be calculated from
    // the pairs as a similarity.
    if (!settings && pairsRead > 0) {
        s.Method = METHOD_SIMILARITY;
        s.Similarity.Calculate = 1;
    }
    SetSettings(s);
    // Runs after SetSettings because WriteLocFile reads the settings back. The job's own file is
    // written, even when another path was read, and now includes the settings element.
    if (!settings && pairsRead > 0)
        SaveJobFiles(1);
    return 1;
}

// Imports a ".loc" file chosen by the user. A refused question, a cancelled browse or a file that
// cannot be read ends the command before the localisation is changed.
void CTransform::LoadLocFile()
{
    const CString title{CLoadStr(IDS_LOAD_TITLE)};
    {
        CPrompt prompt(title, nullptr, 4, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_LOAD_QUESTION)), 1, CString()) != 1)
            return;
    }
    CString start;
    CVLBaseApp* app = GetVLBaseApp();
    if (app) {
        // The data folder holding the project folders.
        start = app->GetProjectFolder();
        // Steps one folder up: "C:\Jobs\Site1\" is trimmed to "C:\Jobs\Site1" and cut after the
        // last backslash to "C:\Jobs\". Without the trim the cut would stay in the project folder
        // itself. If no backslash is left, the start path is empty.
        start.TrimRight(L'\\');
        const int slash = start.ReverseFind(L'\\');
        start = slash >= 0 ? start.Left(slash + 1) : CString();
    }
    CFileBrowse browse;
    browse.SetTitle(title);
    browse.SetMode(2);
    browse.SetFilter(L"*.loc", L"Localization Files(*.loc)|*.loc||");
    browse.SetInitialPath(start);
    if (browse.DoModal() != 1)
        return;
    // ReadLocFile has shown its own message where one is due, so nothing more is reported here.
    if (ReadLocFile(browse.GetPathName()) != 1)
        return;
    // Solves with the method the file has just set. It has to come before the save, or the job's
    // file and the raw summary would carry the parameters as read.
    ComputeParameters(METHOD_OWN);
    SaveJobFiles(1);
}

// Removes the characters instead of replacing them, so "A,1" becomes "A1". The argument itself is
// not changed.
CString CTransform::CleanField(const CString& text)
{
    CString field = text;
    field.Remove(L',');
    field.Remove(L'\r');
    field.Remove(L'\n');
    return field;
}

// Saves the job's ".loc" file and, when raw is 1, adds the summary to the raw file. Returns 1 when
// the file was saved and 0 when there is no job file. The raw summary does not depend on the save,
// so it is still written after a failure.
int CTransform::SaveJobFiles(int raw)
{
    const CStringW path = JobLocFileName();
    int saved = 0;
    if (!path.IsEmpty()) {
        saved = WriteLocFile(path);
        // Shown just for a failed write; having no open job is not an error and gives no message.
        if (saved != 1) {
            CString message;
            message.Format(CString(CLoadStr(IDS_LOC_NOT_SAVED)), (LPCTSTR)path);
            CPrompt prompt(CString(CLoadStr(IDS_LOAD_TITLE)), nullptr, 4, 0);
            prompt.ShowOk(message, CString(), nullptr, 594, 628);
        }
    }
    if (raw == 1)
        WriteRawSummary();
    return saved;
}

// Gives the similarity's numbers unformatted, in metres and degrees. They are filled in whatever
// the method is, so a reader has to check the method field before using them.
RawLocalisation CTransform::GetRawLocalisation() const
{
    const Settings s = GetSettings();
    const CTransSimilarity& m = s.Similarity;
    RawLocalisation record;
    record.method = s.Method;
    record.originX = m.OriginX;
    record.originY = m.OriginY;
    record.translationX = m.TransX;
    record.translationY = m.TransY;
    record.translationZ = m.TransZ;
    record.rotation = m.Rotation;
    record.scale = m.Scale;
    record.slopeX = m.SlopeX;
    record.slopeY = m.SlopeY;
    return record;
}

// Builds the readable lines in a fixed order: the method, one line for each control pair, then the
// scale. They go out together with the unformatted record and the datum text. Nothing is written
// without an application or a raw file.
void CTransform::WriteRawSummary()
{
    CVLBaseApp* app = GetVLBaseApp();
    CCoordsServices& services = CoordsServices::Get();
    if (!app || !services.HasRawFile())
        return;
    CSurveyUtility* util = app->GetUtil();
    CGPSPosition* converter = FileConverter();
    const Settings s = GetSettings();
    const CTransSimilarity& m = s.Similarity;
    // These helpers bind the survey utility, so that all lines below share one formatting and the
    // same fallback when the utility is null.
    const auto dist = [util](double metres) { return ProjectDistance(util, metres); };
    const auto angle = [util](double degrees) { return Angle(util, degrees, ANG_DEGREES, 6); };
    const auto lat = [util](double degrees) { return Angle(util, degrees, ANG_LATITUDE, -1); };
    const auto lon = [util](double degrees) { return Angle(util, degrees, ANG_LONGITUDE, -1); };
    CString line, part;
    std::vector<CString> lines;

    if (s.Method == METHOD_SIMILARITY) {
        line = L"  Similarity: ";
        part.Format(L"Calculate=%s,CalcScale=%s,CalcSlope=%s", YesNo(m.Calculate), YesNo(m.CalculateScale),
                    YesNo(m.CalculateSlope));
        line += part;
        line += L",OriginX=" + dist(m.OriginX) + L",OriginY=" + dist(m.OriginY) + L",TransX=" + dist(m.TransX) +
                L",TransY=" + dist(m.TransY) + L",Rotation=" + angle(m.Rotation);
        // The scale keeps 13 decimals because it lies close to 1 and its deviation sits far behind
        // the point: 1.0000123 at four decimals would read as 1.0000.
        part.Format(L",Scale=%.13f", m.Scale);
        line += part + L",TransZ=" + dist(m.TransZ);
        part.Format(L",SlopeX=%.6f,SlopeY=%.6f", m.SlopeX, m.SlopeY);
        line += part;
    } else if (s.Method == METHOD_HELMERT) {
        const CTransHelmert& h = s.Helmert;
        // The shifts are asked for in metres (target 1), unlike the other distances of the
        // summary, which follow the project unit.
        line = L"  Helmert: Tx=" + ProjectDistance(util, h.Tx, 1) + L",Ty=" + ProjectDistance(util, h.Ty, 1) +
               L",Tz=" + ProjectDistance(util, h.Tz, 1) + L",Rx=" + angle(h.Rx) + L",Ry=" + angle(h.Ry) +
               L",Rz=" + angle(h.Rz);
        part.Format(L",Scale=%.13f", h.Scale);
        line += part;
    } else {
        line = L"  Transformation not applied";
    }
    lines.push_back(line);

    // Given to TransformGrid in place of the job's own scale, so that s.Scale does not enter the
    // residuals.
    const CTransScale unscaled;
    for (int i = 0; i < m_Control.GetCount(); ++i) {
        const CCtrlPnt* p = m_Control.GetAt(i);
        line = L"  Control: ID=" + RawField(p->ID) + L",Horz=" + YesNo(p->Use_Horizontal) + L",Vert=" +
               YesNo(p->Use_Vertical);
        double n = 0.0, e = 0.0, z = 0.0;
        // Tests the converter first, so a null one is never called. The grid position comes back
        // in metres, north before east.
        bool valid = converter &&
                     converter->GeodeticToGrid(p->Source_Y, p->Source_X, p->Source_Z, &n, &e, &z) != CGPSPosition::FAILED;
        if (valid) {
            // TransformGrid works in the project unit, so the metres are converted before the call
            // and back after it. East becomes x and north becomes y; the local coordinates they
            // are compared with stay in metres.
            double x = util ? util->ConvertLength(e, 1, 0) : e;
            double y = util ? util->ConvertLength(n, 1, 0) : n;
            double h = util ? util->ConvertLength(z, 1, 0) : z;
            // A failed transformation also clears valid, and the line then reports "Invalid"
            // instead of a misleading number.
            valid = TransformGrid(x, y, h, &m, &unscaled, converter) == TRANSFORM_DONE;
            e = util ? util->ConvertLength(x, 0, 1) : x;
            n = util ? util->ConvertLength(y, 0, 1) : y;
            z = util ? util->ConvertLength(h, 0, 1) : h;
        }
        // A residual is the transformed GNSS position less the local point: 500.020 against a
        // local 500.000 gives 0.020, so a positive ResidualX lies east of the local point. The
        // subtraction is done in metres and dist converts the difference for display.
        if (valid)
            line += L",ResidualX=" + dist(e - p->Local_X) + L",ResidualY=" + dist(n - p->Local_Y) + L",ResidualZ=" +
                    dist(z - p->Local_Z);
        else
            line += L",ResidualX=Invalid,ResidualY=Invalid,ResidualZ=Invalid";
        // The local and GNSS sides are written even for a pair with invalid residuals, so the line
        // still records what was entered.
        line += L",LocalX=" + dist(p->Local_X) + L",LocalY=" + dist(p->Local_Y) + L",LocalZ=" + dist(p->Local_Z) +
                L",Lat=" + lat(p->Source_Y) + L",Lon=" + lon(p->Source_X) + L",Hgt=" + dist(p->Source_Z);
        lines.push_back(line);
    }

    const CTransScale& k = s.Scale;
    // Written for each method, also when no transformation is applied. The combined factor comes
    // from Combined() and is not stored in the ".loc" file.
    part.Format(L"  Scale: Grid=%.13f,Elev=%.13f,Combined=%.13f", k.ScaleGrid, k.ScaleElev, k.Combined());
    lines.push_back(part + L",Lat=" + lat(k.Latitude) + L",Lon=" + lon(k.Longitude) + L",Hgt=" + dist(k.Height));

    CString datum;
    // Without a converter the datum is described from type 0 and an empty name.
    CGPSPosition::DescribeVerticalDatum(converter ? converter->GetVerticalType() : 0,
                                        converter ? converter->GetVerticalName() : CString(),
                                        services.GetProjectCoordSys(), 1, &datum);
    services.WriteRawSummary(L"Local Transformation", lines, GetRawLocalisation(), datum);
}
