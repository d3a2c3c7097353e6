#include "AsciiOutSpec.h"

#include "Encoding.h"

namespace {
constexpr const char* kSection = "AsciiOutputSpec";
constexpr const char* kOutputFormat = "OutputFormat";
} // namespace

CString CAsciiOutSpec::GetOutputFormatName() const
{
    const TiXmlElement* section = m_section.GetElement();
    const TiXmlElement* child = section ? section->FirstChildElement(kOutputFormat) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text ? CString(vl::enc::FromUtf8(text).c_str()) : CString();
}

void CAsciiOutSpec::SetOutputFormatName(LPCTSTR name)
{
    TiXmlElement section(kSection);
    if (const TiXmlElement* kept = m_section.GetElement())
        section = *kept;
    TiXmlElement value(kOutputFormat);
    TiXmlText text(vl::enc::ToUtf8(name ? name : L"").c_str());
    value.InsertEndChild(text);
    if (TiXmlElement* old = section.FirstChildElement(kOutputFormat))
        section.ReplaceChild(old, value);
    else
        section.InsertEndChild(value);
    m_section.Keep(&section);
}

void CAsciiOutSpec::CopyFrom(const CAsciiOutSpec& other)
{
    if (&other != this)
        m_section = other.m_section;
}

int CAsciiOutSpec::SaveXml(TiXmlElement* root)
{
    return m_section.WriteTo(root) ? 1 : 0;
}

int CAsciiOutSpec::LoadXml(TiXmlElement* section, double /*version*/)
{
    if (!section)
        return 0;
    m_section.Keep(section);
    return 1;
}
