// The question where a typed station occurs twice on a road: the project
// model asks it through its service header and the application shows the
// station location prompt, here to look at on both screens and answered by
// a tap on its first button, which takes the first place.
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "LangbaseTestSupport.h"
#include "Pnt.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A straight road of 300 with a station equation at 100 whose ahead
// station is 80, so that the stations 80 to 100 occur twice.
class StationChoiceScreenTest : public ScreenDialogTest<CVeltranoApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest<CVeltranoApp>::SetUp();
        road.setStaStart(0);
        CoordGeomVL* geometry = road.GetCoordGeoms()->GetFirst();
        auto* line = new LineVL(geometry);
        line->SetEndPoints(Pnt(nullptr, 0, 0, Pnt::kUnset), Pnt(nullptr, 0, 300, Pnt::kUnset));
        geometry->GeomList().push_back(line);
        auto* equation = new StaEquation(&road);
        equation->setStaInternal(100);
        equation->setStaBack(100);
        equation->setStaAhead(80);
        road.staequation()->Add(equation);
    }
    AlignmentVL road;
};

TEST_F(StationChoiceScreenTest, TheStationChoiceRendersAsAHandheldScreen)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    const struct {
        int cx, cy;
        const char* suffix;
    } screens[] = {{480, 640, "480x640"}, {640, 480, "640x480"}};
    for (const auto& screen : screens) {
        Screen(screen.cx, screen.cy);
        const std::string png = folder + "/station_choice_" + screen.suffix + ".png";
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                          .Run([&](CWnd* dlg) {
                                              vl::ui::test::ProcessEvents();
                                              EXPECT_TRUE(vl::ui::RenderToPng(dlg, png));
                                          })
                                          .Press(1));
        double out = 0;
        CString error;
        EXPECT_TRUE(road.ParseStation(L"95", &out, &error));
        EXPECT_DOUBLE_EQ(out, 95);
        EXPECT_TRUE(std::filesystem::exists(png));
    }
}

} // namespace
