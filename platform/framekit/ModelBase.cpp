#include "ModelBase.h"

#include "FStream.h"

namespace {

void Attribute(FStream& s, const char* name, const CString& value)
{
    s.write(" ");
    s.write(name);
    s.write("=\"");
    StringObject::streamOut(s, value);
    s.write("\"");
}

void Attribute(FStream& s, const char* name, const char* value)
{
    if (!value || !*value)
        return;
    s.write(" ");
    s.write(name);
    s.write("=\"");
    s.write(value);
    s.write("\"");
}

} // namespace

void DoubleCollection::toXml(FStream& stream) const
{
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        if (!m_has[i])
            continue;
        if (!first)
            stream.write(" ");
        DoubleObject::streamOut(stream, m_v[i]);
        first = false;
    }
}

// Unit codes and their LandXML names.
const char* UnitSystem::AreaName(int code)
{
    switch (code) {
    case 1: return "squareMeter";
    case 2: return "squareFoot";
    case 3: return "hectare";
    case 4: return "acre";
    case 5: return "squareMillimeter";
    case 6: return "squareCentimeter";
    case 7: return "squareInch";
    case 8: return "squareMiles";
    default: return "";
    }
}

const char* UnitSystem::LinearName(int code)
{
    switch (code) {
    case 1: return "foot";
    case 2: return "USSurveyFoot";
    case 3: return "meter";
    case 4: return "millimeter";
    case 5: return "centimeter";
    case 6: return "kilometer";
    case 7: return "inch";
    case 8: return "mile";
    default: return "";
    }
}

const char* UnitSystem::VolumeName(int code)
{
    switch (code) {
    case 1: return "cubicMeter";
    case 5: return "cubicFeet";
    default: return "";
    }
}

const char* UnitSystem::PressureName(int code)
{
    switch (code) {
    case 2: return "inHG";
    case 3: return "milliBars";
    case 1: return "HPA";
    case 4: return "mmHG";
    case 5: return "millimeterHG";
    case 6: return "inchHG";
    default: return "";
    }
}

const char* UnitSystem::AngleName(int code)
{
    switch (code) {
    case 1: return "radians";
    case 2: return "grads";
    case 3: return "decimal degrees";
    default: return "";
    }
}

namespace {
const char* Or(const char* name, const char* fallback) { return name && *name ? name : fallback; }

// The code whose name is the text (compared without regard to case), or 0.
int CodeOf(const char* (*name)(int), const CString& text)
{
    for (int code = 1; code <= 8; ++code) {
        const char* n = name(code);
        if (n && *n && text.CompareNoCase(CString(n)) == 0)
            return code;
    }
    return 0;
}
} // namespace

void UnitSystem::ReadAttributes(const char** attributes)
{
    struct Entry {
        const char* attribute;
        const char* (*name)(int);
        int UnitSystem::*code;
    };
    static const Entry kEntries[] = {
        {"areaUnit", &UnitSystem::AreaName, &UnitSystem::m_Area},
        {"linearUnit", &UnitSystem::LinearName, &UnitSystem::m_Linear},
        {"volumeUnit", &UnitSystem::VolumeName, &UnitSystem::m_Volume},
        {"pressureUnit", &UnitSystem::PressureName, &UnitSystem::m_Pressure},
        {"angularUnit", &UnitSystem::AngleName, &UnitSystem::m_Angular},
        {"directionUnit", &UnitSystem::AngleName, &UnitSystem::m_Direction},
    };
    CString value;
    for (const Entry& e : kEntries)
        if (Object::xmlGetAttr(attributes, e.attribute, &value))
            if (const int code = CodeOf(e.name, value.Trim()))
                this->*e.code = code;
}

void UnitSystem::toXml(FStream& s) const
{
    s.write(m_Metric ? "<Metric" : "<Imperial");
    Attribute(s, "areaUnit", Or(AreaName(m_Area), m_Metric ? "squareMeter" : "squareFoot"));
    Attribute(s, "linearUnit", Or(LinearName(m_Linear), m_Metric ? "meter" : "foot"));
    Attribute(s, "volumeUnit", Or(VolumeName(m_Volume), m_Metric ? "cubicMeter" : "cubicFeet"));
    Attribute(s, "temperatureUnit", m_Metric ? "celsius" : "fahrenheit");
    Attribute(s, "pressureUnit", Or(PressureName(m_Pressure), m_Metric ? "milliBars" : "inHG"));
    Attribute(s, "angularUnit", AngleName(m_Angular));
    Attribute(s, "directionUnit", AngleName(m_Direction));
    s.write("/>");
}

void Units::toXml(FStream& s)
{
    s.write("<Units>");
    if (m_Selected)
        m_Selected->toXml(s);
    s.write("</Units>");
}

void Project::toXml(FStream& s)
{
    s.write("<Project");
    Attribute(s, "name", m_Name);
    if (m_HasDesc)
        Attribute(s, "desc", m_Desc);
    s.write("/>");
}

void Application::toXml(FStream& s)
{
    static const char* const kNames[FIELD_COUNT] = {"name", "version", "desc", "manufacturer", "manufacturerURL",
                                                    "timeStamp"};
    s.write("<Application");
    for (int f = 0; f < FIELD_COUNT; ++f)
        if (m_Has[f])
            Attribute(s, kNames[f], m_Value[f]);
    s.write("/>");
}

LXDoc::LXDoc() : m_pRoadways(std::make_unique<RoadwaysCollection>(this)) {}

LXDoc::~LXDoc() = default;

void LXDoc::AddUnits(Units* units)
{
    if (units) {
        units->SetOwner(this);
        m_Units.emplace_back(units);
    }
}

int LXDoc::IsMetric()
{
    if (m_Units.empty() || !m_Units.front()->getSelectedUnits())
        return 1;
    return m_Units.front()->getSelectedUnits()->IsMetricSystem() ? 1 : 0;
}

void LXDoc::lowInit()
{
    m_Units.clear();
    m_Projects.clear();
    m_Applications.clear();
    m_pRoadways = std::make_unique<RoadwaysCollection>(this);
}

void LXDoc::DeleteInternals()
{
    m_Units.clear();
    m_Projects.clear();
    m_Applications.clear();
    m_pRoadways.reset();
}
