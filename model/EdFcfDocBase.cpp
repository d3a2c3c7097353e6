#include "EdFcfDocBase.h"

#include "HiDpi.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {
enum : UINT { IDS_NO_CODE = 22087 };
constexpr int kDevice1947 = 1947;
constexpr wchar_t kDefaultLineLayer[] = L"0";
} // namespace

float CEdFcfDocBase::DefaultMarkerSize()
{
    bool device1947 = false;
    double factor = 1.0;
    if (CVLBaseApp* app = GetVLBaseApp())
        device1947 = app->IsDevice1947() != 0;
    else if (CVLBaseApp* base = GetVLBaseApp())
        device1947 = base->GetDeviceType() == kDevice1947;
    if (CVLBaseApp* base = GetVLBaseApp())
        factor = base->GetHiDpi()->ScaleX(1000) / 1000.0;
    return static_cast<float>((device1947 ? 0.2 : 0.5) * factor);
}

CString CEdFcfDocBase::get_string_segment(const CString& line, int maxChars, int column)
{
    int start = 0;
    for (int c = 0; c < column; ++c) {
        const int comma = line.Find(L',', start);
        if (comma < 0)
            return CString();
        start = comma + 1;
    }
    const int end = line.Find(L',', start);
    return ColumnText(line, start, end < 0 ? line.GetLength() : end, maxChars);
}

CString CEdFcfDocBase::ColumnText(const CString& line, int start, int end, int maxChars)
{
    CString text = line.Mid(start, end - start);
    // A text written between double quotes is taken without them; a doubled
    // quote inside stands for one.
    if (text.GetLength() >= 2 && text[0] == L'"' && text[text.GetLength() - 1] == L'"') {
        text = text.Mid(1, text.GetLength() - 2);
        text.Replace(L"\"\"", L"\"");
    }
    return maxChars >= 0 && text.GetLength() > maxChars ? text.Left(maxChars) : text;
}

CString CEdFcfDocBase::CreateListStr(const CString& code, const CString& description)
{
    if (description.IsEmpty())
        return code;
    if (code.IsEmpty())
        return description;
    return code + L" - " + description;
}

bool CEdFcfDocBase::CompareAlpha(const CString& a, const CString& b)
{
    const int noCase = a.CompareNoCase(b);
    return noCase != 0 ? noCase < 0 : a.Compare(b) < 0;
}

void CEdFcfDocBase::ResetContents()
{
    m_features.clear();
    m_listStrings.clear();
    m_index.clear();
    m_nCount = 0;
}

void CEdFcfDocBase::BuildListStrings()
{
    m_listStrings.clear();
    m_listStrings.reserve(m_features.size());
    for (const auto& entry : m_features)
        m_listStrings.push_back(CreateListStr(entry->m_strCode, entry->m_strDescription));
    std::sort(m_listStrings.begin(), m_listStrings.end(), CompareAlpha);
}

void CEdFcfDocBase::InsertFeature(FeatureControl* entry)
{
    if (!entry)
        return;
    m_features.emplace_back(entry);
    // The first entry of the list is the default entry, never found by code.
    if (m_features.size() > 1)
        m_index[entry->m_strCode.wstr()] = entry;
}

FeatureControl* CEdFcfDocBase::FindFeatNotDefault(const CString& code) const
{
    const auto it = m_index.find(code.wstr());
    return it == m_index.end() ? nullptr : it->second;
}

FeatureControl* CEdFcfDocBase::FindFeat(const CString& code) const
{
    FeatureControl* entry = FindFeatNotDefault(code);
    return entry ? entry : GetDefaultFeature();
}

FeatureControl* CEdFcfDocBase::AddFeature(const CString& code)
{
    if (m_features.empty())
        m_features.emplace_back(MakeDefaultEntry());
    auto* entry = new FeatureControl;
    entry->m_strCode = code.Left(kMaxCodeChars);
    entry->m_strSequence.Format(L"%d", m_nCount);
    entry->m_strLineLayer = kDefaultLineLayer;
    entry->m_fMarkerSize = DefaultMarkerSize();
    InsertFeature(entry);
    m_nCount = static_cast<int>(m_features.size());
    const CString text = CreateListStr(entry->m_strCode, entry->m_strDescription);
    m_listStrings.insert(std::upper_bound(m_listStrings.begin(), m_listStrings.end(), text, CompareAlpha), text);
    return entry;
}

FeatureControl* CEdFcfDocBase::MakeDefaultEntry()
{
    auto* entry = new FeatureControl;
    entry->m_strDescription = CLoadStr(IDS_NO_CODE);
    entry->m_fDefaultReal1 = 1.0f;
    entry->m_fDefaultReal2 = 1.0f;
    entry->m_fMarkerSize = DefaultMarkerSize();
    entry->m_cConnect = L'N';
    entry->m_strLineLayer = kDefaultLineLayer;
    entry->m_nPointGroupMade = 1;
    entry->m_nDefaultWord1 = 1;
    entry->m_nDefaultWord2 = 1;
    return entry;
}

