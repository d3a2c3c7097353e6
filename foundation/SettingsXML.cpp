#include "SettingsXML.h"

#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"
#include "BTDeviceCollection.h"
#include "FileXML.h"
#include "G2.h"
#include "G2CorrectionServerList.h"
#include "GPSConfig.h"
#include "GroupCodeEngine.h"
#include "Offsets.h"
#include "T2.h"
#include "TargetCollection.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Instrument type of the application when the file names none.
constexpr int kNoInstrumentType = 64;
// Instrument type read from an INSTRUMENT section without a "Type".
constexpr int kDefaultSectionInstrumentType = 1;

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

T2* TotalStation()
{
    CVLBaseApp* app = App();
    return app ? app->GetT2() : nullptr;
}

G2* Gnss()
{
    CVLBaseApp* app = App();
    return app ? app->GetG2() : nullptr;
}

} // namespace

// ---- Store ------------------------------------------------------------------

CSettingsXML::CSettingsXML()
{
    m_pAsciiOutFormats = new CAsciiOutFormatCollection(this);
    m_pAsciiOutSpec = new CAsciiOutSpec(m_pAsciiOutFormats);
    m_pOffsets = new COffsets;
}

CSettingsXML::~CSettingsXML()
{
    delete m_pTargetCollection;
    delete m_pBTDeviceCollection;
    delete m_pAsciiOutFormats;
    delete m_pAsciiOutSpec;
    delete m_pGroupCodeEngine;
    delete m_pOffsets;
}

CTargetCollection* CSettingsXML::GetTargetCollection()
{
    if (!m_pTargetCollection)
        m_pTargetCollection = new CTargetCollection(this);
    return m_pTargetCollection;
}

CBTDeviceCollection* CSettingsXML::GetBTDeviceCollection()
{
    if (!m_pBTDeviceCollection)
        m_pBTDeviceCollection = new CBTDeviceCollection(this);
    return m_pBTDeviceCollection;
}

CGroupCodeEngine* CSettingsXML::GetGroupCodeEngine()
{
    if (!m_pGroupCodeEngine)
        m_pGroupCodeEngine = new CGroupCodeEngine;
    return m_pGroupCodeEngine;
}

int CSettingsXML::OpenDocument(LPCTSTR path, double* version, TiXmlDocument** document, TiXmlElement** root)
{
    *version = 0.0;
    *root = nullptr;
    *document = new TiXmlDocument;
    // A file that is missing or cannot be parsed to its end still leaves
    // whatever the library kept.
    if (path)
        vl::xml::LoadDocument(**document, path);
    *root = (*document)->FirstChildElement("TSettings");
    if (!*root)
        return 0;
    double v = 0.0;
    if (const char* text = (*root)->Attribute("Version"); text && vl::xml::ParseLeadingDouble(text, &v) && std::isfinite(v))
        *version = v;
    return 1;
}

int CSettingsXML::Load(LPCTSTR path)
{
    double version = 0.0;
    TiXmlDocument* document = nullptr;
    TiXmlElement* root = nullptr;
    const bool exists = path && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
    const int found = OpenDocument(path, &version, &document, &root);
    if (!document)
        return 0;
    // A file that is there but cannot be read whole is kept aside before the
    // next save replaces it with what could be read.
    // (A well-formed file without the root is an older layout, not damage.)
    m_Damaged = exists && document->Error();
    m_DamagedCopy.Empty();
    m_DamagedCopyError.Empty();
    if (m_Damaged) {
        std::wstring why;
        m_DamagedCopy = vl::file::KeepDamagedCopy(path, &why).c_str();
        m_DamagedCopyError = why.c_str();
    }

    // Targets: under the root, or at the top of a file that has no root.
    TiXmlNode* targetParent = root ? static_cast<TiXmlNode*>(root) : document;
    GetTargetCollection()->LoadXml(CFileXML::FindChildElement(_T("TargetCollection"), targetParent), version);

    if (root) {
        if (TiXmlElement* e = CFileXML::FindChildElement(_T("BTDevices"), root))
            GetBTDeviceCollection()->LoadXml(e, version);
        if (TiXmlElement* e = CFileXML::FindChildElement(_T("AsciiOutputFormats"), root))
            m_pAsciiOutFormats->LoadXml(e, version);
        if (TiXmlElement* e = CFileXML::FindChildElement(_T("AsciiOutputSpec"), root))
            m_pAsciiOutSpec->LoadXml(e, version);
    }

    if (G2* gnss = Gnss()) {
        gnss->GetConfig()->LoadProfilesXml(root, version, GetBTDeviceCollection());
        // The list appends what it reads: a reload replaces it.
        gnss->GetCorrectionServers()->RemoveAll();
        gnss->GetCorrectionServers()->LoadXml(root, version);
    }

    m_strCameraName.Empty();
    if (TiXmlElement* camera = CFileXML::FindChildElement(_T("Camera"), root))
        ReadString(camera, _T("Name"), &m_strCameraName);

    if (TiXmlElement* instrument = CFileXML::FindChildElement(_T("INSTRUMENT"), root))
        LoadInstrument(instrument);
    else if (CVLBaseApp* app = App())
        app->SetInstrumentType(kNoInstrumentType);

    // Sections looked up under a null root are absent.
    T2* ts = TotalStation();
    if (ts) {
        if (TiXmlElement* e = CFileXML::FindChildElement(_T("Disto_Profiles"), root))
            ts->ReadDistoProfilesXml(e);
        if (TiXmlElement* e = CFileXML::FindChildElement(_T("TS_Profiles"), root))
            ts->ReadTSProfilesXml(e);
    }
    if (TiXmlElement* e = CFileXML::FindChildElement(_T("GroupCodeDefaults"), root))
        GetGroupCodeEngine()->ReadXml(e, version);
    else
        GetGroupCodeEngine()->SetDefaults();

    if (TiXmlElement* e = CFileXML::FindChildElement(_T("Offsets"), root))
        m_pOffsets->LoadXml(e, version);
    if (TiXmlElement* e = CFileXML::FindChildElement(_T("MultiSetSetting"), root); e && ts)
        ts->ReadMultiSetSettings(e);

    if (ts)
        ts->ApplySelectedProfile(1);

    delete document;
    return found;
}

void CSettingsXML::LoadInstrument(TiXmlElement* instrument)
{
    int type = kDefaultSectionInstrumentType;
    ReadInt(instrument, _T("Type"), &type);
    if (CVLBaseApp* app = App())
        app->SetInstrumentType(type);
}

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
    m_LastSaveError = saved ? 0 : (errno ? errno : EIO);
    return saved ? 1 : 0;
}

int CSettingsXML::SaveInstrument(TiXmlElement* root)
{
    TiXmlElement* instrument = AddElement(_T("INSTRUMENT"), root);
    if (!instrument)
        return 0;
    CVLBaseApp* app = App();
    return WriteInt(instrument, _T("Type"), app ? app->GetInstrumentType() : kNoInstrumentType) ? 1 : 0;
}

int CSettingsXML::SaveTo(LPCTSTR path)
{
    TiXmlDocument* document = nullptr;
    TiXmlElement* root = nullptr;
    NewDocument(path, &document, &root);

    // Each owner adds its own section; their results do not stop the save.
    GetTargetCollection()->SaveXml(root);
    GetBTDeviceCollection()->SaveXml(root);
    m_pAsciiOutFormats->SaveXml(root);
    m_pAsciiOutSpec->SaveXml(root);
    if (G2* gnss = Gnss()) {
        gnss->GetConfig()->SaveProfilesXml(root);
        gnss->GetCorrectionServers()->SaveXml(root);
    }
    GetGroupCodeEngine()->WriteXml(root);
    m_pOffsets->SaveXml(root);
    SaveInstrument(root);
    if (TiXmlElement* camera = AddElement(_T("Camera"), root))
        WriteString(camera, _T("Name"), m_strCameraName.GetString());
    if (T2* ts = TotalStation()) {
        ts->WriteTSProfilesXml(root);
        ts->WriteDistoProfilesXml(root);
        ts->WriteMultiSetSettings(root);
    }

    const int result = SaveDocument(path, document);
    delete document;
    return result;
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
    return WriteValue(parent, name, vl::xml::FormatFixed(value, 12));
}

bool CSettingsXML::ReadDouble(const TiXmlElement* parent, LPCTSTR name, double* value)
{
    bool found = false;
    const char* text = ElementText(parent, name, &found);
    if (!found || !text || !value)
        return false;
    double v = 0.0;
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
    if (std::strcmp(text, "FALSE") == 0) {
        *value = 0;
        return true;
    }
    return false;
}

bool CSettingsXML::SetAttribute(TiXmlElement* element, LPCTSTR name, LPCTSTR value)
{
    return CFileXML::SetAttribute(element, name, value) == 1;
}

bool CSettingsXML::GetAttribute(const TiXmlElement* element, LPCTSTR name, CString* value)
{
    if (!element || !value || !name)
        return false;
    const char* text = element->Attribute(vl::xml::ToUtf8(name).c_str());
    *value = CString::FromUtf8(text ? text : "");
    return true;
}
