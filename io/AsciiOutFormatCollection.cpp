#include "AsciiOutFormatCollection.h"

#include "Encoding.h"

namespace {

constexpr const char* kSection = "AsciiOutputFormats";
constexpr const char* kEntry = "AsciiOutputFormat";

const TiXmlElement* EntryAt(const TiXmlElement* section, int index)
{
    if (index < 0)
        return nullptr;
    for (const TiXmlElement* e = section ? section->FirstChildElement(kEntry) : nullptr; e;
         e = e->NextSiblingElement(kEntry))
        if (index-- == 0)
            return e;
    return nullptr;
}

CString ChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text ? CString(vl::enc::FromUtf8(text).c_str()) : CString();
}

void AddChildText(TiXmlElement* parent, const char* name, LPCTSTR value)
{
    TiXmlElement child(name);
    TiXmlText text(vl::enc::ToUtf8(value ? value : L"").c_str());
    child.InsertEndChild(text);
    parent->InsertEndChild(child);
}

} // namespace

int CAsciiOutFormatCollection::GetCount() const
{
    int count = 0;
    while (EntryAt(m_section.GetElement(), count))
        ++count;
    return count;
}

CString CAsciiOutFormatCollection::GetFormatName(int index) const
{
    return ChildText(EntryAt(m_section.GetElement(), index), "FormatName");
}

int CAsciiOutFormatCollection::FindFormat(LPCTSTR name) const
{
    const CString wanted(name ? name : L"");
    for (int i = 0; EntryAt(m_section.GetElement(), i); ++i)
        if (GetFormatName(i) == wanted)
            return i;
    return -1;
}

void CAsciiOutFormatCollection::AddFormat(LPCTSTR name, LPCTSTR fieldDefines)
{
    TiXmlElement section(kSection);
    if (const TiXmlElement* kept = m_section.GetElement())
        section = *kept;
    TiXmlElement entry(kEntry);
    AddChildText(&entry, "FormatName", name);
    AddChildText(&entry, "FieldDefines", fieldDefines);
    section.InsertEndChild(entry);
    m_section.Keep(&section);
}

int CAsciiOutFormatCollection::RemoveFormat(int index)
{
    const TiXmlElement* kept = m_section.GetElement();
    if (!EntryAt(kept, index))
        return 0;
    TiXmlElement section(*kept);
    TiXmlElement* entry = section.FirstChildElement(kEntry);
    while (index-- > 0)
        entry = entry->NextSiblingElement(kEntry);
    section.RemoveChild(entry);
    m_section.Keep(&section);
    return 1;
}

void CAsciiOutFormatCollection::CopyFrom(const CAsciiOutFormatCollection& other)
{
    if (&other != this)
        m_section = other.m_section;
}

int CAsciiOutFormatCollection::SaveXml(TiXmlElement* root)
{
    if (GetCount() == 0)
        return 0;
    return m_section.WriteTo(root) ? 1 : 0;
}

int CAsciiOutFormatCollection::LoadXml(TiXmlElement* section, double /*version*/)
{
    m_section.Keep(section);
    return 1;
}
