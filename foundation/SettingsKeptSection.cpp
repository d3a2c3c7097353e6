#include "SettingsKeptSection.h"

namespace {

std::unique_ptr<TiXmlElement> CopyOf(const TiXmlElement* element)
{
    if (!element)
        return nullptr;
    TiXmlNode* copy = element->Clone();
    return std::unique_ptr<TiXmlElement>(copy ? copy->ToElement() : nullptr);
}

} // namespace

CSettingsKeptSection::CSettingsKeptSection(const CSettingsKeptSection& other)
    : m_section(CopyOf(other.m_section.get()))
{
}

CSettingsKeptSection& CSettingsKeptSection::operator=(const CSettingsKeptSection& other)
{
    if (this != &other)
        m_section = CopyOf(other.m_section.get());
    return *this;
}

CSettingsKeptSection::~CSettingsKeptSection() = default;

void CSettingsKeptSection::Keep(const TiXmlElement* section)
{
    m_section = CopyOf(section);
}

void CSettingsKeptSection::Clear()
{
    m_section.reset();
}

bool CSettingsKeptSection::WriteTo(TiXmlNode* parent) const
{
    if (!parent || !m_section)
        return false;
    return parent->LinkEndChild(m_section->Clone()) != nullptr;
}
