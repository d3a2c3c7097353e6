// The LandXML writer: the root element, the sections each caller writes,
// the default file, failures and the backup of a file the program did not
// write; parcels and the figures export.
#include "LandXMLTestSupport.h"

#include "BackgroundManager.h"
#include "AutomapFile.h"
#include "FStream.h"
#include "ModelServices.h"
#include "VLBaseDoc.h"
#include "ModelTestApp.h"

#include <sys/stat.h>

namespace {

using namespace vl::test;
using namespace vl::test::landxml;

// The open project's document.
class WriterProjectDoc : public CVLBaseDoc {
public:
    int IsProjectOpen() override { return 1; }
};

// The project's figures as the application writes them: a KB figure
// through points 1 and 2 ("Kerb").
class WriterFigures : public CModelServices {
public:
    void WriteFiguresXml(FStream& s) override
    {
        // Only the bare chain is written here; the Surface and SourceData elements around it come
        // from the document writer, and the export test looks for this exact text inside them.
        s.write("<Chain name=\"KB1\" desc=\"Kerb\" code=\"KB\" DTMAttribute=\"spotandbreak\">1 2</Chain>");
    }
};

// Takes each file the writer hands over as a background document, as the
// program's layer manager does; its project has figures.
class WriterApp : public ModelTestApp {
public:
    int IsProjectOpen() override { return 1; }
    CVLBaseDoc* GetProjDocBase() override { return &project; }
    WriterProjectDoc project;
    WriterFigures figures;
    // Declared after figures, so it is built once that object exists and destroyed before it: the
    // installed service never outlives what it points to.
    ScopedServices<CModelServices> figuresInstalled{&figures};
    void AddWrittenLandXML(const CString& path) override
    {
        // The path is recorded before the load, so the list counts handovers even if loading
        // fails.
        written.push_back(path);
        LXDocVL* document = nullptr;
        // The file is read back during the callback itself, so the writer must have it complete
        // under its final name before it calls. The returned pointer is dropped; tests fetch the
        // layer from background.
        background.LoadDocument(path, &document);
    }
    std::vector<CString> written;
    CBackgroundManager background;
};

class LandXMLWriterTest : public LandXMLTest {
protected:
    // A project document with points, a point group and a parcel (the app
    // gives the project's figures).
    static void Fill(LXDocVL& doc)
    {
        Put(L"\\VL Projects\\Job1\\Job1.ini", "");
        doc.BuildSegmentTree(0, false);
        // Points go to two places so that the kinds of save can be told apart: "Job1" belongs to
        // the document itself, "Design" is a group in its collection. The road save must contain
        // only the second, the export only the first.
        auto* own = doc.AdoptPoints(new CgPointsVL(&doc));
        own->SetName(L"Job1");
        own->AddPoint(std::make_unique<CgPoint>(L"1", 1000, 5000, 100));
        auto* group = new CgPointsVL(doc.GetCgPointsCollection());
        group->SetName(L"Design");
        group->AddPoint(std::make_unique<CgPoint>(L"D1", 1001, 5001, 101));
        doc.GetCgPointsCollection()->GetMap().SetAt(L"Design", group);
        auto* parcels = new ParcelsVL(doc.GetParcels());
        parcels->SetName(L"Lots");
        auto* lot = new ParcelVL(parcels);
        lot->SetName(L"Lot 9");
        parcels->GetParcelCollection()->GetMap().SetAt(L"Lot 9", lot);
        doc.GetParcels()->GetMap().SetAt(L"Lots", parcels);
    }
};

TEST_F(LandXMLWriterTest, RoadSaveAndExportWriteTheirSectionsAndValidate)
{
    // The app is declared before the document, so it is still alive when the document is
    // destroyed.
    WriterApp app;
    LXDocVL doc;
    Fill(doc);
    const CString road = L"\\VL Projects\\Job1\\road.xml";
    // This is the flag set of the road tools' save: point groups and parcels are expected, the
    // project's own points and figures are not.
    ASSERT_TRUE(doc.WriteLandXMLFile(road, 1, 0, 0, 1, 1, 1));
    const std::string roadText = ReadHostFile(HostPath(road.GetString()));
    EXPECT_NE(roadText.find("<CgPoints name=\"Design\">"), std::string::npos);
    EXPECT_NE(roadText.find("<Parcels name=\"Lots\"><Parcel name=\"Lot 9\"></Parcel></Parcels>"), std::string::npos);
    EXPECT_EQ(roadText.find("name=\"Job1\""), std::string::npos);
    EXPECT_EQ(roadText.find("<Chain"), std::string::npos);
    // No version was set on this document, so 1.0 is what a root gets by default; the next test
    // sets 1.2 instead.
    EXPECT_NE(roadText.find(" version=\"1.0\""), std::string::npos);
    EXPECT_NE(roadText.find("manufacturerURL=\"https://www.veltrano.example\""), std::string::npos);
    std::string report;
    EXPECT_TRUE(Validates(HostPath(road.GetString()), Schema("1.0"), &report)) << report << roadText;

    const CString exported = L"\\VL Projects\\Job1\\export.xml";
    // Each flag is the opposite of the road save's, and the expectations turn round with them:
    // project points and figures, but no groups or parcels.
    ASSERT_TRUE(doc.WriteLandXMLFile(exported, 0, 1, 1, 0, 0, 0));
    const std::string text = ReadHostFile(HostPath(exported.GetString()));
    EXPECT_NE(text.find("<CgPoints name=\"Job1\">"), std::string::npos);
    EXPECT_EQ(text.find("Design"), std::string::npos);
    EXPECT_EQ(text.find("<Parcels"), std::string::npos);
    // The literals join into one string, so the match also proves that nothing else stands inside
    // SourceData and that the surface carries the project's name.
    EXPECT_NE(text.find("<Surfaces><Surface name=\"Job1\" desc=\"Figures of the project\"><SourceData>"
                        "<Chain name=\"KB1\" desc=\"Kerb\" code=\"KB\" DTMAttribute=\"spotandbreak\">1 2</Chain>"
                        "</SourceData></Surface></Surfaces>"),
              std::string::npos)
        << text;
    EXPECT_TRUE(Validates(HostPath(exported.GetString()), Schema("1.0"), &report)) << report << text;
    // Units were added from the project's length unit, with the units the
    // schema requires.
    EXPECT_NE(text.find("temperatureUnit="), std::string::npos);
    EXPECT_NE(text.find("pressureUnit="), std::string::npos);
}

TEST_F(LandXMLWriterTest, TheRootCarriesTheAttributesThatAreSetAndNoFiguresMeansAnEmptySourceData)
{
    // The plain test app installs no figures of its own, unlike WriterApp, so the figures flag set
    // below has to produce an empty SourceData pair.
    ModelTestApp app;
    LXDocVL doc;
    doc.setAttr(LXDoc::VERSION, L"1.2");
    doc.setAttr(LXDoc::LANGUAGE, L"English");
    doc.setAttr(LXDoc::READ_ONLY, L"true");
    doc.SetWriteFlag(LXDoc::WRITE_FIGURES, true);
    FStream out;
    doc.toXml(out);
    const std::string& text = out.str();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The prefix stops at the opening quote of the date because its value changes
    // from run to run. The namespace stays at 1.0 although the version attribute is 1.2.
    EXPECT_EQ(text.rfind("<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.0\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xsi:schemaLocation=\"http://www.landxml.org/schema/LandXML-1.0 "
                         "http://www.landxml.org/schema/LandXML-1.0/LandXML-1.0.xsd\" date=\"",
                         0),
              0u);
    // The match begins with the quote that closes the date and ends with the bracket that closes
    // the tag, so it fixes the order of these attributes and rules out further ones.
    EXPECT_NE(text.find("\" version=\"1.2\" language=\"English\" readOnly=\"true\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<SourceData></SourceData>"), std::string::npos);
    // The closing tag is 10 characters long, so nothing may follow it, not even a line break.
    EXPECT_EQ(text.substr(text.size() - 10), "</LandXML>");
}

TEST_F(LandXMLWriterTest, TheDefaultFileIsWrittenAndAddedAsALayerOnce)
{
    WriterApp app;
    LXDocVL doc;
    Fill(doc);
    doc.SetUserXmlPath(L"\\VL Projects\\Job1\\Job1_User.xml");
    // An empty path selects the user file set just above, and this is the case in which the app is
    // told about the new file.
    ASSERT_TRUE(doc.WriteLandXMLFile(CString(), 0, 1, 1, 0, 0, 0));
    ASSERT_EQ(app.written.size(), 1u);
    EXPECT_EQ(app.written[0], L"\\VL Projects\\Job1\\Job1_User.xml");
    ASSERT_EQ(app.background.GetDocumentCount(), 1);
    LXDocVL* layer = app.background.GetDocument(0);
    EXPECT_EQ(rh::ShowSegmentPath(layer->GetSegmentKey()), "/model/lxdoc1");
    // The project's own points come back as an ordinary named group, because the layer was read
    // from the written file.
    EXPECT_NE(layer->GetCgPointsCollection()->GetMap().Find(L"Job1"), nullptr);
    // Rewriting the file it made hands nothing over again.
    ASSERT_TRUE(doc.WriteLandXMLFile(CString(), 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(app.written.size(), 1u);
}

TEST_F(LandXMLWriterTest, AFailedWriteReportsFalseAndAddsNothing)
{
    WriterApp app;
    LXDocVL doc;
    Fill(doc);
    // The project folder does not exist: nothing can be written.
    doc.SetUserXmlPath(L"\\No Such Folder\\Job1_User.xml");
    // The default file would be handed over on success, so the empty list below shows that a
    // failed save stops before that step. The named path is then tried with the road flags.
    EXPECT_FALSE(doc.WriteLandXMLFile(CString(), 0, 1, 1, 0, 0, 0));
    EXPECT_TRUE(app.written.empty());
    EXPECT_FALSE(doc.WriteLandXMLFile(L"\\No Such Folder\\x.xml", 1, 0, 0, 1, 1, 1));
    // A read-only file is left as it was.
    const CString path = Put(L"\\VL Projects\\Job1\\locked.xml", "<LandXML/>");
    // Write permission is taken from the folder, not from the file, so a save that has to create
    // or rename a file in it is refused.
    const std::string host = HostPath(path.GetString());
    ::chmod((host.substr(0, host.rfind('/'))).c_str(), 0555);
    // The result is only stored here, so the folder's mode is restored before anything is checked.
    const bool written = doc.WriteLandXMLFile(path, 1, 0, 0, 1, 1, 1);
    ::chmod((host.substr(0, host.rfind('/'))).c_str(), 0755);
    // Root is not bound by the folder's mode, so the save may succeed there and nothing is
    // checked.
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadHostFile(host), "<LandXML/>");
    }
}

TEST_F(LandXMLWriterTest, AFileFromElsewhereIsKeptAsBakBeforeItIsFirstRewritten)
{
    WriterApp app;
    LXDocVL doc;
    Fill(doc);
    const std::string original = ReadHostFile(Corpus("parcels-1.0.xml"));
    const CString path = Put(L"\\VL Projects\\Job1\\design.xml", original);
    ASSERT_TRUE(doc.WriteLandXMLFile(path, 1, 0, 0, 1, 1, 1));
    const std::string host = HostPath(path.GetString());
    EXPECT_EQ(ReadHostFile(host + ".bak"), original);
    // Shows that the file really was replaced; without this, a save that did nothing to it could
    // go unnoticed.
    EXPECT_NE(ReadHostFile(host), original);
    // A second save rewrites our own file; the copy stays the original.
    Put(L"\\VL Projects\\Job1\\design.xml.bak", original);
    ASSERT_TRUE(doc.WriteLandXMLFile(path, 1, 0, 0, 1, 1, 1));
    // Had the second save made a new copy, the backup would now hold the output of the first save
    // and differ from the original.
    EXPECT_EQ(ReadHostFile(host + ".bak"), original);
}

TEST_F(LandXMLWriterTest, ASurveyWithoutScansIsNotWritten)
{
    ModelTestApp app;
    LXDocVL doc;
    auto* setup = new COcInstrumentSetup;
    setup->SetStationName(L"S1");
    // The survey is not empty: it holds one setup with a station name but no scans, and that alone
    // must not bring the section into the file.
    doc.GetSurvey()->GetSetups().Add(setup);
    FStream out;
    doc.toXml(out);
    EXPECT_EQ(out.str().find("Survey"), std::string::npos);
    EXPECT_EQ(out.str().find("OctavelLandXML"), std::string::npos);
}

TEST_F(LandXMLWriterTest, ParcelsWriteTheirAttributesLabelsAndHud)
{
    ModelTestApp app;
    ParcelsVL parcels;
    auto* lot = new ParcelVL(&parcels);
    lot->SetName(L"Lot & 1");
    // A refused value returns false and the next accepted one is what gets written. " 12.50 " is
    // accepted with its spaces and comes out as 12.5; "EXISTING" is accepted in capitals and comes
    // out in lower case.
    EXPECT_FALSE(lot->set(ParcelVL::AREA, L"big"));
    EXPECT_TRUE(lot->set(ParcelVL::AREA, L" 12.50 "));
    EXPECT_FALSE(lot->set(ParcelVL::STATE, L"sold"));
    EXPECT_TRUE(lot->set(ParcelVL::STATE, L"EXISTING"));
    lot->set(ParcelVL::DESC, L"corner");
    // The key and name keep the plain ampersand; escaping happens only when the XML is written,
    // and the HUD text below shows the name unescaped.
    parcels.GetParcelCollection()->GetMap().SetAt(L"Lot & 1", lot);
    FStream out;
    parcels.toXml(out);
    // The order is the writer's own, not that of the calls: desc was set after state but stands
    // before it.
    EXPECT_EQ(out.str(),
              "<Parcels><Parcel name=\"Lot &amp; 1\" area=\"12.5\" desc=\"corner\" state=\"existing\"></Parcel></Parcels>");
    CString hud;
    lot->getHUDInfo(hud);
    EXPECT_EQ(hud, CString(L"Parcel: Lot & 1  corner\n"));

    // The name label: at the centre, elevation 0 when it has none; none
    // without a centre.
    ASSERT_NE(lot->CreateNDCSegment(L"lot"), 0);
    // With no centre the parcel still ends up marked as drawn, only without a label. The second
    // call, after a centre is set, must then create the label despite that mark.
    lot->OnEndElement();
    EXPECT_EQ(lot->GetLabelKey(), 0);
    EXPECT_TRUE(lot->HasState(Object::STATE_DRAWN));
    lot->SetCenter(new CgPoint(L"c", 1005, 5005, CgPoint::kUnset));
    lot->OnEndElement();
    ASSERT_NE(lot->GetLabelKey(), 0);
    const auto at = rh::ShowPoints(lot->GetLabelKey());
    ASSERT_EQ(at.size(), 1u);
    // Label points are held relative to the scene's origin, so the origin is added back before
    // comparing with 1005. The unset elevation must have become 0 rather than the marker value.
    const HPoint origin = app.m_Scene.GetOrigin();
    EXPECT_DOUBLE_EQ(at[0].x + origin.x, 1005.0);
    EXPECT_DOUBLE_EQ(at[0].z + origin.z, 0.0);
}

} // namespace
