/*
 * Turns settings into a tree of XML elements and back, and tracks whether the file on disk still
 * matches what the store knows. OpenDocument parses a file and stamps the same bytes it parsed;
 * NewDocument starts a fresh tree and SaveDocument puts one on disk. A stamp, made of size and
 * hash, is later compared with a new reading of the file to notice another program's changes. The
 * static element readers go through ElementText and the value writers through WriteValue, so
 * neither needs a store object.
 */
#include "SettingsXML.h"

#include "FileXML.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// Instrument type read from an INSTRUMENT section without a "Type".
constexpr int kDefaultSectionInstrumentType = 1;

// Keeps "no such element" apart from "element without text": for an empty element found is true
// and the result is null. ReadString turns that into an empty string, while ReadInt, ReadDouble
// and ReadBool fail on it. The returned text belongs to the element and lasts only as long as it
// does.
const char* ElementText(const TiXmlElement* parent, LPCTSTR name, bool* found)
{
    *found = false;
    if (!parent || !name)
        return nullptr;
    const TiXmlElement* child = parent->FirstChildElement(vl::xml::ToUtf8(name).c_str());
    if (!child)
        return nullptr;
    *found = true;
    return child->GetText();
}

// Appends a child element holding one text node (already UTF-8).
bool WriteValue(TiXmlElement* parent, LPCTSTR name, const std::string& text)
{
    if (!parent || !name)
        return false;
    auto* element = new TiXmlElement(vl::xml::ToUtf8(name).c_str());
    // Linking hands the text node to the element, and linking the element below hands both to the
    // parent, so nothing is freed after success.
    if (!element->LinkEndChild(new TiXmlText(text.c_str()))) {
        delete element;
        return false;
    }
    if (!parent->LinkEndChild(element)) {
        delete element;
        return false;
    }
    return true;
}

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

} // namespace

// ---- Store ------------------------------------------------------------------

int CSettingsXML::OpenDocument(LPCTSTR path, double* version, TiXmlDocument** document, TiXmlElement** root,
                               FileStamp* stamp)
{
    *version = 0.0;
    *root = nullptr;
    *document = new TiXmlDocument;
    if (stamp)
        *stamp = FileStamp();
    // A file that is missing or cannot be parsed to its end still leaves
    // whatever the library kept. The stamp is of the very bytes parsed.
    if (path) {
        std::string bytes;
        vl::xml::LoadDocument(**document, path, nullptr, &bytes);
        if (stamp && !bytes.empty())
            *stamp = StampBytes(path, bytes);
    }
    *root = (*document)->FirstChildElement("TSettings");
    // The document is allocated by now even when there is no root, so the caller has to free it
    // after a 0 as well.
    if (!*root)
        return 0;
    // Parsed into a local first, so that a missing, unreadable or infinite Version leaves the 0.0
    // set at the top.
    double v = 0.0;
    if (const char* text = (*root)->Attribute("Version"); text && vl::xml::ParseLeadingDouble(text, &v) && std::isfinite(v))
        *version = v;
    return 1;
}

CSettingsXML::FileStamp CSettingsXML::StampBytes(LPCTSTR path, std::string_view bytes)
{
    FileStamp stamp;
    stamp.path = path;
    stamp.size = bytes.size();
    // The standard promises equal hashes for equal bytes only within one run of the program, so a
    // stamp is for comparing in memory and not for storing in a file.
    stamp.hash = std::hash<std::string_view>{}(bytes);
    stamp.valid = true;
    return stamp;
}

// Reads the whole file on each call. A null path or a failed read gives a stamp with valid false,
// which callers must check before comparing size and hash.
CSettingsXML::FileStamp CSettingsXML::StampFile(LPCTSTR path)
{
    std::string bytes;
    if (!path || !vl::file::ReadAllBytes(path, bytes))
        return FileStamp();
    return StampBytes(path, bytes);
}

bool CSettingsXML::IsFileAsLoaded(LPCTSTR path, const void* profilesReader) const
{
    // The cheap checks come first, so the file is read again only when the path and the reader
    // match. The reader is compared by address alone, and the path without regard to letter case.
    if (!m_Loaded.valid || !path || !profilesReader || m_Loaded.profilesReader != profilesReader ||
        m_Loaded.path.CompareNoCase(path) != 0)
        return false;
    const FileStamp now = StampFile(path);
    return now.valid && now.size == m_Loaded.size && now.hash == m_Loaded.hash;
}

// An invalid stamp with a path records that there was no readable file there, which is itself
// knowledge: a file appearing later counts as changed. A null path instead makes the state
// unknown.
void CSettingsXML::NoteOnDisk(LPCTSTR path, const FileStamp& stamp)
{
    m_OnDisk = stamp;
    m_OnDiskPath = path ? path : _T("");
    m_OnDiskKnown = path != nullptr;
}

bool CSettingsXML::IsFileChangedElsewhere(LPCTSTR path) const
{
    // Before the first NoteOnDisk, or for another path, there is nothing to compare with, and the
    // answer is "not changed".
    if (!m_OnDiskKnown || !path || m_OnDiskPath.CompareNoCase(path) != 0)
        return false;
    // A file gone since is not another program's version of it.
    const FileStamp now = StampFile(path);
    if (!now.valid)
        return false;
    // Either there was no readable file before and there is one now, or the bytes differ.
    return !m_OnDisk.valid || now.size != m_OnDisk.size || now.hash != m_OnDisk.hash;
}

std::string CSettingsXML::PrintedDocument(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

void CSettingsXML::RememberStateAsInFile()
{
    CVLBaseApp* app = App();
    const CString path = app ? app->GetExeDir() + _T("\\Settings.xml") : CString();
    // BuildDocument hands over a document that must be deleted here. Only its printed text is
    // kept, so later comparisons are plain string comparisons.
    std::unique_ptr<TiXmlDocument> document(BuildDocument(path.GetString()));
    m_StateInFile = PrintedDocument(*document);
    m_HasStateInFile = true;
}

int CSettingsXML::AdoptGnssProfilesAddedElsewhere()
{
    CVLBaseApp* app = App();
    if (!app)
        return 0;
    const CString path = app->GetExeDir() + _T("\\Settings.xml");
    return IsFileChangedElsewhere(path.GetString()) ? AdoptGnssProfilesFromFile(path.GetString()) : 0;
}

void CSettingsXML::LoadInstrument(TiXmlElement* instrument)
{
    // The default survives when "Type" is missing or has no text, as ReadInt then leaves it alone.
    // A text without a number, such as "abc", gives 0 instead.
    int type = kDefaultSectionInstrumentType;
    ReadInt(instrument, _T("Type"), &type);
    if (CVLBaseApp* app = App())
        app->SetInstrumentType(type);
}

// The root is linked into the document and is freed with it, so the caller deletes the document
// only and may use the root until then.
int CSettingsXML::NewDocument(LPCTSTR /*path*/, TiXmlDocument** document, TiXmlElement** root)
{
    *document = new TiXmlDocument;
    (*document)->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    *root = new TiXmlElement("TSettings");
    (*root)->SetAttribute("Version", vl::xml::FormatFixed(kFileVersion, 1).c_str());
    (*document)->LinkEndChild(*root);
    return 1;
}

int CSettingsXML::SaveDocument(LPCTSTR path, TiXmlDocument* document)
{
    if (!path || !document) {
        m_LastSaveError = EINVAL;
        return 0;
    }
    // Sections hold correction-server passwords and Bluetooth PINs.
    errno = 0;
    const bool saved = vl::xml::SaveDocument(*document, path, true);
    // errno was cleared before the save, so a value found here is not left over from an earlier
    // call. A failure that set none is reported as EIO, which keeps 0 for success alone.
    m_LastSaveError = saved ? 0 : (errno ? errno : EIO);
    return saved ? 1 : 0;
}

int CSettingsXML::SaveInstrument(TiXmlElement* root)
{
    TiXmlElement* instrument = AddElement(_T("INSTRUMENT"), root);
    if (!instrument)
        return 0;
    CVLBaseApp* app = App();
    // Without an application the section is still written, with type 64.
    return WriteInt(instrument, _T("Type"), app ? app->GetInstrumentType() : CSettingsXML::kNoInstrumentType) ? 1 : 0;
}

int CSettingsXML::Save()
{
    CVLBaseApp* app = App();
    if (!app)
        return 0;
    CString path = app->GetExeDir();
    path += _T("\\Settings.xml");
    return SaveTo(path.GetString());
}

// ---- Typed value operations ---------------------------------------------------

TiXmlElement* CSettingsXML::AddElement(LPCTSTR name, TiXmlNode* parent)
{
    // After a successful call the new element belongs to the parent; the returned pointer is for
    // filling it in, not for deleting.
    if (!parent || !name)
        return nullptr;
    auto* element = new TiXmlElement(vl::xml::ToUtf8(name).c_str());
    if (!parent->LinkEndChild(element))
        return nullptr;   // the library deleted it
    return element;
}

bool CSettingsXML::WriteString(TiXmlElement* parent, LPCTSTR name, LPCTSTR value)
{
    return WriteValue(parent, name, vl::xml::ToXmlText(value));
}

bool CSettingsXML::ReadString(const TiXmlElement* parent, LPCTSTR name, CString* value)
{
    bool found = false;
    const char* text = ElementText(parent, name, &found);
    if (!found || !value)
        return false;
    *value = CString::FromUtf8(text ? text : "");
    return true;
}

bool CSettingsXML::WriteCharString(TiXmlElement* parent, LPCTSTR name, const char* value)
{
    return WriteValue(parent, name, value ? value : "");
}

bool CSettingsXML::ReadCharString(const TiXmlElement* parent, LPCTSTR name, char* buffer, std::size_t bufferSize)
{
    bool found = false;
    const char* text = ElementText(parent, name, &found);
    if (!found || !buffer)
        return false;
    const std::size_t length = text ? std::strlen(text) : 0;
    // The terminating zero needs a byte too: 7 characters fit a buffer of 8, but 8 do not. The
    // test also refuses a buffer size of 0.
    if (length >= bufferSize)
        return false;
    std::memcpy(buffer, text ? text : "", length);
    buffer[length] = '\0';
    return true;
}

bool CSettingsXML::ReadCharString(const TiXmlElement* parent, LPCTSTR name, std::string* value)
{
    bool found = false;
    const char* text = ElementText(parent, name, &found);
    if (!found || !value)
        return false;
    *value = text ? text : "";
    return true;
}

bool CSettingsXML::WriteDouble(TiXmlElement* parent, LPCTSTR name, double value)
{
    // "nan" or "inf" in the file would read back as 0.
    if (!std::isfinite(value))
        return false;
    // Twelve decimals are fixed, so 0.5 becomes "0.500000000000" and a magnitude below half of the
    // last decimal is written as zero.
    return WriteValue(parent, name, vl::xml::FormatFixed(value, 12));
}

bool CSettingsXML::ReadDouble(const TiXmlElement* parent, LPCTSTR name, double* value)
{
    bool found = false;
    const char* text = ElementText(parent, name, &found);
    if (!found || !text || !value)
        return false;
    double v = 0.0;
    // Text without a leading number still counts as read: the output becomes 0 and the result is
    // true, so a caller's default is overwritten.
    if (!vl::xml::ParseLeadingDouble(text, &v))
        v = 0.0;
    *value = v;
    return true;
}

bool CSettingsXML::WriteInt(TiXmlElement* parent, LPCTSTR name, int value)
{
    return WriteValue(parent, name, vl::xml::FormatInt(value));
}

bool CSettingsXML::ReadInt(const TiXmlElement* parent, LPCTSTR name, int* value)
{
    bool found = false;
    const char* text = ElementText(parent, name, &found);
    if (!found || !text || !value)
        return false;
    int v = 0;
    if (!vl::xml::ParseLeadingInt(text, &v))
        v = 0;
    *value = v;
    return true;
}

// Goes through a local int so that a failed read leaves the output alone. Values beyond 16 bits
// wrap: 70000 becomes 4464.
bool CSettingsXML::ReadShort(const TiXmlElement* parent, LPCTSTR name, short* value)
{
    int v = 0;
    if (!value || !ReadInt(parent, name, &v))
        return false;
    *value = static_cast<short>(v);
    return true;
}

bool CSettingsXML::WriteBool(TiXmlElement* parent, LPCTSTR name, int value)
{
    // Only exactly 1 is yes; a flag holding 2 or -1 is written as "FALSE".
    return WriteValue(parent, name, value == 1 ? "TRUE" : "FALSE");
}

bool CSettingsXML::ReadBool(const TiXmlElement* parent, LPCTSTR name, int* value)
{
    bool found = false;
    const char* text = ElementText(parent, name, &found);
    if (!found || !text || !value)
        return false;
    if (vl::xml::EqualsNoCaseAscii(text, "TRUE")) {
        *value = 1;
        return true;
    }
    // Unlike "TRUE", this is matched by exact case: "false" fails and the caller's value stays.
    if (std::strcmp(text, "FALSE") == 0) {
        *value = 0;
        return true;
    }
    return false;
}

bool CSettingsXML::SetAttribute(TiXmlElement* element, LPCTSTR name, LPCTSTR value)
{
    // CFileXML answers with an int, of which only 1 is taken as success.
    return CFileXML::SetAttribute(element, name, value) == 1;
}

// A missing attribute empties the output and still returns true, so a default set beforehand does
// not survive, unlike with the element readers.
bool CSettingsXML::GetAttribute(const TiXmlElement* element, LPCTSTR name, CString* value)
{
    if (!element || !value || !name)
        return false;
    const char* text = element->Attribute(vl::xml::ToUtf8(name).c_str());
    *value = CString::FromUtf8(text ? text : "");
    return true;
}
