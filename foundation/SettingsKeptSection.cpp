#include "SettingsKeptSection.h"

namespace {

// Removes declarations below the node. "<?xml ...?>" belongs only at the
// start of a document, and the XML library writes a declaration's values
// back without escaping them, so one kept inside a section could break the
// saved file and lose the sections after it.
void DropDeclarations(TiXmlNode* node)
{
    TiXmlNode* child = node->FirstChild();
    while (child) {
        TiXmlNode* next = child->NextSibling();
        if (child->ToDeclaration())
            node->RemoveChild(child);
        else
            DropDeclarations(child);
        child = next;
    }
}

std::unique_ptr<TiXmlElement> CopyOf(const TiXmlElement* element)
{
    if (!element)
        return nullptr;
    TiXmlNode* copy = element->Clone();
    std::unique_ptr<TiXmlElement> kept(copy ? copy->ToElement() : nullptr);
    if (kept)
        DropDeclarations(kept.get());
    return kept;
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
