#include "AsciiOutFormatCollection.h"

#include "LoadStr.h"
#include "SettingsXML.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

#include <tinyxml.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

using namespace vl::asciiout;

namespace {

constexpr const wchar_t* kSection = L"AsciiOutputFormats";
constexpr const wchar_t* kEntry = L"AsciiOutputFormat";
constexpr const char* kEntryUtf8 = "AsciiOutputFormat";
constexpr const wchar_t* kBadNameChars = L",.*?\\/:;\"'<>|!()&%";

// Text numbers of the shown field names: 0 for ids 2 to 4 (coordinate
// labels) and for the ids without a name.
UINT FieldNameText(int id)
{
    if (id == 1) return 27551;
    if (id == 5) return 21044;
    if (id == 6) return 27559;
    if (id == 7) return 27603;
    if (id == 8) return 27604;
    if (id >= 9 && id <= 37) return 16008 + static_cast<UINT>(id - 9);
    if (id == 38) return 16034;
    if (id == 59) return 15306;
    if (id == 60) return 16296;
    if (id == 61) return 16905;
    return 0;
}

bool SameNoCase(const CString& a, LPCTSTR b)
{
    return b && a.CompareNoCase(b) == 0;
}

bool IsBuiltInName(LPCTSTR name)
{
    const CString n(name ? name : L"");
    return SameNoCase(n, kStandard) || SameNoCase(n, kExtended) || SameNoCase(n, kCst);
}

CAsciiOutFormat* MakeFormat(LPCTSTR name, std::vector<int> fields, int builtIn, int sort, int time)
{
    auto* f = new CAsciiOutFormat;
    f->Set(name, &fields, builtIn, sort, time);
    return f;
}

// "FieldDefines": the pieces between commas, empty pieces skipped, each read
// as a decimal number (0 for a piece that is not one).
std::vector<int> ParseFieldDefines(const CString& text)
{
    std::vector<int> ids;
    const std::wstring& s = text.wstr();
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find(L',', start);
        if (end == std::wstring::npos)
            end = s.size();
        if (end > start)
            ids.push_back(static_cast<int>(std::wcstol(s.substr(start, end - start).c_str(), nullptr, 10)));
        start = end + 1;
    }
    return ids;
}

CString JoinFieldDefines(const std::vector<int>& ids)
{
    CString text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i)
            text += L",";
        text.AppendFormat(L"%d", ids[i]);
    }
    return text;
}

} // namespace

CString GetAsciiFieldName(int id)
{
    if (id >= 2 && id <= 4) {
        CVLBaseApp* app = GetVLBaseApp();
        const CSurveyUtilityBase* util = app ? app->UtilBase() : nullptr;
        return util ? util->GetCoordLabel(id - 2) : CString();
    }
    const UINT text = FieldNameText(id);
    return text ? CString(CLoadStr(text)) : CString();
}

int CAsciiOutFormat::Set(LPCTSTR name, const std::vector<int>* fields, int builtIn, int sort, int gnssTime)
{
    if (!fields)
        return 0;
    m_Name = name ? name : L"";
    m_Fields = *fields;
    m_BuiltIn = builtIn;
    m_Sort = sort;
    m_GnssTime = gnssTime;
    return 1;
}

int CAsciiOutFormat::GetFieldId(int i) const
{
    return i >= 0 && i < GetFieldCount() ? m_Fields[static_cast<std::size_t>(i)] : -1;
}

void CAsciiOutFormat::SaveXml(TiXmlElement* parent) const
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* store = app ? app->GetSettingsXML() : nullptr;
    SaveXml(parent, store ? store->GetAsciiOutFormats() : nullptr);
}

void CAsciiOutFormat::SaveXml(TiXmlElement* parent, const CAsciiOutFormatCollection* store) const
{
    TiXmlElement* entry = CSettingsXML::AddElement(kEntry, parent);
    if (!entry)
        return;
    int sort = SORT_DEFAULT;
    int time = TIME_GPS_WEEK;
    if (const CAsciiOutFormat* stored = store ? store->Find(m_Name) : nullptr) {
        sort = stored->m_Sort;
        time = stored->m_GnssTime;
    }
    CSettingsXML::WriteString(entry, L"FormatName", m_Name);
    CSettingsXML::WriteString(entry, L"FieldDefines", JoinFieldDefines(m_Fields));
    CSettingsXML::WriteInt(entry, L"SortDefine", sort);
    CSettingsXML::WriteInt(entry, L"GNSSTimeDefine", time);
}

bool ValidateFormatName(LPCTSTR name, const CAsciiOutFormatCollection* formats, CString* message)
{
    if (message)
        message->Empty();
    const CString n(name ? name : L"");
    UINT failure = 0;
    if (n.IsEmpty())
        failure = IDS_NAME_EMPTY;
    else if (n.GetLength() > kMaxNameChars)
        failure = IDS_NAME_TOO_LONG;
    else if (n.wstr().find_first_of(kBadNameChars) != std::wstring::npos ||
             std::any_of(n.wstr().begin(), n.wstr().end(), [](wchar_t c) { return c < 32; }))
        // Control characters cannot be written back to the settings file.
        failure = IDS_NAME_BAD_CHAR;
    else if (formats && formats->Find(n))
        failure = IDS_NAME_TAKEN;
    if (failure && message)
        *message = CLoadStr(failure);
    return failure == 0;
}

CAsciiOutFormatCollection::CAsciiOutFormatCollection(CSettingsXML* owner) : CSettingsCollection(owner)
{
    CreateBuiltIns();
}

CAsciiOutFormatCollection::~CAsciiOutFormatCollection()
{
    Clear();
}

CAsciiOutFormat* CAsciiOutFormatCollection::Find(LPCTSTR name, int* index) const
{
    const CString wanted(name ? name : L"");
    for (std::size_t i = 0; i < m_Formats.size(); ++i) {
        if (m_Formats[i]->m_Name.CompareNoCase(wanted) == 0) {
            if (index)
                *index = static_cast<int>(i);
            return m_Formats[i];
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

CAsciiOutFormat* CAsciiOutFormatCollection::GetAt(int i) const
{
    return i >= 0 && i < GetCount() ? m_Formats[static_cast<std::size_t>(i)] : nullptr;
}

bool CAsciiOutFormatCollection::AcceptName(LPCTSTR name, CString* message) const
{
    if (IsBuiltInName(name)) {
        if (message)
            message->Empty();
        return true;
    }
    return ValidateFormatName(name, nullptr, message);
}

int CAsciiOutFormatCollection::Add(CAsciiOutFormat* format)
{
    if (!format || !AcceptName(format->m_Name, nullptr))
        return 0;
    m_Formats.push_back(format);
    return 1;
}

int CAsciiOutFormatCollection::CountUserFormats() const
{
    int count = 0;
    for (const CAsciiOutFormat* f : m_Formats)
        count += f->m_BuiltIn == 0 ? 1 : 0;
    return count;
}

void CAsciiOutFormatCollection::CopyFrom(const CAsciiOutFormatCollection& other)
{
    if (&other == this)
        return;
    Clear();
    m_Formats.reserve(other.m_Formats.size());
    for (const CAsciiOutFormat* f : other.m_Formats)
        m_Formats.push_back(new CAsciiOutFormat(*f));
}

void CAsciiOutFormatCollection::RemoveAt(int i)
{
    if (i < 0 || i >= GetCount())
        return;
    delete m_Formats[static_cast<std::size_t>(i)];
    m_Formats.erase(m_Formats.begin() + i);
}

void CAsciiOutFormatCollection::Clear()
{
    for (CAsciiOutFormat* f : m_Formats)
        delete f;
    m_Formats.clear();
}

void CAsciiOutFormatCollection::CreateBuiltIns()
{
    m_Formats.push_back(MakeFormat(kStandard, {1, 2, 3, 4, 5}, 1, SORT_DEFAULT, TIME_GPS_WEEK));
    m_Formats.push_back(MakeFormat(kExtended, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, SORT_DEFAULT, TIME_GPS_WEEK));
    m_Formats.push_back(MakeFormat(kCst, {1, 2, 3, 4}, 1, SORT_DEFAULT, TIME_GPS_WEEK));
}

int CAsciiOutFormatCollection::SaveXml(TiXmlElement* root)
{
    if (CountUserFormats() == 0)
        return 0;
    TiXmlElement* section = CSettingsXML::AddElement(kSection, root);
    if (!section)
        return 0;
    // The codes written are those of the settings store's own formats.
    const CAsciiOutFormatCollection* store = m_pOwner ? m_pOwner->GetAsciiOutFormats() : nullptr;
    if (!store) {
        CVLBaseApp* app = GetVLBaseApp();
        CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
        store = settings ? settings->GetAsciiOutFormats() : nullptr;
    }
    for (const CAsciiOutFormat* f : m_Formats)
        if (f->m_BuiltIn == 0)
            f->SaveXml(section, store);
    return 1;
}

int CAsciiOutFormatCollection::LoadXml(TiXmlElement* section, double /*version*/)
{
    Clear();
    CreateBuiltIns();
    for (const TiXmlElement* e = section ? section->FirstChildElement(kEntryUtf8) : nullptr; e;
         e = e->NextSiblingElement(kEntryUtf8)) {
        CString name, fields, sort, time;
        CSettingsXML::ReadString(e, L"FormatName", &name);
        CSettingsXML::ReadString(e, L"FieldDefines", &fields);
        CSettingsXML::ReadString(e, L"SortDefine", &sort);
        CSettingsXML::ReadString(e, L"GNSSTimeDefine", &time);
        CAsciiOutFormat* format =
            MakeFormat(name, ParseFieldDefines(fields), 0,
                       sort.IsEmpty() ? SORT_DEFAULT : static_cast<int>(std::wcstol(sort.GetString(), nullptr, 10)),
                       time.IsEmpty() ? TIME_GPS_WEEK : static_cast<int>(std::wcstol(time.GetString(), nullptr, 10)));
        if (!Add(format))
            delete format;
    }
    return 1;
}
