// The LandXML forms of an alignment set read back through each class's own
// handlers (a small dispatcher over Expat stands in for the document
// reader): the same geometry, and the same text when written again.
#include "AlignmentTestSupport.h"
#include "ChainVL.h"
#include "CrossSectsVL.h"
#include "FStream.h"
#include "ProfileVL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Creates the objects of an Alignments subtree from its elements.
class MiniReader {
public:
    // Null until an Alignments element opens. The reader never deletes it, so the caller has to
    // take it over.
    Alignments* set = nullptr;

    // Feeds the whole text as a single, final chunk, so Expat also rejects a document whose
    // elements are left open. The reader goes in as the user data that the static handlers get
    // back. On failure, set may already point to a partly built tree.
    bool Parse(const std::string& xml)
    {
        XML_Parser parser = vl::xml::CreatePushParser(this, &Start, &End, &Text);
        const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) != 0;
        XML_ParserFree(parser);
        return ok;
    }

private:
    static void Start(void* self, const char* name, const char** attrs)
    {
        static_cast<MiniReader*>(self)->OnStart(name, attrs);
    }
    static void End(void* self, const char* name) { static_cast<MiniReader*>(self)->OnEnd(name); }
    // Expat may deliver one run of text in several pieces, so they are appended here and read only
    // at the end tag.
    static void Text(void* self, const char* s, int len) { static_cast<MiniReader*>(self)->m_Text.append(s, len); }

    void OnStart(const char* name, const char** a)
    {
        // Text before a start tag belongs to the parent, mostly as spacing between elements, and
        // must not run into the text of the element that opens now.
        m_Text.clear();
        const std::string n(name);
        // Each branch builds its object on the current parent, so a parent's start tag has to come
        // before those of its children. The new object then becomes the current one of its kind.
        if (n == "Alignments") {
            set = new Alignments(nullptr);
            set->ReadAttributes(a);
        } else if (n == "Alignment") {
            m_Alignment = new AlignmentVL(set->GetAlignmentCollection());
            m_Alignment->ReadAttributes(a);
            // The map key is the name just read, so the attributes have to be read before the
            // object is entered. Profiles and vertical alignments below follow the same order.
            set->GetAlignments().SetAt(m_Alignment->getName(), m_Alignment);
        } else if (n == "CoordGeom") {
            m_Geom = new CoordGeomVL(m_Alignment->GetCoordGeoms());
            m_Geom->ReadAttributes(a);
            m_Alignment->GetCoordGeoms()->AddTail(m_Geom);
        } else if (n == "Line" || n == "Curve" || n == "Spiral" || n == "Chain") {
            if (n == "Line") {
                auto* e = new LineVL(m_Geom);
                e->ReadAttributes(a);
                m_Element = e;
            } else if (n == "Curve") {
                auto* e = new CurveVL(m_Geom);
                e->ReadAttributes(a);
                m_Element = e;
            } else if (n == "Spiral") {
                auto* e = new SpiralVL(m_Geom);
                e->ReadAttributes(a);
                m_Element = e;
            } else {
                auto* e = new ChainVL(m_Geom);
                e->ReadAttributes(a);
                m_Element = e;
            }
            // From here until its end tag the element is the current one, and the points inside it
            // go to it.
            m_Geom->GeomList().push_back(m_Element);
        } else if (n == "Start" || n == "End" || n == "Center" || n == "PI") {
            // The coordinates are the element's text, so the point is kept aside and handed to its
            // owner only at the end tag.
            m_Point = new PointType;
            m_Point->ReadAttributes(a);
        } else if (n == "StaEquation") {
            auto* eq = new StaEquation(m_Alignment);
            eq->ReadAttributes(a);
            m_Alignment->staequation()->Add(eq);
        } else if (n == "Profile") {
            m_Profile = new Profile(m_Alignment->GetProfiles());
            m_Profile->OnStartElement(a);
            m_Alignment->GetProfiles()->GetMap().SetAt(m_Profile->getName(), m_Profile);
        } else if (n == "ProfAlign") {
            m_Vertical = new ProfAlignVL(m_Profile->ProfAlign());
            m_Vertical->ReadAttributes(a);
            m_Profile->ProfAlign()->GetMap().SetAt(m_Vertical->getName(), m_Vertical);
        } else if (n == "PVI" || n == "ParaCurve" || n == "UnsymParaCurve" || n == "CircCurve") {
            // The casts give the branches one common type; two pointers to different derived
            // classes would not convert to each other in a conditional expression.
            PVI* v = n == "PVI"         ? new PVI(m_Vertical)
                     : n == "ParaCurve" ? static_cast<PVI*>(new ParaCurve(m_Vertical))
                     : n == "UnsymParaCurve" ? static_cast<PVI*>(new UnsymParaCurve(m_Vertical))
                                             : static_cast<PVI*>(new CircCurve(m_Vertical));
            v->ReadAttributes(a);
            m_Vertical->PVIElements().push_back(v);
        } else if (n == "CrossSects") {
            // The alignment already holds its cross section collection, so nothing is created and
            // only the attributes are read into it.
            m_Alignment->GetCrossSects()->ReadAttributes(a);
        } else if (n == "CrossSect") {
            m_Section = new CrossSectVL(m_Alignment->GetCrossSects());
            m_Section->ReadAttributes(a);
            m_Alignment->GetCrossSects()->Sections().push_back(m_Section);
        } else if (n == "CrossSectSurf") {
            m_Surface = new CrossSectSurfVL(m_Section);
            m_Surface->ReadAttributes(a);
            m_Section->Surfaces().push_back(m_Surface);
        }
    }

    // Finishes what needs the element's text or its complete children: fills points, lists and
    // chains, attaches points to their owner and runs the classes' own closing handlers.
    void OnEnd(const char* name)
    {
        const std::string n(name);
        const int len = static_cast<int>(m_Text.size());
        if (n == "Start" || n == "End" || n == "Center" || n == "PI") {
            m_Point->ReadText(m_Text.data(), len);
            // With no geometry element open, the point is the alignment's own start. This works
            // because the end tag of each line, curve, spiral or chain sets m_Element back to
            // null.
            if (!m_Element) {
                m_Alignment->setStart(m_Point);
            } else if (n == "Start") {
                m_Element->setStart(m_Point);
            } else if (n == "End") {
                m_Element->setEnd(m_Point);
            } else if (auto* c = dynamic_cast<Curve*>(m_Element)) {
                // A curve has both a centre and a PI. A spiral takes only a PI, so a Center inside
                // one would be stored as its PI.
                n == "Center" ? c->setCenter(m_Point) : c->setPI(m_Point);
            } else if (auto* s = dynamic_cast<Spiral*>(m_Element)) {
                s->setPI(m_Point);
            } else {
                // A line or chain has no place for a Center or PI, so the point is freed here
                // instead of being handed on.
                delete m_Point;
            }
            m_Point = nullptr;
        } else if (n == "Line" || n == "Curve" || n == "Spiral" || n == "Chain") {
            // A chain's point names are the text of the element itself, so they are read before
            // the element is let go.
            if (auto* c = dynamic_cast<ChainVL*>(m_Element))
                c->InputCallback(m_Text.data(), len);
            m_Element = nullptr;
        } else if (n == "PVI" || n == "ParaCurve" || n == "UnsymParaCurve" || n == "CircCurve") {
            // The element was appended at its start tag and these elements do not nest, so the
            // last in the list is the one now closing.
            m_Vertical->PVIElements().back()->InputCallback(m_Text.data(), len);
        } else if (n == "PntList2D") {
            // Has no branch in OnStart: the list is built entirely from its text, once that is
            // complete.
            auto* list = new PntList2D;
            list->ReadText(m_Text.data(), len);
            m_Surface->PointLists().push_back(list);
        } else if (n == "CrossSect") {
            // The closing handlers run after the children are in place; an alignment's OnLoaded
            // thus comes before that of its set.
            m_Section->OnEndElement();
        } else if (n == "Alignment") {
            m_Alignment->OnLoaded();
        } else if (n == "Alignments") {
            set->OnLoaded();
        }
        m_Text.clear();
    }

    // Text since the last tag; cleared at each start and end tag.
    std::string m_Text;
    // The latest object of each kind, used as parent or target for what follows. Only m_Element
    // and m_Point return to null at their end tags; the others keep pointing to the last object
    // opened.
    AlignmentVL* m_Alignment = nullptr;
    CoordGeomVL* m_Geom = nullptr;
    CoordGeomType* m_Element = nullptr;
    PointType* m_Point = nullptr;
    Profile* m_Profile = nullptr;
    ProfAlignVL* m_Vertical = nullptr;
    CrossSectVL* m_Section = nullptr;
    CrossSectSurfVL* m_Surface = nullptr;
};

TEST(AlignmentRoundTrip, EveryElementReadsBackTheSame)
{
    AlignmentTestApp app;
    Alignments set(nullptr);
    set.setName(L"Roads");
    // Angle brackets, an ampersand and quotes have to be escaped in an attribute and come back
    // unchanged.
    set.setDesc(L"North <side> & \"quoted\"");
    auto* road = new AlignmentVL(set.GetAlignmentCollection());
    road->setName(L"CL 1");
    road->setDesc(L"Centre line");
    road->setState(3);
    set.GetAlignments().SetAt(L"CL 1", road);
    road->setStart(new PointType(1000, 5000, 12.5));
    AlignmentBuilder b(*road, 1000);
    b.Line(At(1000, 5000, 12.5), At(1000, 5100, 14.5));
    // The builder takes radius 0 as infinite, so this spiral tightens from straight to 250 over a
    // length of 60.
    SpiralVL* in = b.Spiral(At(1000, 5100), 0.0, 0, 250, 60, 1);
    Pnt p;
    // Each element starts at the computed end of the one before and in its end direction, which
    // makes the joints tangent.
    in->getEnd()->GetPnt(p, in);
    CurveVL* curve = b.Curve(p, in->getDirEnd(), 250, 30, 1);
    curve->getEnd()->GetPnt(p, curve);
    SpiralVL* out = b.Spiral(p, curve->getDirEnd(), 250, 0, 60, 1);
    out->getEnd()->GetPnt(p, out);
    auto* chain = new ChainVL(b.Geometry());
    // The chain adds an element but no length: it only names points.
    chain->Names() = {L"101", L"102", L"103"};
    chain->setName(L"ditch");
    b.Geometry()->GeomList().push_back(chain);
    auto* eq = new StaEquation(road);
    // A gap of 50 in the stationing: internal 1150 shows as 1150 on the back side and 1200 on the
    // ahead side.
    eq->setStaInternal(1150);
    eq->setStaBack(1150);
    eq->setStaAhead(1200);
    eq->setDesc(L"gap");
    road->staequation()->Add(eq);
    auto* profile = new Profile(road->GetProfiles());
    profile->setName(L"Design");
    road->GetProfiles()->GetMap().SetAt(L"Design", profile);
    auto* vertical = new ProfAlignVL(profile->ProfAlign());
    vertical->setName(L"FG");
    profile->ProfAlign()->GetMap().SetAt(L"FG", vertical);
    auto* v0 = new PVI(vertical);
    v0->setStation(1000);
    v0->setElevation(12.5);
    auto* v1 = new CircCurve(vertical);
    v1->setStation(1100);
    v1->setElevation(14.5);
    v1->setRadius(3000);
    v1->setLength(60);
    // Lengths of 20 before and 30 after the PVI make the curve run from 1180 to 1230, so swapped
    // lengths would change the elevations.
    auto* v2 = new UnsymParaCurve(vertical);
    v2->setStation(1200);
    v2->setElevation(13);
    v2->setLengthIn(20);
    v2->setLengthOut(30);
    auto* v3 = new PVI(vertical);
    v3->setStation(1300);
    v3->setElevation(15);
    vertical->PVIElements() = {v0, v1, v2, v3};
    auto* section = new CrossSectVL(road->GetCrossSects());
    section->setSta(1050);
    road->GetCrossSects()->Sections().push_back(section);
    auto* surf = new CrossSectSurfVL(section);
    surf->setName(L"EG");
    auto* list = new PntList2D;
    list->Add(-10, 11.25);
    list->Add(10, 12.75);
    surf->PointLists().push_back(list);
    section->Surfaces().push_back(surf);

    FStream first;
    set.toXml(first);
    // The written text is read into a second tree, and that tree is written again. Equal texts
    // alone would not reveal a value that toXml leaves out, so results computed from both trees
    // are compared afterwards.
    MiniReader reader;
    ASSERT_TRUE(reader.Parse(first.str())) << first.str();
    ASSERT_NE(reader.set, nullptr);
    // Takes over the tree the reader built, so it is deleted when the test ends.
    std::unique_ptr<Alignments> read(reader.set);
    FStream second;
    read->toXml(second);
    EXPECT_EQ(second.str(), first.str());

    AlignmentVL* back = read->GetAlignments().Find(L"CL 1");
    ASSERT_NE(back, nullptr);
    // Line, spiral, curve, spiral and chain.
    EXPECT_EQ(back->GetElementCount(), 5);
    EXPECT_NEAR(back->GetLength(), road->GetLength(), 1e-9);
    // 1010 is on the line and 1130 on the first spiral. The other three are on the curve, which
    // starts at 1160 and is 250 × π / 6, about 130.9, long. The offset of 2 brings the direction
    // into the comparison as well as the position.
    for (double station : {1010.0, 1130.0, 1190.0, 1250.0, 1285.0}) {
        Pnt a, c;
        ASSERT_EQ(road->PointAtStation(a, station, 2.0, 1, 0), 1) << station;
        ASSERT_EQ(back->PointAtStation(c, station, 2.0, 1, 0), 1) << station;
        EXPECT_NEAR(a.x, c.x, 1e-8) << station;
        EXPECT_NEAR(a.y, c.y, 1e-8) << station;
    }
    ASSERT_TRUE(back->SelectFirstProfile());
    // SelectFirstProfile sets the current profile; the only one read is a ProfAlignVL, so the cast
    // holds.
    auto* backVertical = static_cast<ProfAlignVL*>(back->m_pCurrentProfile);
    // Distances from the start at 1000, not stations: 50 is on the first grade, 100 at the
    // circular curve's PVI, and 190 and 205 on either side of the PVI of the unsymmetrical curve.
    for (double d : {50.0, 100.0, 190.0, 205.0}) {
        double z1 = 0, z2 = 0;
        ASSERT_TRUE(vertical->ElevationAtStation(d, &z1)) << d;
        ASSERT_TRUE(backVertical->ElevationAtStation(d, &z2)) << d;
        EXPECT_NEAR(z1, z2, 1e-12) << d;
    }
    // 1160 lies 10 past the equation, so it shows as 1200 + 10.
    EXPECT_DOUBLE_EQ(back->ToDisplayStation(1160, 0, nullptr), 1210);
    EXPECT_EQ(back->CrossSectAtStation(1050)->Surfaces().front()->getCount(), 2);
    EXPECT_EQ(read->getDesc(), set.getDesc());
}

} // namespace
