#include "SurfaceDefinition.h"

#include "FStream.h"

namespace {

const char* const kOptionalNames[4] = {"area2DSurf", "area3DSurf", "elevMax", "elevMin"};

} // namespace

void LXPnts::toXml(FStream& s)
{
    s.write("<Pnts>");
    for (const LXP& p : m_Points) {
        s.write("<P id=\"");
        IntegerObject::streamOut(s, p.id);
        s.write("\">");
        if (p.hasCoords) {
            DoubleObject::streamOut(s, p.northing);
            s.write(" ");
            DoubleObject::streamOut(s, p.easting);
            if (p.elevation != LXP::kUnset) {
                s.write(" ");
                DoubleObject::streamOut(s, p.elevation);
            }
        }
        s.write("</P>");
    }
    s.write("</Pnts>");
}

void Faces::toXml(FStream& s)
{
    s.write("<Faces");
    if (m_HasName) {
        s.write(" name=\"");
        StringObject::streamOut(s, m_Name);
        s.write("\"");
    }
    s.write(">");
    for (const LXF& f : m_Faces) {
        // The LandXML 1.0 face carries no invisible flag: an invisible face
        // is not part of the surface, so it is not written.
        if (f.invisible == 1 || f.count < 3)
            continue;
        s.write("<F>");
        for (int i = 0; i < f.count; ++i) {
            if (i)
                s.write(" ");
            IntegerObject::streamOut(s, f.v[i]);
        }
        s.write("</F>");
    }
    s.write("</Faces>");
}

Definition::~Definition()
{
    delete m_pPnts;
    m_Faces.DeleteAll();
}

void Definition::ReadAttributes(const char** attributes)
{
    CString value;
    if (xmlGetAttr(attributes, "surfType", &value)) {
        value.Trim();
        if (value.CompareNoCase(L"TIN") == 0)
            m_SurfType = SURF_TIN;
        else if (value.CompareNoCase(L"grid") == 0)
            m_SurfType = SURF_GRID;
        else
            m_SurfType = SURF_NONE;
    }
    for (int i = 0; i < 4; ++i) {
        double v = 0.0;
        if (xmlGetAttr(attributes, kOptionalNames[i], &value) && DoubleObject::Parse(value, &v)) {
            m_Optional[i] = v;
            m_HasOptional[i] = true;
        }
    }
}

void Definition::SetPnts(LXPnts* points)
{
    if (points == m_pPnts)
        return;
    delete m_pPnts;
    m_pPnts = points;
}

Faces* Definition::GetFirstFaces() const
{
    for (const auto& entry : m_Faces)
        if (entry.second)
            return entry.second;
    return nullptr;
}

void Definition::toXml(FStream& s)
{
    s.write("<Definition surfType=\"");
    s.write(m_SurfType == SURF_GRID ? "grid" : "TIN");
    s.write("\"");
    for (int i = 0; i < 4; ++i)
        if (m_HasOptional[i]) {
            s.write(" ");
            s.write(kOptionalNames[i]);
            s.write("=\"");
            DoubleObject::streamOut(s, m_Optional[i]);
            s.write("\"");
        }
    s.write(">");
    if (m_pPnts)
        m_pPnts->toXml(s);
    else
        s.write("<Pnts></Pnts>");
    for (auto& entry : m_Faces)
        if (entry.second)
            entry.second->toXml(s);
    s.write("</Definition>");
}
