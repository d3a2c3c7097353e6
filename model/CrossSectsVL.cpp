/*
 * Holds the cross sections of an alignment as a tree: a set owns its sections, a section its
 * surfaces, and a surface its lists of offset and elevation pairs, each level deleting the one
 * below. Attributes are read level by level, and toXml writes the tree back from the top, leaving
 * out branches with nothing writable. To place a point on the map, a surface climbs the owner
 * chain through section and set to the alignment, so it can be drawn in plan only while that chain
 * is complete.
 */
#include "CrossSectsVL.h"

#include "AlignmentVL.h"
#include "FStream.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "RenderHull.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// An absent attribute and a text that parseString answers with a negative value both give false
// with the output unchanged, so the callers then keep the state they had.
bool ReadState(const char** a, int* state)
{
    CString text;
    if (!Object::xmlGetAttr(a, "state", &text))
        return false;
    const int v = EnumStateType::parseString(text);
    if (v < 0)
        return false;
    *state = v;
    return true;
}

bool Near(double a, double b)
{
    const double d = a - b;
    return -0.001 < d && d < 0.001;
}
} // namespace

// ---- PntList2D ----------------------------------------------------------------------

void PntList2D::Sort()
{
    // Pairs are ordered by offset alone, and the stable sort keeps pairs of equal offset in their
    // old order, which preserves a vertical step: 5 1, 0 2, 5 3 becomes 0 2, 5 1, 5 3. An odd last
    // number belongs to no pair and stays at the end.
    const std::size_t pairs = m_Values.size() / 2;
    std::vector<std::pair<double, double>> p(pairs);
    for (std::size_t i = 0; i < pairs; ++i)
        p[i] = {m_Values[2 * i], m_Values[2 * i + 1]};
    std::stable_sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < pairs; ++i) {
        m_Values[2 * i] = p[i].first;
        m_Values[2 * i + 1] = p[i].second;
    }
}

void PntList2D::ReadText(const char* text, int length)
{
    const std::vector<double> values = ReadElementNumbers(text, length);
    // Numbers are added behind those already held, so a text delivered in several pieces builds up
    // one list.
    m_Values.insert(m_Values.end(), values.begin(), values.end());
}

void PntList2D::toXml(FStream& s) const
{
    s.write("<PntList2D>");
    for (std::size_t i = 0; i < m_Values.size(); ++i) {
        if (i)
            s.write(" ");
        DoubleObject::streamOut(s, m_Values[i]);
    }
    s.write("</PntList2D>");
}

// ---- CrossSectSurfVL ----------------------------------------------------------------

CrossSectSurfVL::~CrossSectSurfVL()
{
    for (PntList2D* l : m_Lists)
        delete l;
}

// The index runs on through all the lists as if they were one. With lists of 3 and 4 pairs, index
// 5 becomes 2 in the second list and reads its values 4 and 5. Past the last pair the result is
// false and the outputs are untouched, which ends the loops that count up until failure.
bool CrossSectSurfVL::getOffsetElevAt(int index, double* offset, double* elevation) const
{
    if (index < 0)
        return false;
    for (const PntList2D* l : m_Lists) {
        const int n = l->getCount();
        if (index < n) {
            *offset = l->Values()[2 * index];
            *elevation = l->Values()[2 * index + 1];
            return true;
        }
        index -= n;
    }
    return false;
}

int CrossSectSurfVL::getCount() const
{
    int n = 0;
    for (const PntList2D* l : m_Lists)
        n += l->getCount();
    return n;
}

void CrossSectSurfVL::CalcMinMax()
{
    // The limits start inverted so that the first point replaces them. A surface without points
    // keeps them that way, with the minimum above the maximum.
    m_MinOffset = m_MinElev = 99999999.0;
    m_MaxOffset = m_MaxElev = -99999999.0;
    double o, z;
    for (int i = 0; getOffsetElevAt(i, &o, &z); ++i) {
        m_MinOffset = std::min(m_MinOffset, o);
        m_MaxOffset = std::max(m_MaxOffset, o);
        m_MinElev = std::min(m_MinElev, z);
        m_MaxElev = std::max(m_MaxElev, z);
    }
}

CString CrossSectSurfVL::GetLabel() const
{
    if (m_HasDesc) {
        CString label;
        label.Format(L"%s (%s)", m_Name.GetString(), m_Desc.GetString());
        return label;
    }
    return m_Name;
}

// Turns an offset and elevation pair into a map position at the section's station. base shifts the
// offset; with mirror it pushes negative offsets outward to the left instead. For base 2, offset 5
// gives 7, and offset -5 gives -7 with mirror but -3 without. out is written only on success.
bool CrossSectSurfVL::PointAt(Pnt& out, int index, double base, int mirror)
{
    auto* section = dynamic_cast<CrossSectVL*>(GetOwner());
    auto* set = section ? dynamic_cast<CrossSectsVL*>(section->GetOwner()) : nullptr;
    AlignmentVL* alignment = set ? set->GetAlignment() : nullptr;
    if (!alignment)
        return false;
    const double S = section->getSta();
    const double d = alignment->StationToDistance(S);
    // The distance serves only as a range check, with 0.001 of slack at the far end; the position
    // itself is computed from the station.
    if (d < 0 || d > alignment->GetLength() + 0.001)
        return false;
    double o = 0, z = 0;
    if (!getOffsetElevAt(index, &o, &z))
        return false;
    const double offset = (mirror && o < 0) ? -base + o : base + o;
    Pnt p;
    if (!alignment->PointAtStation(p, S, offset, 0, 0))
        return false;
    out.x = p.x;
    out.y = p.y;
    out.z = z;
    return true;
}

long CrossSectSurfVL::DrawPlan()
{
    Pnt p;
    // Trying the first point before any graphics call means a surface that cannot be placed leaves
    // the ink state alone and returns 0.
    if (!PointAt(p, 0, 0.0, 1))
        return 0;
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    const HPoint origin = model ? model->GetOrigin() : HPoint{};
    rh::RestartInk();
    long key = 0;
    // Coordinates go in relative to the model's origin, and a point without an elevation is drawn
    // at height 0 before that shift. The key returned is the one from the last insertion.
    for (int i = 0; PointAt(p, i, 0.0, 1); ++i)
        key = rh::InsertInk(p.x - origin.x, p.y - origin.y, (p.z == Pnt::kUnset ? 0.0 : p.z) - origin.z);
    return key;
}

void CrossSectSurfVL::DrawGraph(double scale)
{
    // Brings the stored limits up to date with the points being drawn. They stay in true
    // elevations; scale stretches only the drawn heights.
    CalcMinMax();
    for (const PntList2D* list : m_Lists) {
        // The line first (other geometry in between would break it), then
        // the point marks.
        rh::RestartInk();
        for (int i = 0; i < list->getCount(); ++i)
            rh::InsertInk(list->Values()[2 * i], list->Values()[2 * i + 1] * scale, 0);
        for (int i = 0; i < list->getCount(); ++i)
            rh::InsertMarker(list->Values()[2 * i], list->Values()[2 * i + 1] * scale, 0);
    }
}

void CrossSectSurfVL::getHUDInfo(CString& text)
{
    text = CLoadStr(IDS_HUD_SURFACE);
    text += m_Name;
    text += L"  ";
    text += m_Desc;
    if (m_HasState) {
        const char* state = EnumStateType::toString(m_State);
        if (state) {
            text += L" (";
            text += CString(CStringA(state));
            text += L")";
        }
    }
    text += L"\r\n";
    if (auto* section = dynamic_cast<CrossSectVL*>(GetOwner())) {
        // The section needs a string of its own: it passes the text on to its owner, and a
        // getHUDInfo may start by replacing what it is given, as this one does.
        CString more;
        section->getHUDInfo(more);
        text += more;
    }
}

void CrossSectSurfVL::ReadAttributes(const char** a)
{
    CString text;
    int state = 0;
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (ReadState(a, &state))
        setState(state);
}

void CrossSectSurfVL::toXml(FStream& s)
{
    s.write("<CrossSectSurf");
    WriteAttr(s, "name", m_Name, true);   // required by the schema
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteStateAttr(s, "state", m_State, m_HasState);
    s.write(">");
    for (const PntList2D* l : m_Lists)
        if (l->Values().size() >= 2)
            l->toXml(s);
    if (IsDesign()) {
        s.write("<Feature code=\"");
        s.write(kDesignFeatureCode);
        s.write("\">");
        // The stored text is written as it is, without escaping, so it must already be valid XML
        // content.
        s.write(m_DesignXml.c_str());
        s.write("</Feature>");
    }
    s.write("</CrossSectSurf>");
}

// ---- CrossSectVL --------------------------------------------------------------------

CrossSectVL::~CrossSectVL()
{
    for (CrossSectSurfVL* s : m_Surfaces)
        delete s;
}

// The returned reference is the caller's own string, so it stays usable only as long as that
// string does.
CString& CrossSectVL::StationText(CString& text)
{
    text = d2sta(m_Sta);
    return text;
}

void CrossSectVL::getHUDInfo(CString& text)
{
    if (Object* owner = GetOwner())
        owner->getHUDInfo(text);
    text += CLoadStr(IDS_HUD_SECTION);
    CString station;
    text += StationText(station);
}

// The label must match what GetLabel builds, so a surface "Top" with description "Road" is found
// as "Top (Road)", not as "Top". Of several equal labels the first wins.
CrossSectSurfVL* CrossSectVL::FindSurface(const CString& label)
{
    for (CrossSectSurfVL* s : m_Surfaces)
        if (s->GetLabel() == label)
            return s;
    return nullptr;
}

void CrossSectVL::OnEndElement()
{
    if (loadCache())
        setCache();
    if (HasState(STATE_SHOWN)) {
        Draw();
        OrState(STATE_DRAWN);
    }
}

void CrossSectVL::Draw()
{
    if (GetSegmentKey() && rh::OpenSegmentByKey(GetSegmentKey()))
        rh::CloseSegment();
}

void CrossSectVL::ReadAttributes(const char** a)
{
    // One variable serves all the numbers because a setter runs only after its own attribute was
    // read; absent attributes leave their fields alone.
    double v = 0;
    CString text;
    if (ReadDoubleAttr(a, "sta", &v))
        setSta(v);
    if (ReadDoubleAttr(a, "angleSkew", &v))
        setAngleSkew(v);
    if (ReadDoubleAttr(a, "areaCut", &v))
        setAreaCut(v);
    if (ReadDoubleAttr(a, "areaFill", &v))
        setAreaFill(v);
    if (ReadDoubleAttr(a, "centroidCut", &v))
        setCentroidCut(v);
    if (ReadDoubleAttr(a, "centroidFill", &v))
        setCentroidFill(v);
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (xmlGetAttr(a, "sectType", &text))
        setSectType(text);
    if (ReadDoubleAttr(a, "volumeCut", &v))
        setVolumeCut(v);
    if (ReadDoubleAttr(a, "volumeFill", &v))
        setVolumeFill(v);
}

bool CrossSectVL::IsWritable() const
{
    return std::any_of(m_Surfaces.begin(), m_Surfaces.end(), [](const CrossSectSurfVL* c) { return c->IsWritable(); });
}

void CrossSectVL::toXml(FStream& s)
{
    if (!IsWritable())
        return;
    s.write("<CrossSect");
    WriteAttr(s, "sta", m_Sta, true);   // required by the schema
    WriteAttr(s, "angleSkew", m_AngleSkew, m_HasAngleSkew);
    WriteAttr(s, "areaCut", m_AreaCut, m_HasAreaCut);
    WriteAttr(s, "areaFill", m_AreaFill, m_HasAreaFill);
    WriteAttr(s, "centroidCut", m_CentroidCut, m_HasCentroidCut);
    WriteAttr(s, "centroidFill", m_CentroidFill, m_HasCentroidFill);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteAttr(s, "sectType", m_SectType, m_HasSectType);
    WriteAttr(s, "volumeCut", m_VolumeCut, m_HasVolumeCut);
    WriteAttr(s, "volumeFill", m_VolumeFill, m_HasVolumeFill);
    s.write(">");
    // The test belongs here because a surface's toXml does not check IsWritable itself, unlike a
    // section's.
    for (CrossSectSurfVL* surf : m_Surfaces)
        if (surf->IsWritable())
            surf->toXml(s);
    m_Features.toXml(s);
    s.write("</CrossSect>");
}

// ---- CrossSectsVL -------------------------------------------------------------------

CrossSectsVL::~CrossSectsVL()
{
    for (CrossSectVL* c : m_Sections)
        delete c;
}

// Takes the first section in list order less than 0.001 away, which need not be the nearest one.
CrossSectVL* CrossSectsVL::FindAtStation(double station)
{
    for (CrossSectVL* c : m_Sections)
        if (Near(c->getSta(), station))
            return c;
    return nullptr;
}

// The list need not be sorted, as the whole of it is searched. With stations 100, 0, 50, asking
// after 0 gives 50 and asking after 100 gives null. The comparison is strict and has no tolerance,
// so to step along the sections pass the current section's own station.
CrossSectVL* CrossSectsVL::FindNextAfter(double station)
{
    CrossSectVL* best = nullptr;
    for (CrossSectVL* c : m_Sections)
        if (c->getSta() > station && (!best || c->getSta() < best->getSta()))
            best = c;
    return best;
}

CrossSectVL* CrossSectsVL::FindPreviousBefore(double station)
{
    CrossSectVL* best = nullptr;
    for (CrossSectVL* c : m_Sections)
        if (c->getSta() < station && (!best || c->getSta() > best->getSta()))
            best = c;
    return best;
}

void CrossSectsVL::CreateSegment(LPCTSTR name)
{
    if (!CreateNDCSegment(name))
        return;
    // The colours apply to the open segment, so it must be open before they are set and closed
    // again afterwards.
    if (!rh::OpenSegmentByKey(GetSegmentKey()))
        return;
    rh::SetColorByIndex("lines,edges", 251);
    CVLBaseApp* app = GetVLBaseApp();
    rh::SetColorByIndex("markers", app ? app->GetDrawingColourIndex() : 7);
    rh::CloseSegment();
}

// Null when the set's owner is not an alignment; PointAt then fails and nothing is drawn in plan.
AlignmentVL* CrossSectsVL::GetAlignment()
{
    return dynamic_cast<AlignmentVL*>(GetOwner());
}

void CrossSectsVL::ReadAttributes(const char** a)
{
    CString text;
    double v = 0;
    int state = 0;
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (ReadState(a, &state))
        setState(state);
    if (xmlGetAttr(a, "calcMethod", &text))
        setCalcMethod(text);
    // Both XML spellings of a boolean are accepted. Another text leaves the setting as it was
    // instead of counting as false.
    if (xmlGetAttr(a, "curveCorrection", &text)) {
        if (text == L"true" || text == L"1")
            setCurveCorrection(true);
        else if (text == L"false" || text == L"0")
            setCurveCorrection(false);
    }
    if (ReadDoubleAttr(a, "swellFactor", &v))
        setSwellFactor(v);
    if (ReadDoubleAttr(a, "shrinkFactor", &v))
        setShrinkFactor(v);
}

bool CrossSectsVL::IsWritable() const
{
    return std::any_of(m_Sections.begin(), m_Sections.end(), [](const CrossSectVL* c) { return c->IsWritable(); });
}

void CrossSectsVL::toXml(FStream& s)
{
    // Without a writable section the whole element is dropped, its own attributes and features
    // included.
    if (!IsWritable())
        return;
    s.write("<CrossSects");
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteStateAttr(s, "state", m_State, m_HasState);
    WriteAttr(s, "calcMethod", m_CalcMethod, m_HasCalcMethod);
    if (m_HasCurveCorrection) {
        s.write(" curveCorrection=\"");
        BooleanObject::streamOut(s, m_CurveCorrection);
        s.write("\"");
    }
    WriteAttr(s, "swellFactor", m_SwellFactor, m_HasSwellFactor);
    WriteAttr(s, "shrinkFactor", m_ShrinkFactor, m_HasShrinkFactor);
    s.write(">");
    // No test is needed in this loop, since a section with nothing to write returns before its
    // opening tag.
    for (CrossSectVL* c : m_Sections)
        c->toXml(s);
    m_Features.toXml(s);
    s.write("</CrossSects>");
}
