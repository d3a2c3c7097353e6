// The survey section: setters and both written forms.
#include "OcSurvey.h"

#include "FStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The result is in degrees from an angle in radians, and one turn at most is added or taken away.
// So -10 becomes 350 and a full turn becomes 0, but 720 only comes down to 360: the result is not
// held below 360 for inputs beyond one turn.
TEST(OcSurvey, GridAnglesFoldOnceIntoAFullCircle)
{
    // Degrees per radian; dividing by it lets the cases below be given in degrees.
    const double k = 57.295779513082195;
    EXPECT_NEAR(COcScan::GridHorizontalDegrees(2.0 * 3.14159265358979323846), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(COcScan::GridHorizontalDegrees(-10.0 / k), 350.0);
    EXPECT_NEAR(COcScan::GridHorizontalDegrees(-359.5 / k), 0.5, 1e-9);
    EXPECT_NEAR(COcScan::GridHorizontalDegrees(720.0 / k), 360.0, 1e-9);   // folded once only
    EXPECT_NEAR(COcScan::GridHorizontalDegrees(90.0 / k), 90.0, 1e-9);
    EXPECT_EQ(COcScan::GridHorizontalDegrees(0.0), 0.0);
}

TEST(OcSurvey, ScanSetters)
{
    COcScan scan;
    // 7 is no valid choice for any of the three, yet they answer differently: area and mode read
    // back empty, the rate reads back as the word "Invalid".
    scan.SetScanArea(7);
    scan.SetScanMode(7);
    scan.SetScanRate(7);
    EXPECT_EQ(scan.GetScanArea(), CString());
    EXPECT_EQ(scan.GetScanMode(), CString());
    EXPECT_EQ(scan.GetScanRate(), CString(L"Invalid"));
    scan.SetScanArea(3);
    scan.SetScanMode(1);
    scan.SetScanRate(3);
    EXPECT_EQ(scan.GetScanArea(), CString(L"ScanAreaHzV"));
    EXPECT_EQ(scan.GetScanMode(), CString(L"StopNGo"));
    EXPECT_EQ(scan.GetScanRate(), CString(L"Adaptive"));

    // Both values are outside the accepted range and leave 0.0. Since 90000.0 is kept below, the
    // upper limit for the maximum distance lies between 90000 and 100000.
    for (double bad : {100000.0, -1.0}) {
        scan.SetMinDistance(bad);
        scan.SetMaxDistance(bad);
        EXPECT_EQ(scan.GetMinDistance(), 0.0);
        EXPECT_EQ(scan.GetMaxDistance(), 0.0);
    }
    scan.SetMaxDistance(90000.0);
    EXPECT_EQ(scan.GetMaxDistance(), 90000.0);

    // The name runs from after the last backslash to the last full stop, with quotes dropped. A
    // full stop in first place starts no extension, so ".hidden" stays whole.
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } files[] = {
        {L"\\Scans\\scan.1.pts", L"scan.1"},   // two full stops: up to the last
        {L"scan", L"scan"},                     // bare name
        {L"\\scan.pts", L"\\scan"},             // only backslash first: kept
        {L"\\Scans\\\"quoted\".pts", L"quoted"},
        {L".hidden", L".hidden"},
    };
    for (const auto& f : files) {
        // One scan serves all rows, so each call must fully replace the name left by the row
        // before.
        scan.SetFileName(f.path);
        EXPECT_EQ(scan.GetFileName(), CString(f.name)) << f.path;
    }
}

TEST(OcSurvey, BothFormsAreWrittenWithTheirBlanks)
{
    COcSurvey survey;
    survey.SetName(L"Job <1>");
    auto* plain = new CInstrumentSetup;
    plain->SetId(1);
    plain->SetStationName(L"ST1");
    plain->SetNorthing(5000.0);   // no easting: empty instrument point
    survey.GetSetups().Add(plain);
    // A plain CInstrumentSetup does not count as an Oc setup, and WriteOcXml passes over it, which
    // leaves the Survey element empty.
    EXPECT_EQ(survey.HasOcSetups(), 0);
    FStream none;
    survey.WriteOcXml(none);
    EXPECT_EQ(none.str(), "<Survey name=\"Job &lt;1&gt;\"></Survey>");

    auto* setup = new COcInstrumentSetup;
    setup->SetId(2);
    setup->SetStationName(L"ST2");
    setup->SetTimeStamp(L"2024-03-05T14:07:09");
    setup->SetInstrumentHeight(1.5);
    setup->SetOrientationAzimuth(45.25);
    setup->SetNorthing(5000.5);
    setup->SetEasting(612345.25);
    setup->SetElevation(10.0);
    setup->SetSetupMethod(L"knownBacksight");
    auto* scan = new COcScan;
    scan->SetName(L"2_1");
    scan->SetState(L"scanned");
    scan->SetScanArea(0);
    scan->SetScanMode(0);
    scan->SetScanRate(0);
    scan->SetFileName(L"\\Scans\\2_1.pts");
    scan->AddScanPoint(3.14159265358979323846 / 2.0, 3.14159265358979323846 / 2.0);
    // Null is answered with 0 and adds no element: the exact match on the toXml text below has
    // just the two real setups.
    EXPECT_EQ(survey.GetSetups().Add(nullptr), 0);
    setup->GetScans().Add(scan);
    EXPECT_EQ(survey.GetSetups().Add(setup), 1);
    EXPECT_EQ(survey.HasOcSetups(), 1);

    FStream lx;
    survey.toXml(lx);
    // This form holds both kinds of setup and no scans. The point text is northing, easting,
    // elevation; the azimuth attribute is missing for ST1, where it was never set, while its
    // height is written as 0.
    EXPECT_EQ(lx.str(),
              "<Survey><SurveyHeader name=\"Job &lt;1&gt;\"/>"
              "<InstrumentSetup id=\"TPSSetupID_1\" stationName=\"ST1\" instrumentHeight=\"0\">"
              "<InstrumentPoint pntRef=\"ST1\" timeStamp=\"\"/></InstrumentSetup>"
              "<InstrumentSetup id=\"TPSSetupID_2\" stationName=\"ST2\" instrumentHeight=\"1.5\" "
              "orientationAzimuth=\"45.25\"><InstrumentPoint pntRef=\"ST2\" timeStamp=\"2024-03-05T14:07:09\">"
              "5000.5 612345.25 10</InstrumentPoint></InstrumentSetup></Survey>");

    FStream oc;
    survey.WriteOcXml(oc);
    const std::string& s = oc.str();
    // Position 0 is demanded, so the text must open the output and not merely occur in it.
    EXPECT_EQ(s.find("<Survey name=\"Job &lt;1&gt;\"><InstrumentSetup uniqueID=\"TPSSetupID_2\" "
                     "tpsSetupMethod=\"knownBacksight\"><Scan name=\"2_1\" State=\"scanned\" NumberPoints=\"1\""),
              0u)
        << s;
    EXPECT_NE(s.find("<ScanDefinition>    <ScanAreaRectangular AngleResolutionHz=\"0\""), std::string::npos) << s;
    // The expected angle goes through the same conversion and formatting as the writer's, so the
    // match does not depend on how a rounded 90 degrees is printed.
    const std::string right = DoubleObject::Format(COcScan::GridHorizontalDegrees(3.14159265358979323846 / 2.0));
    EXPECT_NE(s.find("DistanceFilter=\"None\">      <ScanDefPoints horizAngle=\"" + right + "\" zenithAngle=\"" + right +
                     "\"/>    </ScanAreaRectangular></ScanDefinition>  <landxml:DocFileRef name=\"2_1\" location=\"Scans\"/>"
                     "  <Scan3DTransformation shiftdX=\"0\""),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("scaleZ=\"1\"/></Scan></InstrumentSetup></Survey>"), std::string::npos) << s;
    EXPECT_EQ(s.find("TPSSetupID_1"), std::string::npos);
}

} // namespace
