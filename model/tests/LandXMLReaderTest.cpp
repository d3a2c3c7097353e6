// The LandXML reader: its element table, what each row makes of the
// corpus, and how it fails.
#include "LandXMLTestSupport.h"

#include "ModelTestApp.h"
#include "AlignmentVL.h"
#include "CrossSectsVL.h"

#include <cctype>

namespace {

using namespace vl::test;
using namespace vl::test::landxml;

using LandXMLReaderTest = LandXMLTest;

TEST(LandXMLElementTable, EveryNameIsFoundInAnyLetterCaseAndOthersAre77)
{
    // Goes from index to name and back for each row of the table. Two rows with the same name
    // would fail here, as the search can return only one index for both.
    for (int i = 0; i < LandXML::kUnknownElement; ++i) {
        std::string name = LandXML::ElementName(i);
        EXPECT_EQ(LandXML::ElementIndex(name.c_str()), i) << name;
        std::string lower = name, upper = name;
        // The cast to unsigned char is needed because tolower and toupper are undefined for
        // negative char values.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(LandXML::ElementIndex(lower.c_str()), i) << lower;
        EXPECT_EQ(LandXML::ElementIndex(upper.c_str()), i) << upper;
        // A namespace prefix is ignored in the search, so "lx:CgPoint" gives the same index as
        // "CgPoint".
        EXPECT_EQ(LandXML::ElementIndex(("lx:" + name).c_str()), i) << name;
    }
    // The index for unknown elements is one past the last row and has no name, so a caller must
    // check for null before using the result as a string.
    EXPECT_EQ(LandXML::ElementName(LandXML::kUnknownElement), nullptr);
    EXPECT_EQ(LandXML::ElementIndex("Monuments"), 77);
    EXPECT_EQ(LandXML::ElementIndex("AVeryLongElementNameThatIsNotInTheTable"), 77);
    EXPECT_EQ(LandXML::ElementIndex(""), 77);
}

TEST_F(LandXMLReaderTest, PointsInMixedCaseWithANamelessPointCountedAndA2DPoint)
{
    ModelTestApp app;
    LXDocVL doc;
    ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\p.xml", ReadHostFile(Corpus("points-1.0.xml"))), doc));
    CgPointsVL* control = doc.GetCgPointsCollection()->GetMap().Find(L"Control");
    ASSERT_NE(control, nullptr);
    // GetCount() and getCount() differ only in the case of a letter but give 3 and 4 for the same
    // set, so one must not be put in place of the other.
    EXPECT_EQ(control->GetCount(), 3u);
    EXPECT_EQ(control->getCount(), 4);   // the nameless point counts
    EXPECT_EQ(control->getDesc(), CString(L"Control & checks"));
    const CgPoint* cp2 = control->FindByName(L"CP2");
    ASSERT_NE(cp2, nullptr);
    EXPECT_EQ(cp2->getCode(), CString(L"NAIL"));
    EXPECT_DOUBLE_EQ(cp2->getNorthing(), 5010.0);
    EXPECT_DOUBLE_EQ(cp2->getEasting(), 1010.0);
    const CgPoint* cp3 = control->FindByName(L"CP3");
    ASSERT_NE(cp3, nullptr);
    // A point given without a height carries the marker kUnset as its elevation. Code that
    // calculates with heights has to test for it first.
    EXPECT_EQ(cp3->getElevation(), CgPoint::kUnset);
    EXPECT_EQ(cp3->getDesc(), CString(L"2D <only>"));
    ASSERT_EQ(doc.units().size(), 1u);
    EXPECT_TRUE(doc.units()[0]->getSelectedUnits()->IsMetricSystem());
    EXPECT_EQ(doc.units()[0]->getSelectedUnits()->getLinearUnit(), 3);
}

TEST_F(LandXMLReaderTest, SurfacesShareOneSetAndANonTinSurfaceIsLeftOutWithAWarning)
{
    ModelTestApp app;
    LXDocVL doc;
    CString warnings;
    ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\s.xml", ReadHostFile(Corpus("surfaces-1.2.xml"))), doc, nullptr,
                     &warnings));
    // Surfaces from the file go into one set with the fixed name "LandXML Surfaces". Leaving out
    // the grid does not fail the read: it still returns true, and only the warning text tells of
    // it.
    ASSERT_EQ(doc.GetSurfaces()->GetMap().GetCount(), 1);
    SurfacesVL* set = doc.GetSurfaces()->GetMap().Find(L"LandXML Surfaces");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetCount(), 2);
    EXPECT_EQ(set->Find(L"Grid"), nullptr);
    EXPECT_EQ(warnings,
              CString(L"The surface 'Grid' has not been loaded because it did not contain a TIN.\r\n\r\n"));
    SurfaceVL* ground = set->Find(L"Ground");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(ground->getDefinition(), nullptr);
    EXPECT_EQ(ground->getDefinition()->GetPnts()->GetCount(), 6);
    Faces* faces = ground->getDefinition()->GetFirstFaces();
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->GetName(), CString(L"Faces"));   // text 27868 for a nameless list
    ASSERT_EQ(faces->GetList().size(), 6u);
    // An invisible face stays in the list with a flag. The six faces counted above include it, so
    // code that draws or counts visible faces has to look at the flag.
    EXPECT_EQ(faces->GetList()[5].invisible, 1);
    EXPECT_EQ(set->Find(L"Pad")->GetOID(), CString(L"pad-1"));
}

TEST_F(LandXMLReaderTest, PointAndFaceTextsWithTooFewNumbers)
{
    ModelTestApp app;
    LXDocVL doc;
    // Each P and F lacks something different. Point 1 is complete, point 2 has no height, point 3
    // has one number only, and the last has no id. The faces have two, three and four corners.
    const std::string file =
        "<LandXML><Surfaces><Surface name='S'><Definition surfType='TIN'><Pnts>"
        "<P id='1'>1 2 3</P><P id='2'>4 5</P><P id='3'>6</P><P>7 8 9</P></Pnts>"
        "<Faces><F>1 2</F><F>1 2 3</F><F>1 2 3 4</F></Faces></Definition></Surface></Surfaces></LandXML>";
    ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\few.xml", file), doc));
    Definition* d = doc.GetSurfaces()->GetMap().Find(L"LandXML Surfaces")->Find(L"S")->getDefinition();
    const auto& points = d->GetPnts()->GetList();
    ASSERT_EQ(points.size(), 3u);   // a P without an id is not kept
    EXPECT_EQ(points[1].elevation, LXP::kUnset);
    EXPECT_TRUE(points[1].hasCoords);
    // Point 3 is kept although a single number makes no position. hasCoords is what tells it from
    // a usable point.
    EXPECT_FALSE(points[2].hasCoords);
    const auto& faces = d->GetFirstFaces()->GetList();
    ASSERT_EQ(faces.size(), 3u);
    // A face with two corners stays in the list with a count of 0 instead of being dropped, so the
    // faces after it keep their positions. Code that walks the list has to expect such empty
    // faces.
    EXPECT_EQ(faces[0].count, 0);
    EXPECT_EQ(faces[1].count, 3);
    EXPECT_EQ(faces[2].count, 4);
}

TEST_F(LandXMLReaderTest, ParcelsWithCentresAndPlanFeatures)
{
    ModelTestApp app;
    LXDocVL doc;
    ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\parcels.xml", ReadHostFile(Corpus("parcels-1.0.xml"))), doc));
    ParcelsVL* parcels = doc.GetParcels()->GetMap().Find(L"Subdivision");
    ASSERT_NE(parcels, nullptr);
    EXPECT_EQ(parcels->GetParcelCollection()->GetMap().GetCount(), 3);
    ParcelVL* lot = parcels->GetParcelCollection()->GetMap().Find(L"Lot 1");
    ASSERT_NE(lot, nullptr);
    // Parcel attributes are kept as the text of the file and not as numbers, so the area is
    // compared as a string.
    EXPECT_EQ(lot->get(ParcelVL::AREA), CString(L"512.25"));
    EXPECT_EQ(lot->get(ParcelVL::CLASS), CString(L"allotment"));
    EXPECT_DOUBLE_EQ(lot->GetCenter()->getEasting(), 1005.0);
    // The centre of Lot 2 comes without a height, and the same kUnset marker as for other points
    // stands in for it.
    EXPECT_EQ(parcels->GetParcelCollection()->GetMap().Find(L"Lot 2")->GetCenter()->getElevation(), CgPoint::kUnset);
    PlanFeaturesVL* fences = doc.GetPlanFeatures()->GetMap().Find(L"Fences");
    ASSERT_NE(fences, nullptr);
    ASSERT_NE(fences->GetPlanFeatures().Find(L"North fence"), nullptr);
    EXPECT_EQ(fences->GetPlanFeatures().Find(L"North fence")->GetDesc(), CString(L"timber"));
    // Plan features are not written back.
    FStream out;
    fences->toXml(out);
    EXPECT_TRUE(out.str().empty());
}

TEST_F(LandXMLReaderTest, TheSurveySectionsPointsAndTheApplicationEntry)
{
    ModelTestApp app;
    LXDocVL doc;
    // Building the tree as background number 1 before the read is what makes this a cached
    // document. The check on units at the end depends on it.
    ASSERT_TRUE(doc.BuildSegmentTree(1, true));
    const std::string file =
        "<LandXML><Application name='Other' manufacturerurl='https://other.example' version='2'/>"
        "<OctavelLandXML xmlns='urn:x'><Point uniqueID='u1'><Grid n='10' e='20' hghthO='3'/><PointCode code='TREE'/>"
        "</Point><Point uniqueID='u2'/></OctavelLandXML></LandXML>";
    ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\oc.xml", file), doc));
    // The second point has an id and nothing else and is still kept, so the other fields of a
    // survey point may be empty.
    ASSERT_EQ(doc.GetSurveyPoints()->GetCount(), 2);
    EXPECT_EQ(doc.GetSurveyPoints()->GetAt(0)->GetUniqueId(), CString(L"u1"));
    EXPECT_EQ(doc.GetSurveyPoints()->GetAt(0)->GetCode(), CString(L"TREE"));
    EXPECT_EQ(doc.GetSurveyPoints()->GetAt(0)->GetNorthing(), CString(L"10"));
    // The file gives the height as hghthO, and that value must not turn up as the ellipsoidal
    // height. A field the file does not give reads as an empty string.
    EXPECT_EQ(doc.GetSurveyPoints()->GetAt(0)->GetEllipsoidalHeight(), CString());
    ASSERT_NE(doc.GetApplication(), nullptr);
    EXPECT_EQ(doc.GetApplication()->get(Application::NAME), CString(L"Other"));
    EXPECT_EQ(doc.GetApplication()->get(Application::MANUFACTURER_URL), CString(L"https://other.example"));
    // An attribute missing from the file is absent from the entry, which has() reports. Only the
    // URL was given here, not the manufacturer itself.
    EXPECT_FALSE(doc.GetApplication()->has(Application::MANUFACTURER));
    // A background document (loaded in the cache) takes no units.
    EXPECT_TRUE(doc.units().empty());
}

TEST_F(LandXMLReaderTest, LongElementTextsAreKeptWhole)
{
    ModelTestApp app;
    LXDocVL doc;
    std::string file = "<LandXML><CgPoints name='G'><CgPoint name='far'>";
    // Expat may hand over the text of one element in several pieces. The numbers come after 100000
    // blanks, so a reader that kept only the first piece, or a fixed length, would lose them.
    file += std::string(100000, ' ');
    file += "1 2 3</CgPoint></CgPoints></LandXML>";
    ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\long.xml", file), doc));
    const CgPoint* p = doc.GetCgPointsCollection()->GetMap().Find(L"G")->FindByName(L"far");
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->getElevation(), 3.0);
}

TEST_F(LandXMLReaderTest, FailuresStopCleanlyWithAClearMessage)
{
    ModelTestApp app;
    {
        // A damaged file: what came before the error stays; the parser's
        // message and line make the error text.
        LXDocVL doc;
        CString error;
        const std::string file = "<LandXML>\n<CgPoints name='G'><CgPoint name='1'>1 2 3</CgPoint>\n<CgPoint name='2'>"
                                 "4 5 6</CgPoints>\n</LandXML>";
        EXPECT_FALSE(Read(Put(L"\\VL Projects\\Job1\\bad.xml", file), doc, &error));
        EXPECT_EQ(error, CString(L"The LandXML file is not well formed: mismatched tag (line 3)."));
        EXPECT_NE(doc.GetCgPointsCollection()->GetMap().Find(L"G")->FindByName(L"1"), nullptr);
    }
    {
        // Entity expansion stays within Expat's limits.
        LXDocVL doc;
        CString error;
        std::string file = "<?xml version='1.0'?><!DOCTYPE LandXML [<!ENTITY a 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'>";
        std::string prev = "a";
        // Each of the nine entities refers ten times to the one before it. The last, b8, would
        // expand to 10 to the power of 9 copies of the first, from a file of well under 1 KB of
        // references and a few hundred more.
        for (int i = 0; i < 9; ++i) {
            const std::string next = "b" + std::to_string(i);
            file += "<!ENTITY " + next + " '" + std::string() ;
            for (int k = 0; k < 10; ++k)
                file += "&" + prev + ";";
            file += "'>";
            prev = next;
        }
        file += "]><LandXML><Project name='&" + prev + ";'/></LandXML>";
        EXPECT_FALSE(Read(Put(L"\\VL Projects\\Job1\\bomb.xml", file), doc, &error));
        // The wording comes from the parser, so only the word "line" is looked for, which shows
        // that the error was reported with its place in the file.
        EXPECT_NE(U8(error).find("line"), std::string::npos) << U8(error);
    }
    {
        // A file that is not there: the prompt names it.
        LXDocVL doc;
        // No error string is passed here, unlike in the blocks above, and the failure reaches the
        // user as exactly one prompt.
        EXPECT_FALSE(Read(L"\\VL Projects\\Job1\\missing.xml", doc));
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_NE(U8(CPrompt::Shown()[0].message).find("missing.xml"), std::string::npos);
    }
}

TEST_F(LandXMLReaderTest, TheFilesOwnEncodingDecidesHowNamesAreRead)
{
    ModelTestApp app;
    // The name is written with single bytes, FC for the u with diaeresis and 80 for the last
    // character. That is not valid UTF-8, so this body needs a declaration that names its
    // encoding. The second body spells the name as UTF-8, with C3 BC and E2 82 AC.
    const std::string body = "<LandXML><CgPoints name='G'><CgPoint name='M\xFC" "ller \x80'>1 2 3</CgPoint>"
                             "</CgPoints></LandXML>";
    const std::string utf8Body = "<LandXML><CgPoints name='G'><CgPoint name='M\xC3\xBC" "ller \xE2\x82\xAC'>1 2 3"
                                 "</CgPoint></CgPoints></LandXML>";
    // FF FE is the byte order mark for little-endian UTF-16. It tells the parser the order of the
    // bytes before it can read the declaration.
    std::string utf16 = "\xFF\xFE";
    for (wchar_t c : std::wstring(L"<?xml version='1.0' encoding='UTF-16'?><LandXML><CgPoints name='G'>"
                                  L"<CgPoint name='M\u00FCller \u20AC'>1 2 3</CgPoint></CgPoints></LandXML>")) {
        // The low byte goes first to match the mark, so the euro sign U+20AC becomes AC 20. Two
        // bytes per character are enough because no character here lies above U+FFFF.
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>((c >> 8) & 0xFF);
    }
    const struct {
        const char* what;
        std::string bytes;
        const wchar_t* name;
    } cases[] = {
        // 0x80 is a C1 control in Latin-1 and the euro sign in Windows-1252.
        {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?>" + body, L"M\u00FCller \u0080"},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + body, L"M\u00FCller \u20AC"},
        {"UTF-8 declared", "<?xml version='1.0' encoding='UTF-8'?>" + utf8Body, L"M\u00FCller \u20AC"},
        {"no declaration", utf8Body, L"M\u00FCller \u20AC"},
        {"UTF-16LE with a mark", utf16, L"M\u00FCller \u20AC"},
    };
    for (const auto& c : cases) {
        LXDocVL doc;
        CString error;
        ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\enc.xml", c.bytes), doc, &error)) << c.what << ": " << U8(error);
        CgPointsVL* set = doc.GetCgPointsCollection()->GetMap().Find(L"G");
        ASSERT_NE(set, nullptr) << c.what;
        // The search uses the decoded name, so a single wrongly converted character makes it fail.
        EXPECT_NE(set->FindByName(c.name), nullptr) << c.what;
    }
    // An encoding the reader does not know fails with the parser's message.
    LXDocVL doc;
    CString error;
    // The bytes would be legal in KOI8-R, so the failure comes from the declaration alone. The
    // reader refuses the file instead of guessing and storing garbled names.
    EXPECT_FALSE(Read(Put(L"\\VL Projects\\Job1\\enc.xml", "<?xml version='1.0' encoding='KOI8-R'?>" + body), doc,
                      &error));
    EXPECT_NE(U8(error).find("encoding"), std::string::npos) << U8(error);
}

// Design cross-section surfaces (LandXML 1.2) are surfaces of their
// section with their offset/elevation points, and the element itself is kept
// whole: the 1.0 file written carries it in a Feature of the CrossSectSurf
// written for it, and reading that file gives the same design surface back.
TEST_F(LandXMLReaderTest, DesignCrossSectionSurfacesAreKeptThroughA10File)
{
    ModelTestApp app;
    LXDocVL doc;
    CString error;
    ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\corridor.xml", ReadHostFile(Corpus("corridor-1.2.xml"))), doc,
                     &error))
        << U8(error);
    // Finds the cross sections of alignment "Main" in set "Corridor" and serves both documents, so
    // both must use these names. It gives null if the alignment is missing, but the set itself has
    // to exist.
    auto sections = [](LXDocVL& d) {
        AlignmentVL* main = d.GetAlignments()->GetMap().Find(L"Corridor")->GetAlignments().Find(L"Main");
        return main ? main->GetCrossSects() : nullptr;
    };
    CrossSectsVL* read = sections(doc);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Sections().size(), 3u);
    CrossSectVL* at20 = read->FindAtStation(20);
    ASSERT_NE(at20, nullptr);
    ASSERT_EQ(at20->Surfaces().size(), 2u);
    CrossSectSurfVL* pavement = at20->Surfaces()[0];
    EXPECT_EQ(pavement->getName(), CString(L"Pavement"));
    ASSERT_EQ(pavement->getCount(), 3);
    double offset = 0, elevation = 0;
    // The index counts from 0, so 2 is the last of the three points: -3.5, 0 and 3.5.
    ASSERT_TRUE(pavement->getOffsetElevAt(2, &offset, &elevation));
    EXPECT_DOUBLE_EQ(offset, 3.5);
    EXPECT_DOUBLE_EQ(elevation, 99.93);
    // The kept element is XML text, so the ampersand in the material must be escaped again. The
    // point codes are looked for too, because a list of offset and elevation pairs has no place
    // for them.
    EXPECT_NE(pavement->DesignXml().find("material=\"asphalt &amp; binder\""), std::string::npos);
    EXPECT_NE(pavement->DesignXml().find("<CrossSectPnt code=\"EP\">-3.5 99.93</CrossSectPnt>"), std::string::npos);
    EXPECT_EQ(at20->Surfaces()[1]->getCount(), 2);   // the point given by slope and distance is no pair
    ASSERT_EQ(read->FindAtStation(60)->Surfaces().size(), 2u);
    // The section at station 60 holds both kinds of surface, the ordinary one first. IsDesign()
    // tells them apart.
    EXPECT_FALSE(read->FindAtStation(60)->Surfaces()[0]->IsDesign());
    EXPECT_TRUE(read->FindAtStation(60)->Surfaces()[1]->IsDesign());

    FStream out;
    read->toXml(out);
    const std::string xml = out.str();
    // The points are written twice, as a plain PntList2D that LandXML 1.0 knows and inside the
    // Feature as the original element. That element declares the 1.2 namespace itself, since the
    // file around it is in the 1.0 one. The searched text stops after the name because more
    // attributes follow.
    EXPECT_NE(xml.find("<CrossSectSurf name=\"Pavement\"><PntList2D>-3.5 99.93 0 100 3.5 99.93</PntList2D>"
                       "<Feature code=\"DesignCrossSectSurf\"><DesignCrossSectSurf "
                       "xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" name=\"Pavement\""),
              std::string::npos)
        << xml;
    // A section without a surface of points cannot be written in LandXML 1.0.
    EXPECT_EQ(xml.find("sta=\"90\""), std::string::npos) << xml;

    LXDocVL again;
    // toXml wrote only the cross sections, so the test wraps them in a document. The alignment
    // needs the names that the lookup above uses, and station 20 lies within its length of 100.
    const std::string file = "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.0\"><Alignments "
                             "name=\"Corridor\"><Alignment name=\"Main\" staStart=\"0\" length=\"100\"><CoordGeom>"
                             "<Line><Start>5000 1000</Start><End>5100 1000</End></Line></CoordGeom>" +
                             xml + "</Alignment></Alignments></LandXML>";
    ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\again.xml", file), again, &error)) << U8(error);
    CrossSectVL* back = sections(again)->FindAtStation(20);
    ASSERT_NE(back, nullptr);
    // Still two surfaces and not four: the surface written for a design surface and the element in
    // its Feature are read back as one.
    ASSERT_EQ(back->Surfaces().size(), 2u);
    // The text must be identical, not merely equivalent, so writing and reading again and again
    // does not change the kept element.
    EXPECT_EQ(back->Surfaces()[0]->DesignXml(), pavement->DesignXml());
    // The points stand in the file both as a list and in the Feature, and a reader that took both
    // would count 6 instead of 3.
    EXPECT_EQ(back->Surfaces()[0]->getCount(), 3);
    // This surface has the point given by slope and distance. It is missing from the pairs, so
    // only the kept element can carry it through the file.
    EXPECT_EQ(back->Surfaces()[1]->DesignXml(), at20->Surfaces()[1]->DesignXml());
}

TEST_F(LandXMLReaderTest, TextBeyondTheCapFailsInsteadOfLosingPoints)
{
    ModelTestApp app;
    LXDocVL doc;
    std::string bytes = "<LandXML><CgPoints name='G'><CgPoint name='1'>";
    // The blanks alone pass the limit by one byte, and the coordinates come after them. Cutting
    // the text at the limit would leave a point without coordinates and no sign of the loss, so
    // the read has to fail.
    bytes.append(LandXML::kMaxTextBytes + 1, ' ');
    bytes += "1 2 3</CgPoint></CgPoints></LandXML>";
    LandXML reader;
    CString error;
    EXPECT_FALSE(reader.LoadFromMemory(bytes, &doc, nullptr, &error, nullptr));
    EXPECT_EQ(error, CString(L"The LandXML file could not be read: the text of a CgPoint element at line 1 is "
                             L"longer than 64 MB."));
}

TEST_F(LandXMLReaderTest, ProgressStepsAtMostOncePerElementAndEveryElementForASmallFile)
{
    ModelTestApp app;
    LXDocVL doc;
    LandXML reader;
    // 3 elements, fewer than 100 bytes: each element steps.
    ASSERT_TRUE(reader.Load(Put(L"\\VL Projects\\Job1\\tiny.xml", "<LandXML><Project name='a'/><x/></LandXML>"), &doc,
                            nullptr, nullptr, nullptr));
    // LandXML, Project and x make the 3 steps. An element that is not in the table steps the
    // progress as well.
    EXPECT_EQ(reader.GetProgressSteps(), 3);
}

} // namespace

namespace {

TEST_F(LandXMLReaderTest, AReaderUsedAgainAfterAFailedReadStartsClean)
{
    ModelTestApp app;
    // The same reader serves both reads. The first is cut off in the unfinished tag "<broken",
    // with set G and point 2 still open, so the reader holds leftovers when the second read
    // begins.
    LandXML reader;
    // The first read stops inside a point and inside an alignment's line.
    LXDocVL first;
    EXPECT_FALSE(reader.LoadFromMemory("<LandXML><CgPoints name='G'><CgPoint name='1'>1 2 3</CgPoint>"
                                       "<CgPoint name='2'>4 5 <broken",
                                       &first, nullptr, nullptr, nullptr));
    CgPointsVL* g = first.GetCgPointsCollection()->GetMap().Find(L"G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetCount(), 1u);   // the unfinished point is not added

    // The second read has points outside any point set: they belong nowhere,
    // so neither document takes them.
    LXDocVL second;
    // A point outside a set is ignored and is no error, so the read succeeds.
    EXPECT_TRUE(reader.LoadFromMemory("<LandXML><CgPoint name='9'>7 8 9</CgPoint></LandXML>", &second, nullptr,
                                      nullptr, nullptr));
    // Had the reader kept the open set of the first read, point 9 would have landed in G and the
    // count would be 2. The set belongs to the first document, which must therefore still exist
    // here.
    EXPECT_EQ(g->GetCount(), 1u);
    EXPECT_EQ(second.GetCgPointsCollection()->GetMap().Find(L"G"), nullptr);
}

} // namespace
