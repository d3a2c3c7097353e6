// The road settings on the road fixture (road-1.0.xml: "CL 1" from station
// 1000 at 5000 N 1000 E, a station equation at 1050, the profile "FG", cross
// sections with the surface "EG" and the template set "Finished"), opened
// as the road list opens them and driven by taps: the design source chosen
// from the lists, another road clearing the options, Cancel restoring the
// current road, the stake button by mode and length, new profiles and
// template sets, and the road start; both dialogs at both screen shapes.
#include "AlignSettings.h"
#include "AlignStartDlg.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "ControlsList.h"
#include "DXFObject.h"
#include "FStream.h"
#include "ProfileEditor.h"
#include "TemplateTool.h"
#include "GradeModelVL.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "LoadStr.h"
#include "Menu.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "ProfileVL.h"
#include "SelectLineToolbar.h"
#include "Prompt.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "TextCutLog.h"
#include "UiTestHooks.h"

#include <cmath>
#include <filesystem>

namespace {

// Variants of the fixture file: without its template sets, without its
// cross sections, with a second road, an empty road, a start on a missing
// point.
struct RoadSettingsFile {
    bool dropGradeModel = false;
    bool dropCrossSections = false;
    bool moreRoads = false;
    const char* alignmentStart = nullptr;
    const char* zoneStretch = nullptr;   // the zone's staStart and staEnd attributes
};

std::string RoadSettingsFixtureText(const RoadSettingsFile& variant)
{
    std::string text = vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/landxml/corpus/road-1.0.xml");
    auto cut = [&text](const std::string& open, const std::string& close) {
        const std::size_t from = text.find(open);
        const std::size_t to = text.find(close, from);
        if (from != std::string::npos && to != std::string::npos)
            text.erase(from, to + close.size() - from);
    };
    if (variant.dropGradeModel)
        cut("<GradeModel", "</GradeModel>");
    if (variant.dropCrossSections)
        cut("<CrossSects>", "</CrossSects>");
    if (variant.alignmentStart) {
        const std::size_t at = text.find("<CoordGeom>");
        text.insert(at, variant.alignmentStart);
    }
    if (variant.zoneStretch) {
        const std::string whole = "<Zone priority=\"1\" staStart=\"1000\" staEnd=\"1514.159265358979\">";
        const std::size_t at = text.find(whole);
        if (at != std::string::npos)
            text.replace(at, whole.size(), std::string("<Zone priority=\"1\" ") + variant.zoneStretch + ">");
    }
    if (variant.moreRoads) {
        const std::size_t at = text.find("</Alignments>");
        text.insert(at, "<Alignment name=\"CL 2\" staStart=\"0\" length=\"50\"><CoordGeom>"
                        "<Line staStart=\"0\" length=\"50\" dir=\"0\"><Start>6000 1000</Start><End>6050 1000</End>"
                        "</Line></CoordGeom></Alignment>"
                        "<Alignment name=\"Empty\" staStart=\"0\"><CoordGeom/></Alignment>");
    }
    return text;
}

enum : int { kRoadOptSections = 1, kRoadOptTemplate = 2, kRoadOptSurface = 4, kRoadOptRefLine = 8 };

class RoadSettingsTest : public PointsFrameTest {
protected:
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalAnswers();
        PointsFrameTest::TearDown();
    }

    // The frame with the fixture's points "101" and "102" and the road file
    // read into the project.
    void Open(const RoadSettingsFile& variant = {}, int w = 480, int h = 640)
    {
        MakeFrame(w, h, {});
        if (HasFatalFailure())
            return;
        Pnt p101(L"101", 1300, 5300, 12), p102(L"102", 1300, 5310, 12.2);
        ASSERT_EQ(m_app.GetPnts()->StorePoint(p101, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
        ASSERT_EQ(m_app.GetPnts()->StorePoint(p102, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
        m_path = vl::test::HostPath(L"\\VL Projects\\road.xml");
        vl::test::WriteHostFile(m_path, RoadSettingsFixtureText(variant));
        LandXML reader;
        Units units;
        CString error, warnings;
        ASSERT_TRUE(reader.Load(L"\\VL Projects\\road.xml", m_doc->GetLXDoc(), &units, &error, &warnings))
            << CStringA(error).GetString();
        m_road = Road(L"CL 1");
        ASSERT_NE(m_road, nullptr);
    }
    AlignmentVL* Road(const wchar_t* name)
    {
        Alignments* set = m_doc->GetLXDoc()->GetAlignments()->GetMap().Find(L"Roads");
        return set ? set->GetAlignmentCollection()->GetMap().Find(name) : nullptr;
    }
    StkManager* Stake() { return m_app.GetStakeManager(); }
    // The road settings for a road, as the road list opens them.
    CAlignSettings* ShowSettings(AlignmentVL* road)
    {
        EXPECT_EQ(Stake()->ShowRoadSettings(road, 1), 1);
        vl::ui::test::ProcessEvents();
        return Stake()->GetRoadSettingsDlg();
    }
    static int Options(CAlignSettings* dlg)
    {
        return dlg->GetOptions(nullptr, nullptr, nullptr, nullptr);
    }
    // Where an element starts (its point reference resolved).
    static Pnt StartOf(CoordGeomType* element)
    {
        Pnt p;
        EXPECT_TRUE(element && element->getStart() && element->getStart()->GetPnt(p, element));
        return p;
    }
    static bool Enabled(CWnd* dlg, int id) { return dlg->GetDlgItem(id)->IsWindowEnabled() != 0; }
    // A command of a menu button, tapped as a person does.
    static void TapMenu(CAlignSettings* dlg, UINT button, UINT command)
    {
        vl::ui::test::AnswerNextPopupMenu(command);
        TapAsPerson(dlg->GetDlgItem(button));
    }
    void RenderChecked(CWnd* wnd, const std::string& name)
    {
        vl::ui::test::RecordCutTexts(true);
        EXPECT_TRUE(vl::ui::RenderToPng(wnd, ShotPath(name)));
        vl::ui::test::RecordCutTexts(false);
        for (const std::wstring& cut : vl::ui::test::CutTexts())
            ADD_FAILURE() << name << " cuts: " << CStringA(cut.c_str()).GetString();
    }

    std::string m_path;
    AlignmentVL* m_road = nullptr;
};

// The design source from the list texts: both named or neither keep the
// options; only a template set gives template mode; only cross sections
// give cross-section mode, with the road's flags to match.
struct RoadSourceCase {
    bool dropGradeModel, dropCrossSections;
    int options;
    int useSections, useTemplate;
};

class RoadSettingsSourceTest : public RoadSettingsTest, public ::testing::WithParamInterface<RoadSourceCase> {};
INSTANTIATE_TEST_SUITE_P(Lists, RoadSettingsSourceTest,
                         ::testing::Values(RoadSourceCase{false, false, 0, 0, 0},
                                           RoadSourceCase{true, false, kRoadOptSections, 1, 0},
                                           RoadSourceCase{false, true, kRoadOptTemplate, 0, 1},
                                           RoadSourceCase{true, true, 0, 0, 0}));

TEST_P(RoadSettingsSourceTest, TheListsChooseTheDesignSource)
{
    const RoadSourceCase& c = GetParam();
    RoadSettingsFile variant;
    variant.dropGradeModel = c.dropGradeModel;
    variant.dropCrossSections = c.dropCrossSections;
    Open(variant);
    if (HasFatalFailure())
        return;
    CAlignSettings* dlg = ShowSettings(m_road);
    ASSERT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(Options(dlg), c.options);
    EXPECT_EQ(m_road->m_UseCrossSections, c.useSections);
    EXPECT_EQ(m_road->m_UseTemplate, c.useTemplate);
    EXPECT_EQ(dlg->GetTemplateText(), CString(c.dropGradeModel ? L"" : L"Finished"));
    EXPECT_EQ(dlg->GetSectionText(), CString(c.dropCrossSections ? L"" : L"EG"));
    EXPECT_EQ(dlg->GetProfileText(), CString(L"FG"));
    EXPECT_EQ(Enabled(dlg, CAlignSettings::IDC_OPT_TEMPLATE), !c.dropGradeModel);
    EXPECT_EQ(Enabled(dlg, CAlignSettings::IDC_OPT_SECTIONS), !c.dropCrossSections);
    EXPECT_EQ(Enabled(dlg, CAlignSettings::IDC_TEMPLATES), c.options == kRoadOptTemplate);
    EXPECT_EQ(Enabled(dlg, CAlignSettings::IDC_SECTIONS), c.options == kRoadOptSections);
    dlg->HideModeless();
}

// Another road clears the options and the reference line; the same road
// keeps them; Cancel gives the document its previous current road back and
// returns to the road list, while the names the lists set stay on the road.
TEST_F(RoadSettingsTest, AnotherRoadClearsTheOptionsAndCancelRestoresTheCurrentRoad)
{
    RoadSettingsFile variant;
    variant.moreRoads = true;
    Open(variant);
    if (HasFatalFailure())
        return;
    AlignmentVL* other = Road(L"CL 2");
    ASSERT_NE(other, nullptr);
    m_doc->SetActiveAlignment(other);
    CAlignSettings* dlg = ShowSettings(m_road);
    EXPECT_EQ(m_doc->GetActiveAlignment(), m_road);
    EXPECT_EQ(dlg->GetPrevCurrentRoad(), other);
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_OPT_SURFACE));
    EXPECT_EQ(Options(dlg), kRoadOptSurface);
    EXPECT_TRUE(Enabled(dlg, CAlignSettings::IDC_SURFACES));
    EXPECT_FALSE(Enabled(dlg, CAlignSettings::IDC_PROFILES));
    // The template option takes the template list's choice onto the road.
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_OPT_TEMPLATE));
    EXPECT_EQ(Options(dlg), kRoadOptTemplate);
    EXPECT_EQ(m_road->m_UseTemplate, 1);
    ASSERT_NE(m_road->m_TemplateSet, nullptr);
    EXPECT_EQ(m_road->m_TemplateSet->getName(), CString(L"Finished"));

    ShowSettings(m_road);
    EXPECT_EQ(Options(dlg), kRoadOptTemplate);
    ShowSettings(other);
    EXPECT_EQ(Options(dlg), 0);
    EXPECT_EQ(dlg->GetRefLineText(), CString(CLoadStr(CAlignSettings::IDS_NO_REFLINE)));

    // Back on CL 1 from CL 2: a list choice, then Cancel.
    ShowSettings(m_road);
    EXPECT_EQ(dlg->GetPrevCurrentRoad(), other);
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_OPT_SECTIONS));
    EXPECT_EQ(m_road->m_UseCrossSections, 1);
    EXPECT_EQ(m_road->m_CurrentCrossSectSurfName, CString(L"EG"));
    TapAsPerson(dlg->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(m_doc->GetActiveAlignment(), other);
    EXPECT_EQ(m_road->m_CurrentCrossSectSurfName, CString(L"EG"));
    EXPECT_EQ(m_road->m_TemplateName, CString(L"Finished"));
}

// The stake button: on for template and surface mode and without a mode,
// never for a road without length; a tap checks and starts road staking
// with the choices written onto the road.
TEST_F(RoadSettingsTest, TheStakeButtonFollowsTheModeAndTheLength)
{
    RoadSettingsFile variant;
    variant.moreRoads = true;
    Open(variant);
    if (HasFatalFailure())
        return;
    CAlignSettings* dlg = ShowSettings(m_road);
    CWnd* stake = dlg->GetDlgItem(CAlignSettings::IDC_STAKE);
    ASSERT_NE(stake, nullptr);
    struct Case {
        UINT tap;
        int options;
        bool enabled;
    } const cases[] = {
        {0, 0, true},
        {CAlignSettings::IDC_OPT_TEMPLATE, kRoadOptTemplate, true},
        {CAlignSettings::IDC_OPT_SURFACE, kRoadOptSurface, true},
        {CAlignSettings::IDC_OPT_SECTIONS, kRoadOptSections, true},
        {CAlignSettings::IDC_OPT_SECTIONS, 0, true},
        {CAlignSettings::IDC_OPT_REFLINE, kRoadOptRefLine, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tap);
        if (c.tap)
            TapAsPerson(dlg->GetDlgItem(c.tap));
        EXPECT_EQ(Options(dlg), c.options);
        EXPECT_EQ(stake->IsWindowEnabled() != 0, c.enabled);
    }
    // Without a picked line the reference-line option falls away at the
    // stake; the road takes the choices; staking starts for it.
    CPrompt::ScriptAnswer(0);
    TapAsPerson(stake);
    EXPECT_EQ(m_road->m_UseRefLine, 0);
    EXPECT_EQ(m_road->m_UseCrossSections + m_road->m_UseTemplate + m_road->m_UseSurface, 0);
    EXPECT_FALSE(dlg->IsWindowVisible());

    // A road without length: no stake in any mode.
    ShowSettings(Road(L"Empty"));
    EXPECT_EQ(dlg->GetLengthText().IsEmpty(), false);
    for (UINT tap : {0u, static_cast<UINT>(CAlignSettings::IDC_OPT_SURFACE),
                     static_cast<UINT>(CAlignSettings::IDC_OPT_REFLINE)}) {
        if (tap)
            TapAsPerson(dlg->GetDlgItem(tap));
        EXPECT_FALSE(stake->IsWindowEnabled());
    }
    dlg->HideModeless();
}

// New template sets: a document without grade models gets one; the
// proposal is the first free number; a duplicate is refused with nothing
// made; a new set has a left and a right zone set, refers to the road,
// becomes the road's and opens the template tool, whose Cancel hands the
// settings back; OK writes a file that reads back with the sets.
TEST_F(RoadSettingsTest, NewTemplateSetsAreNumberedAndDuplicatesRefused)
{
    RoadSettingsFile variant;
    variant.dropGradeModel = true;
    Open(variant);
    if (HasFatalFailure())
        return;
    CAlignSettings* dlg = ShowSettings(m_road);
    GradeModelCollectionVL* models = m_doc->GetLXDoc()->GetGradeModels();
    ASSERT_EQ(models->GetCount(), 0);
    CPrompt::ResetTestHook();
    for (int n = 1; n <= 2; ++n) {
        CPrompt::ScriptAnswer(1);   // the proposal as it stands
        TapMenu(dlg, CAlignSettings::IDC_MENU_TEMPLATE, CAlignSettings::ID_NEW_TEMPLATE);
        ASSERT_NE(dlg->GetTemplateTool(), nullptr);
        EXPECT_TRUE(dlg->GetTemplateTool()->IsWindowVisible());
        EXPECT_FALSE(dlg->IsWindowVisible());
        TapAsPerson(dlg->GetTemplateTool()->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
        EXPECT_TRUE(dlg->IsWindowVisible());
    }
    ASSERT_EQ(models->GetCount(), 1);
    auto& sets = models->GetList().front()->GetGradeSurfaces()->GetMap();
    EXPECT_EQ(sets.GetCount(), 2);
    GradeSurfaceVL* second = sets.Find(L"Template 2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_road->m_TemplateSet, second);
    EXPECT_EQ(m_road->m_TemplateName, CString(L"Template 2"));
    EXPECT_EQ(second->getAlignmentRef(), CString(L"CL 1"));
    ASSERT_EQ(second->GetZones()->GetCount(), 2);
    EXPECT_EQ(second->GetZones()->GetList().front()->getSide(), ZonesVL::kSideLeft);
    EXPECT_EQ(second->GetZones()->GetList().back()->getSide(), ZonesVL::kSideRight);
    EXPECT_TRUE(Enabled(dlg, CAlignSettings::IDC_OPT_TEMPLATE));

    // Proposal 3; typing the name of the first one is refused.
    CPrompt::ScriptAnswer(1, L"Template 1");
    CPrompt::ScriptAnswer(0);
    TapMenu(dlg, CAlignSettings::IDC_MENU_TEMPLATE, CAlignSettings::ID_NEW_TEMPLATE);
    const auto& shown = CPrompt::Shown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2].input, CString(L"Template 3"));
    EXPECT_EQ(shown.back().message, CString(L"There is already a template set named Template 1."));
    EXPECT_FALSE(dlg->GetTemplateTool()->IsWindowVisible());
    EXPECT_EQ(sets.GetCount(), 2);
    EXPECT_EQ(m_road->m_TemplateSet, second);

    // OK writes the road's document; the file reads back with both sets.
    TapAsPerson(dlg->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    LXDocVL back;
    LandXML reader;
    Units units;
    CString error, warnings;
    const CString written = m_doc->GetLXDoc()->GetLXDocFileName().IsEmpty() ? m_doc->GetLXDoc()->GetUserXmlPath()
                                                                            : m_doc->GetLXDoc()->GetLXDocFileName();
    ASSERT_TRUE(reader.Load(written, &back, &units, &error, &warnings)) << CStringA(error).GetString();
    ASSERT_EQ(back.GetGradeModels()->GetCount(), 1);
    EXPECT_NE(back.GetGradeModels()->GetList().front()->GetGradeSurfaces()->GetMap().Find(L"Template 1"), nullptr);
    // A peer reads it: the file is valid LandXML 1.0.
    bool ran = false;
    vl::test::RunCommand("xmllint --version 2>&1", ran);
    if (!ran)
        GTEST_SKIP() << "xmllint is not installed";
    bool valid = false;
    const std::string report = vl::test::RunCommand("xmllint --noout --schema '" + vl::test::SourceDir() +
                                                        "/testdata/landxml/LandXML-1.0.xsd' '" +
                                                        vl::test::HostPath(written.GetString()) + "' 2>&1",
                                                    valid);
    EXPECT_TRUE(valid) << report;
}

// New profiles: the proposal counts the list; a new name makes a profile
// with one vertical alignment; the same name again replaces that entry.
TEST_F(RoadSettingsTest, ANewProfileOfAKnownNameReplacesItsEntry)
{
    Open();
    if (HasFatalFailure())
        return;
    CAlignSettings* dlg = ShowSettings(m_road);
    CComboBox* list = dynamic_cast<CComboBox*>(dlg->GetDlgItem(CAlignSettings::IDC_PROFILES));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1, L"Ditch");
    TapMenu(dlg, CAlignSettings::IDC_MENU_PROFILE, CAlignSettings::ID_NEW_PROFILE);
    // The new profile opens in the profile editor; its Cancel hands back.
    ASSERT_NE(dlg->GetProfileEditor(), nullptr);
    EXPECT_TRUE(dlg->GetProfileEditor()->IsWindowVisible());
    EXPECT_FALSE(dlg->IsWindowVisible());
    TapAsPerson(dlg->GetProfileEditor()->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().front().input, CString(L"Profile 2"));
    EXPECT_EQ(list->GetCount(), 2);
    ProfAlign* first = m_road->m_pCurrentProfile;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_road->m_CurrentProfileName, CString(L"Ditch"));
    EXPECT_TRUE(dlg->IsWindowVisible());

    CPrompt::ScriptAnswer(1, L"Ditch");
    TapMenu(dlg, CAlignSettings::IDC_MENU_PROFILE, CAlignSettings::ID_NEW_PROFILE);
    TapAsPerson(dlg->GetProfileEditor()->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_EQ(list->GetCount(), 2);
    Profile* ditch = m_road->GetProfiles()->GetMap().Find(L"Ditch");
    ASSERT_NE(ditch, nullptr);
    EXPECT_EQ(ditch->ProfAlign()->GetMap().GetCount(), 1);
    EXPECT_EQ(ditch->ProfAlign()->GetMap().Find(L"Ditch"), m_road->m_pCurrentProfile);
    EXPECT_EQ(list->GetItemDataPtr(list->GetCurSel()), static_cast<void*>(m_road->m_pCurrentProfile));
    dlg->HideModeless();
}

// The road start: a road without a start point gets the first element's
// start; a start station +100 shifts the station equation and the profile,
// not the elements, also when the start point names a point the project
// does not hold (its coordinates unset).
class RoadSettingsStartTest : public RoadSettingsTest, public ::testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(Starts, RoadSettingsStartTest, ::testing::Values("", "<Start pntRef=\"999\"/>"));

TEST_P(RoadSettingsStartTest, AStartStationShiftsTheEquationsNotTheElements)
{
    const bool missingPoint = *GetParam() != 0;
    RoadSettingsFile variant;
    variant.alignmentStart = GetParam();
    Open(variant);
    if (HasFatalFailure())
        return;
    CAlignSettings* dlg = ShowSettings(m_road);
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_EDIT_START));
    CAlignSettings_StartDlg* start = dlg->GetStartDlg();
    ASSERT_TRUE(start->IsWindowVisible());
    EXPECT_FALSE(dlg->IsWindowVisible());
    ASSERT_NE(m_road->getStart(), nullptr);
    EXPECT_FALSE(m_road->getStart()->hasPntRef());
    EXPECT_EQ(m_road->getStart()->hasNorthing(), !missingPoint);
    if (!missingPoint) {
        EXPECT_EQ(m_road->getStart()->getNorthing(), 5000.0);
        EXPECT_EQ(m_road->getStart()->getEasting(), 1000.0);
    }
    StaEquation* equation = m_road->staequation()->List().front();
    PVI* pvi = dynamic_cast<ProfAlignVL*>(m_road->m_pCurrentProfile)->PVIElements().front();
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_STATION, L"1100");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_POINT));
    EXPECT_DOUBLE_EQ(m_road->getStaStart(), 1100.0);
    EXPECT_DOUBLE_EQ(equation->getStaInternal(), 1150.0);
    EXPECT_DOUBLE_EQ(pvi->getStation(), 1100.0);
    CoordGeomType* first = m_road->GetElementAt(0);
    EXPECT_DOUBLE_EQ(first->getStaStart(), 1100.0);
    EXPECT_EQ(first->getStart()->getNorthing(), 5000.0);
    EXPECT_EQ(first->getStart()->getEasting(), 1000.0);
    EXPECT_NEAR(m_road->GetElementAt(2)->getStart()->getNorthing(), 5300.0, 1e-6);
    EXPECT_DOUBLE_EQ(m_road->GetElementAt(2)->getStaStart(), 1100.0 + 100.0 + 100.0 * M_PI);
    start->HideModeless();
}

// A point id moves the road onto the point and refers to it; typed
// coordinates keep the reference when they are the point's and drop it
// otherwise; OK hands the settings back with the new start.
TEST_F(RoadSettingsTest, AStartPointByIdAndByCoordinates)
{
    Open();
    if (HasFatalFailure())
        return;
    CAlignSettings* dlg = ShowSettings(m_road);
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_EDIT_START));
    CAlignSettings_StartDlg* start = dlg->GetStartDlg();
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_POINT, L"101");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_STATION));
    ASSERT_TRUE(m_road->getStart()->hasPntRef());
    EXPECT_EQ(m_road->getStart()->getPntRef(), CString(L"101"));
    EXPECT_EQ(StartOf(m_road->GetElementAt(0)).y, 5300.0);
    EXPECT_EQ(StartOf(m_road->GetElementAt(0)).x, 1300.0);
    EXPECT_TRUE(m_road->HasValidStart());
    const int north = m_app.GetUtil()->GetCoordIndex(0) == 0 ? CAlignSettings_StartDlg::IDC_COORD0
                                                             : CAlignSettings_StartDlg::IDC_COORD1;
    TypeAsPerson(start, north, L"5300");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_STATION));
    EXPECT_TRUE(m_road->getStart()->hasPntRef());
    TypeAsPerson(start, north, L"5200");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_STATION));
    EXPECT_FALSE(m_road->getStart()->hasPntRef());
    CString id;
    start->GetDlgItemText(CAlignSettings_StartDlg::IDC_POINT, id);
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(StartOf(m_road->GetElementAt(0)).y, 5200.0);
    // An unknown id drops nothing but the reference: the road stays.
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_POINT, L"999");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_STATION));
    EXPECT_EQ(StartOf(m_road->GetElementAt(0)).y, 5200.0);
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_STATION, L"2000");
    TapAsPerson(start->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_FALSE(start->IsWindowVisible());
    EXPECT_EQ(dlg->GetStartText(), m_app.GetUtil()->FormatDistance(2000.0, DistanceFormat{1}));
    dlg->HideModeless();
}

// Cancel takes back every entry of the road start: a station, typed
// coordinates, a point id, one after the other, leave the road (its LandXML
// form: start, elements, equation, profile) as it was, and the settings
// show the old start station; OK after Cancel starts from that road again.
TEST_F(RoadSettingsTest, CancelOnTheRoadStartLeavesTheRoadAsItWas)
{
    Open();
    if (HasFatalFailure())
        return;
    auto roadXml = [this] {
        FStream out;
        m_road->toXml(out);
        return out.str();
    };
    CAlignSettings* dlg = ShowSettings(m_road);
    const CString startText = dlg->GetStartText();
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_EDIT_START));
    CAlignSettings_StartDlg* start = dlg->GetStartDlg();
    ASSERT_TRUE(start->IsWindowVisible());
    const std::string before = roadXml();
    const int north = m_app.GetUtil()->GetCoordIndex(0) == 0 ? CAlignSettings_StartDlg::IDC_COORD0
                                                             : CAlignSettings_StartDlg::IDC_COORD1;
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_STATION, L"2500");
    DesktopTapAsPerson(start->GetDlgItem(north));
    TypeAsPerson(start, north, L"5123");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_POINT));
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_POINT, L"101");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_STATION));
    ASSERT_NE(roadXml(), before) << "the entries did not reach the road";
    ASSERT_TRUE(start->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON)->IsWindowVisible());
    TapAsPerson(start->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_FALSE(start->IsWindowVisible());
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(roadXml(), before);
    EXPECT_DOUBLE_EQ(m_road->getStaStart(), 1000.0);
    EXPECT_EQ(StartOf(m_road->GetElementAt(0)).y, 5000.0);
    EXPECT_EQ(m_road->staequation()->List().front()->getStaInternal(), 1050.0);
    EXPECT_EQ(dlg->GetStartText(), startText);

    // Opened again, the dialog shows the road's own start; OK keeps a change.
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_EDIT_START));
    CString shown;
    start->GetDlgItemText(CAlignSettings_StartDlg::IDC_STATION, shown);
    EXPECT_EQ(shown, m_app.GetUtil()->FormatDistance(1000.0, DistanceFormat{1}));
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_STATION, L"1200");
    TapAsPerson(start->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_DOUBLE_EQ(m_road->getStaStart(), 1200.0);
    EXPECT_EQ(m_road->staequation()->List().front()->getStaInternal(), 1250.0);
    dlg->HideModeless();
}

// The alignment menu opens the alignment editor on the road (once it is on
// screen); its OK hands the settings back and writes the road's file.
// Opening the road's settings (and opening them again) leaves a template
// zone's own stretch as it is.
TEST_F(RoadSettingsTest, OpeningTheSettingsKeepsAZonesOwnStretch)
{
    RoadSettingsFile variant;
    variant.zoneStretch = "staStart=\"1100\" staEnd=\"1200\"";
    Open(variant);
    if (HasFatalFailure())
        return;
    GradeModelVL* model = m_doc->GetLXDoc()->GetGradeModels()->GetList().front();
    GradeSurfaceVL* set = model->GetGradeSurfaces()->GetMap().Find(L"Finished");
    ASSERT_NE(set, nullptr);
    ZonesVL* right = set->FirstSet(ZonesVL::kSideRight);
    ASSERT_TRUE(right && right->ZoneList().size() == 1u);
    for (int i = 0; i < 2; ++i) {
        CAlignSettings* dlg = ShowSettings(m_road);
        ASSERT_TRUE(dlg && dlg->IsWindowVisible());
        const Zone* zone = right->ZoneList().front();
        EXPECT_NEAR(zone->getStaStart(), 1100.0, 1e-9);
        EXPECT_NEAR(zone->getStaEnd(), 1200.0, 1e-9);
        dlg->HideModeless();
    }
}

TEST_F(RoadSettingsTest, TheAlignmentEditorGetsTheRoadAndHandsItBack)
{
    Open();
    if (HasFatalFailure())
        return;
    CAlignSettings* dlg = ShowSettings(m_road);
    ASSERT_TRUE(Enabled(dlg, CAlignSettings::IDC_MENU_ALIGNMENT));
    TapMenu(dlg, CAlignSettings::IDC_MENU_ALIGNMENT, CAlignSettings::ID_EDIT_GEOMETRY);
    const auto& menus = vl::ui::test::PopupMenuLog();
    ASSERT_FALSE(menus.empty());
    ASSERT_EQ(menus.back().items.size(), 1u);
    EXPECT_EQ(menus.back().items.front().id, static_cast<UINT>(CAlignSettings::ID_EDIT_GEOMETRY));
    CAlignEditor* editor = dlg->GetAlignEditorDlg();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return editor->GetAlignment() == m_road; }));
    EXPECT_TRUE(editor->IsWindowVisible());
    EXPECT_FALSE(dlg->IsWindowVisible());
    std::filesystem::remove(m_path);
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_FALSE(editor->IsWindowVisible());
    EXPECT_TRUE(dlg->IsWindowVisible());
    const CString file = m_doc->GetLXDoc()->GetLXDocFileName().IsEmpty() ? m_doc->GetLXDoc()->GetUserXmlPath()
                                                                         : m_doc->GetLXDoc()->GetLXDocFileName();
    EXPECT_TRUE(std::filesystem::exists(vl::test::HostPath(file.GetString())));
    dlg->HideModeless();
}

// The frame's road settings command opens them on the current road; the
// reference line is picked on the line selection bar, whose accept hands
// the line back: the option comes on and the button names the line; the
// stake button then starts reference-line staking with it.
TEST_F(RoadSettingsTest, TheReferenceLineIsPickedOnTheLineBar)
{
    Open();
    if (HasFatalFailure())
        return;
    FigInfo figure;
    figure.source = 6;
    figure.name = L"KERB";
    SegmentPnt* first = figure.Append(1000.0, 5000.0, 10.0, 0, 0, 0);
    figure.Append(1000.0, 5100.0, 10.0, 0, 0, 0);
    m_doc->SetActiveAlignment(m_road);
    m_frame->SendMessage(WM_COMMAND, 22, 0);
    vl::ui::test::ProcessEvents();
    CAlignSettings* dlg = Stake()->GetRoadSettingsDlg();
    ASSERT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetReturnToList(), 0);
    EXPECT_EQ(dlg->GetAlignment(), m_road);

    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_PICK_REFLINE));
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->IsPickingRefLine(), 1);
    ASSERT_EQ(m_frame->GetCurrentMode(), 12);
    auto* bar = static_cast<CSelectLineToolbar*>(m_frame->GetCreatedBarByTemplate(CSelectLineToolbar::IDD));
    ASSERT_NE(bar, nullptr);
    bar->Notify(2382, first, nullptr, CSelectLineToolbar::kSelectFigure);
    TapAsPerson(bar->GetDlgItem(CSelectLineToolbar::IDC_ACCEPT));
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->IsPickingRefLine(), 0);
    EXPECT_EQ(Options(dlg), kRoadOptRefLine);
    EXPECT_EQ(dlg->GetRefLineText(), CString(L"KERB"));
    CString caption;
    dlg->GetDlgItem(CAlignSettings::IDC_PICK_REFLINE)->GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"KERB"));

    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_STAKE));
    EXPECT_EQ(m_road->m_UseRefLine, 1);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

class RoadSettingsScreenTest : public RoadSettingsTest, public ::testing::WithParamInterface<std::pair<int, int>> {};
INSTANTIATE_TEST_SUITE_P(Screens, RoadSettingsScreenTest,
                         ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) { return info.param.first > info.param.second ? "Landscape" : "Portrait"; });

TEST_P(RoadSettingsScreenTest, BothDialogsRenderWhole)
{
    const auto [w, h] = GetParam();
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    Open({}, w, h);
    if (HasFatalFailure())
        return;
    CAlignSettings* dlg = ShowSettings(m_road);
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_OPT_TEMPLATE));
    RenderChecked(dlg, "road_settings_" + size + ".png");
    TapAsPerson(dlg->GetDlgItem(CAlignSettings::IDC_EDIT_START));
    TypeAsPerson(dlg->GetStartDlg(), CAlignSettings_StartDlg::IDC_POINT, L"101");
    DesktopTapAsPerson(dlg->GetStartDlg()->GetDlgItem(CAlignSettings_StartDlg::IDC_STATION));
    RenderChecked(dlg->GetStartDlg(), "road_start_" + size + ".png");
    dlg->GetStartDlg()->HideModeless();
}

} // namespace
