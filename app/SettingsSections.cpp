// The settings store's sections that other parts of the program own: the
// store makes and deletes the target, Bluetooth-device, ASCII-output,
// group-code and offsets objects, and reads and writes their sections with
// those of the GNSS manager's profiles and correction servers and of the
// total-station driver's profiles and multi-set settings, in the file's
// order. The store's file handling and value encoding sit in the foundation
// (SettingsXML.cpp), which knows none of these owners.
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

#include <memory>

namespace {

T2* TotalStation()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

G2* Gnss()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetG2() : nullptr;
}

} // namespace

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
    if (!m_pTargetCollection) {
        // Made with its built-in targets, which every load starts from.
        m_pTargetCollection = new CTargetCollection(this);
        m_pTargetCollection->Load(nullptr, 0.0);
    }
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

int CSettingsXML::Load(LPCTSTR path)
{
    double version = 0.0;
    TiXmlDocument* document = nullptr;
    TiXmlElement* root = nullptr;
    // Saves that failed or were killed before their rename may have left
    // their temporary files (which hold passwords) beside the file.
    if (path)
        vl::file::RemoveStaleTemporaries(path);
    const bool exists = path && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
    // The stamp is of the bytes parsed: should the file change after the
    // read, the next look (at a save) finds it changed, as it is.
    FileStamp stamp;
    m_Loaded = FileStamp();
    const int found = OpenDocument(path, &version, &document, &root, &stamp);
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
    else if (CVLBaseApp* app = GetVLBaseApp())
        app->SetInstrumentType(CSettingsXML::kNoInstrumentType);

    // Sections looked up under a null root are absent.
    T2* ts = TotalStation();
    if (ts) {
        if (TiXmlElement* e = CFileXML::FindChildElement(_T("Disto_Profiles"), root))
            ts->ReadDistoProfilesXml(e);
        if (TiXmlElement* e = CFileXML::FindChildElement(_T("TS_Profiles"), root))
            ts->ReadTSProfilesXml(e);
    }
    if (TiXmlElement* e = CFileXML::FindChildElement(_T("GroupCodeDefaults"), root))
        GetGroupCodeEngine()->ReadXml(e);
    else {
        // A file without the element gets the built-in groups only.
        GetGroupCodeEngine()->GetGroups().RemoveAllGroups();
        GetGroupCodeEngine()->SetDefaults();
    }

    if (TiXmlElement* e = CFileXML::FindChildElement(_T("Offsets"), root))
        m_pOffsets->ReadXml(e);
    if (TiXmlElement* e = CFileXML::FindChildElement(_T("MultiSetSetting"), root); e && ts)
        ts->ReadMultiSetSettings(e);

    if (ts)
        ts->ApplySelectedProfile(1);

    NoteOnDisk(path, stamp);
    if (stamp.valid && !m_Damaged && ts) {
        stamp.profilesReader = ts;
        m_Loaded = stamp;
    }
    delete document;
    return found;
}

TiXmlDocument* CSettingsXML::BuildDocument(LPCTSTR path)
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
    m_pOffsets->WriteXml(root);
    SaveInstrument(root);
    if (TiXmlElement* camera = AddElement(_T("Camera"), root))
        WriteString(camera, _T("Name"), m_strCameraName.GetString());
    if (T2* ts = TotalStation()) {
        ts->WriteTSProfilesXml(root);
        ts->WriteDistoProfilesXml(root);
        ts->WriteMultiSetSettings(root);
    }
    return document;
}

int CSettingsXML::AdoptGnssProfilesFromFile(LPCTSTR path)
{
    G2* gnss = Gnss();
    TiXmlDocument file;
    if (!gnss || !path || !vl::xml::LoadDocument(file, path))
        return 0;
    return gnss->GetConfig()->AdoptProfilesAdded(file.FirstChildElement("TSettings"), GetBTDeviceCollection());
}

int CSettingsXML::SaveTo(LPCTSTR path)
{
    std::unique_ptr<TiXmlDocument> document(BuildDocument(path));
    // Another program wrote the file since this store read or wrote it: when
    // the program changed none of its settings since, the file stays as that
    // program left it; otherwise the GNSS profiles it added are kept.
    if (IsFileChangedElsewhere(path)) {
        if (m_HasStateInFile && PrintedDocument(*document) == m_StateInFile) {
            m_LastSaveError = 0;
            return 1;
        }
        if (AdoptGnssProfilesFromFile(path) > 0)
            document.reset(BuildDocument(path));
    }
    const int result = SaveDocument(path, document.get());
    if (result == 1) {
        NoteOnDisk(path, StampFile(path));
        if (m_HasStateInFile)
            m_StateInFile = PrintedDocument(*document);
    }
    return result;
}
