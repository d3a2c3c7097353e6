// The control bar base and the frame's bar set: every bar of the frame is
// made from its template with its window id and docks where its style says.
#include "BarTestSupport.h"

#include "3DCtrlBar.h"
#include "AreaToolbar.h"
#include "CgPoint.h"
#include "DXFObject.h"
#include "BaselineToolbar.h"
#include "DrawToolbar.h"
#include "GroupCodeToolbar.h"
#include "InverseToolbar.h"
#include "InvertTool.h"
#include "LineCmdBar.h"
#include "LinePartitionToolbar.h"
#include "MapToolbar.h"
#include "MapViewBar.h"
#include "NDCSectionViewbar.h"
#include "ObservationToolbar.h"
#include "OffsetToolbar.h"
#include "OffsetX.h"
#include "ParcelTool.h"
#include "ParcelsVL.h"
#include "PatternToolbar.h"
#include "PointTool.h"
#include "ResectionToolbar.h"
#include "RoadTool.h"
#include "STKSelectedAreaToolbar.h"
#include "SelectLineToolbar.h"
#include "SelectPointToolbar.h"
#include "StakeBar.h"
#include "SurveyUtility.h"
#include "SurfaceToolbar.h"
#include "T2DialogBar.h"
#include "TangentCircleToolbar.h"
#include "TemplateOpenToolbar.h"
#include "TemplateSaveToolbar.h"
#include "TopoToolbar1.h"
#include "TopoToolbar2.h"
#include "TopoToolbar3.h"
#include "TravIntersect.h"
#include "ViewControlDlg.h"

#include "ResourceLibrary.h"

#include <functional>

namespace {

using vl::test::BarTest;

// One row of the table that the first test walks. The bar is given as a factory and not as an
// object, so a bar is constructed in its own pass of the loop and is gone before the next one is
// made. Template id and window id are separate fields because they differ for one bar: the
// baseline bar is made from template 2813 but has window id 2696.
struct BarCase {
    const char* name;
    std::function<CKWToolbar*()> make;
    UINT templateId;
    UINT windowId;
    // Holds a single CBRS_ side and no other style bit. The layout checks compare it with ==, so
    // WS_VISIBLE is added at the CreateBar call and not here.
    DWORD dock;
};

// The frame's bars: class, template, window id and docking.
std::vector<BarCase> FrameBars()
{
    // The lambdas return a new object that the caller must own and delete. CViewControlDlg has two
    // rows because the same class is made from two templates, 2065 and 2642. The area and baseline
    // rows share window id 2696, which works only because the test destroys one bar before it
    // makes the next.
    return {
        {"CTopoToolbar1", [] { return new CTopoToolbar1; }, 2029, 2029, CBRS_BOTTOM},
        {"CTopoToolbar2", [] { return new CTopoToolbar2; }, 2147, 2147, CBRS_BOTTOM},
        {"CPointTool", [] { return new CPointTool; }, 2031, 2031, CBRS_BOTTOM},
        {"CLineCmdBar", [] { return new CLineCmdBar; }, 2027, 2027, CBRS_BOTTOM},
        {"CStakeBar", [] { return new CStakeBar; }, 2076, 2076, CBRS_BOTTOM},
        {"CTravIntersect", [] { return new CTravIntersect; }, 2032, 2032, CBRS_BOTTOM},
        {"CTangentCircleToolbar", [] { return new CTangentCircleToolbar; }, 3833, 3833, CBRS_BOTTOM},
        {"CSelectPointToolbar", [] { return new CSelectPointToolbar; }, 2069, 2069, CBRS_BOTTOM},
        {"CSelectLineToolbar", [] { return new CSelectLineToolbar; }, 2905, 2905, CBRS_BOTTOM},
        {"COffsetX", [] { return new COffsetX; }, 2057, 2057, CBRS_BOTTOM},
        {"COffsetToolbar", [] { return new COffsetToolbar; }, 2889, 2889, CBRS_BOTTOM},
        {"C3DCtrlBar", [] { return new C3DCtrlBar; }, 2109, 2109, CBRS_BOTTOM},
        {"CInvertTool", [] { return new CInvertTool; }, 2113, 2113, CBRS_BOTTOM},
        {"CDrawToolbar", [] { return new CDrawToolbar; }, 2902, 2902, CBRS_BOTTOM},
        {"CPatternToolbar", [] { return new CPatternToolbar; }, 2906, 2906, CBRS_BOTTOM},
        {"CInverseToolbar", [] { return new CInverseToolbar; }, 2163, 2163, CBRS_BOTTOM},
        {"CMapToolbar", [] { return new CMapToolbar; }, 2189, 2189, CBRS_BOTTOM},
        {"CParcelTool", [] { return new CParcelTool; }, 2028, 2028, CBRS_BOTTOM},
        {"CMapViewBar", [] { return new CMapViewBar; }, 2578, 2578, CBRS_BOTTOM},
        {"CNDCSectionViewbar", [] { return new CNDCSectionViewbar; }, 2636, 2636, CBRS_TOP},
        {"CAreaToolbar", [] { return new CAreaToolbar; }, 2696, 2696, CBRS_BOTTOM},
        {"CBaselineToolbar", [] { return new CBaselineToolbar; }, 2813, 2696, CBRS_BOTTOM},
        {"CSurfaceToolbar", [] { return new CSurfaceToolbar; }, 2850, 2850, CBRS_BOTTOM},
        {"CResectionToolbar", [] { return new CResectionToolbar; }, 2975, 2975, CBRS_BOTTOM},
        {"CLinePartitionToolbar", [] { return new CLinePartitionToolbar; }, 2979, 2979, CBRS_BOTTOM},
        {"CTemplateSaveToolbar", [] { return new CTemplateSaveToolbar; }, 2983, 2983, CBRS_BOTTOM},
        {"CTemplateOpenToolbar", [] { return new CTemplateOpenToolbar; }, 2986, 2986, CBRS_BOTTOM},
        {"CRoadTool", [] { return new CRoadTool; }, 3451, 3451, CBRS_BOTTOM},
        {"CSTKSelectedAreaToolbar", [] { return new CSTKSelectedAreaToolbar; }, 64800, 64800, CBRS_BOTTOM},
        {"CGroupCodeToolbar", [] { return new CGroupCodeToolbar; }, 3586, 3586, CBRS_BOTTOM},
        {"CT2DialogBar", [] { return new CT2DialogBar; }, 2059, 2059, CBRS_LEFT},
        {"CViewControlDlg", [] { return new CViewControlDlg; }, 2065, 2065, CBRS_TOP},
        {"CViewControlDlg wide", [] { return new CViewControlDlg; }, 2642, 2642, CBRS_TOP},
        {"CObservationToolbar", [] { return new CObservationToolbar; }, 2992, 2992, CBRS_TOP},
        {"CTopoToolbar3", [] { return new CTopoToolbar3; }, 2901, 2901, CBRS_BOTTOM},
    };
}

// Walks the table and, for each row, creates the bar, checks its ids and its registration with the
// frame, lays the frame out and measures where the bar ended up. A failed ASSERT leaves the whole
// test, so the rows after it are not tried; a failed EXPECT lets the loop go on.
TEST_F(BarTest, EveryBarOfTheFrameIsMadeFromItsTemplateWithItsWindowId)
{
    // The vector returned by FrameBars lives until the loop ends, so the reference to the current
    // row stays valid through the pass.
    for (const BarCase& c : FrameBars()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(m_base->Template(c.templateId), nullptr) << "template " << c.templateId << " missing";
        // The smart pointer owns the bar, so it is also deleted when the ASSERT below leaves the
        // test early.
        std::unique_ptr<CKWToolbar> bar(c.make());
        ASSERT_TRUE(bar->CreateBar(m_frame, c.templateId, c.dock | WS_VISIBLE, c.windowId));
        EXPECT_EQ(bar->GetDlgCtrlID(), static_cast<int>(c.windowId));
        EXPECT_EQ(bar->GetBarTemplate(), c.templateId);
        EXPECT_EQ(bar->GetDockingFrame(), m_frame);
        // The frame finds its bars by window id, not by template id. For the baseline row the
        // lookup uses 2696 and must return this very object, not merely some bar with that id.
        EXPECT_EQ(m_frame->GetControlBar(c.windowId), bar.get());
        // A template's bar has real controls (the map view bar and the
        // section view bar have a single one: a button, a small map).
        const vl::res::DialogTemplate* t = m_base->Template(c.templateId);
        EXPECT_GE(t->controls.size(), 1u);
        // Docked where the style says: the bar takes the frame's width at the
        // top and bottom, its template's width at the side.
        m_frame->RecalcLayout();
        CRect frameRc, barRc;
        // The client rectangle is in client coordinates while GetWindowRect gives screen
        // coordinates. The bar's rectangle is converted to the frame's client area before edges
        // are compared; without that the result would depend on where the frame stands on the
        // screen.
        m_frame->GetClientRect(&frameRc);
        bar->GetWindowRect(&barRc);
        m_frame->ScreenToClient(&barRc);
        if (c.dock == CBRS_TOP) {
            EXPECT_EQ(barRc.top, frameRc.top);
            EXPECT_EQ(barRc.Width(), frameRc.Width());
        } else if (c.dock == CBRS_BOTTOM) {
            EXPECT_EQ(barRc.bottom, frameRc.bottom);
            EXPECT_EQ(barRc.Width(), frameRc.Width());
        } else {
            EXPECT_EQ(barRc.left, frameRc.left);
            // A side bar keeps its own width, so only an upper limit is checked. On a frame 480
            // wide the bar must be narrower than 120.
            EXPECT_LT(barRc.Width(), frameRc.Width() / 4);
        }
        // The window goes before the next pass. A bar still docked at the bottom would compete for
        // the edge that the next bar is expected to touch, and the shared id 2696 would be taken
        // twice.
        bar->DestroyWindow();
    }
}

TEST_F(BarTest, TheBaselineBarTakesTheAreaBarsWindowId)
{
    // The baseline bar is template 2813 but window 2696, the area bar's id.
    CBaselineToolbar baseline;
    // Creation goes through the class's own constants, while the checks below use plain numbers,
    // so a changed constant shows up here.
    ASSERT_TRUE(baseline.CreateBar(m_frame, CBaselineToolbar::IDD, CBRS_BOTTOM, CBaselineToolbar::kWindowId));
    EXPECT_EQ(baseline.GetDlgCtrlID(), 2696);
    EXPECT_EQ(baseline.GetBarTemplate(), 2813u);
}

TEST_F(BarTest, AMissingTemplateMakesNoBar)
{
    // One bar object goes through both halves of the test: a failed creation must leave it in a
    // state from which a later CreateBar still succeeds.
    CAreaToolbar bar;
    EXPECT_FALSE(bar.CreateBar(m_frame, 59999, CBRS_BOTTOM, 59999));
    EXPECT_EQ(bar.GetSafeHwnd(), nullptr);
    // Creating a bar twice is refused, the first window stays.
    ASSERT_TRUE(bar.CreateBar(m_frame, CAreaToolbar::IDD, CBRS_BOTTOM, CAreaToolbar::IDD));
    // The handle is remembered before the second attempt, so that the comparison afterwards shows
    // the same window and not just some valid one.
    const HWND first = bar.GetSafeHwnd();
    EXPECT_FALSE(bar.CreateBar(m_frame, CAreaToolbar::IDD, CBRS_BOTTOM, CAreaToolbar::IDD));
    EXPECT_EQ(bar.GetSafeHwnd(), first);
}

TEST_F(BarTest, SurfaceBarDoneEndsThePickingAndStaysWithinTheBar)
{
    // The surface bar: its prompt and, right of it, the Done button (the
    // bar's close command), both inside the frame's width at both shapes.
    for (const auto& [w, h] : {std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}}) {
        SCOPED_TRACE(w);
        // The frame is made anew for each shape. The bar is declared inside the loop after it, so
        // it is destroyed at the end of the pass, before MakeFrame runs again.
        MakeFrame(w, h);
        CSurfaceToolbar bar;
        ASSERT_TRUE(bar.CreateBar(m_frame, CSurfaceToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE, CSurfaceToolbar::IDD));
        bar.Start();
        // The frame is laid out first and the bar second, and the rectangles are read after both.
        // The client width is then expected to be 480 in the first pass and 640 in the second.
        m_frame->RecalcLayout();
        bar.LayoutNow();
        CRect client;
        bar.GetClientRect(&client);
        EXPECT_EQ(client.Width(), w);
        CString prompt;
        bar.GetDlgItemText(CSurfaceToolbar::IDC_LABEL, prompt);
        EXPECT_FALSE(prompt.IsEmpty());
        CWnd* done = bar.GetDlgItem(CKWToolbar::kCloseCommand);
        // This is an ASSERT because the pointer is used for the tap further down.
        ASSERT_NE(done, nullptr);
        const CRect label = ControlRect(&bar, CSurfaceToolbar::IDC_LABEL);
        const CRect doneRc = ControlRect(&bar, CKWToolbar::kCloseCommand);
        EXPECT_GT(doneRc.left, label.left);
        EXPECT_LE(doneRc.right, client.right);
        // An empty rectangle could satisfy the two position checks above, so the width is checked
        // as well.
        EXPECT_GT(doneRc.Width(), 0);
        // Tapping it ends the bar's picking: the bar goes inactive.
        ASSERT_TRUE(bar.IsActive());
        vl::ui::test::Tap(done, POINT{5, 5});
        // Pending events are run before the state is read, so a command that was posted and not
        // sent has also taken effect.
        vl::ui::test::ProcessEvents();
        EXPECT_FALSE(bar.IsActive());
    }
}

// Apart from the section view bar at the end, the bars here never get a window. Their Start, Close
// and setters must therefore work on the object alone.
TEST_F(BarTest, StartAndCloseHandOverWhatTheFrameGives)
{
    // Each bar keeps what its start was given until it closes.
    CgPoint point;
    Object alignment, object;

    COffsetToolbar offset;
    FigInfo lineRecord;
    // The checks compare addresses: the bar hands back the caller's own objects, which the caller
    // has to keep alive while the bar refers to them. The null third argument is accepted and
    // comes back as a null point.
    offset.Start(&lineRecord, &alignment, nullptr);
    EXPECT_EQ(offset.GetFigure(), &lineRecord);
    EXPECT_EQ(offset.GetAlignment(), &alignment);
    EXPECT_EQ(offset.GetPoint(), nullptr);
    offset.Close(1);
    EXPECT_EQ(offset.GetFigure(), nullptr);

    CPatternToolbar pattern;
    // A null name is allowed and reads back as an empty string. The second Start replaces the name
    // without a Close in between.
    pattern.Start(nullptr);
    EXPECT_EQ(pattern.GetPatternName(), CString());
    pattern.Start(L"Grid 5x5");
    EXPECT_EQ(pattern.GetPatternName(), CString(L"Grid 5x5"));

    C3DCtrlBar bar3d;
    // The option is set before Start, and Start must not reset it.
    bar3d.SetOption(1);
    bar3d.Start();
    EXPECT_EQ(bar3d.GetOption(), 1);

    CMapViewBar mapView;
    mapView.Start(m_frame);
    EXPECT_EQ(mapView.GetCallingDialog(), m_frame);

    // The parcel bar takes a parcel; any other object is no parcel.
    CParcelTool parcel;
    ParcelVL lot;
    parcel.Start(&lot);
    EXPECT_EQ(parcel.GetParcel(), &lot);
    // The rejected object also displaces the parcel from the Start before: the result is null, not
    // the earlier lot.
    parcel.Start(&object);
    EXPECT_EQ(parcel.GetParcel(), nullptr);

    CMapToolbar mapSelect;
    mapSelect.Start(&point);
    EXPECT_EQ(mapSelect.GetPoint(), &point);

    CSTKSelectedAreaToolbar area;
    // This bar gets its receiver through a setter and not through Start, yet Close drops it in the
    // same way.
    area.SetCallback(&object);
    EXPECT_EQ(area.GetCallback(), &object);
    area.Close(1);
    EXPECT_EQ(area.GetCallback(), nullptr);

    // Starts that return a result report whether the bar could start: not
    // before its window exists.
    CNDCSectionViewbar section;
    // The refusal is not lasting. The same object returns 0 here and 1 once CreateBar has given it
    // a window.
    EXPECT_EQ(section.Start(), 0);
    ASSERT_TRUE(section.CreateBar(m_frame, CNDCSectionViewbar::IDD, CBRS_TOP, CNDCSectionViewbar::IDD));
    EXPECT_EQ(section.Start(), 1);
}

// Records what a receiver was told.
class ToolbarReceiver : public Object {
public:
    // Keeps the arguments of the latest call only, and counts the calls. The count tells "not told
    // yet" apart from a call whose arguments happen to be zero or null, which the stored values
    // alone could not do.
    int Notify(int code, void* thing, void* extra, int kind) override
    {
        m_Code = code;
        m_Thing = thing;
        m_Extra = extra;
        m_Kind = kind;
        ++m_Calls;
        return 1;
    }
    int m_Code = 0, m_Kind = 0, m_Calls = 0;
    void* m_Thing = nullptr;
    void* m_Extra = nullptr;
};

TEST_F(BarTest, PickBarsTakeMapPicksAndTellWhoAsked)
{
    CgPoint p1, p2;
    p1.setName(L"101");
    p2.setName(L"102");

    // Point chooser: the picked point is the choice; the callback hears it
    // on accept.
    CSelectPointToolbar chooser;
    ASSERT_TRUE(chooser.CreateBar(m_frame, CSelectPointToolbar::IDD, CBRS_BOTTOM, CSelectPointToolbar::IDD));
    ToolbarReceiver callback;
    // The last two arguments are read back just below: 1 is the store-other-points setting and 7
    // the averaging list.
    chooser.Setup(L"Average", L"", &callback, 1, 7);
    EXPECT_EQ(chooser.GetStoreOtherPoints(), 1);
    EXPECT_EQ(chooser.GetAveragingList(), 7);
    // The picked thing arrives as an untyped pointer, so the kind decides how it may be read. The
    // same code and pointer are refused with kind 3, result 0, and taken with kind 2, result 1.
    EXPECT_EQ(chooser.Notify(2382, &p1, nullptr, 3), 0);   // a figure is not a point
    EXPECT_EQ(chooser.GetSelectedPoint(), nullptr);
    EXPECT_EQ(chooser.Notify(2382, &p1, nullptr, 2), 1);
    EXPECT_EQ(chooser.GetSelectedPoint(), &p1);
    EXPECT_EQ(chooser.GetResultText(), CString(L"101"));
    // A pick alone only changes the choice. The receiver is told once, by Accept, with the pick
    // code 2382 and the chosen point.
    EXPECT_EQ(callback.m_Calls, 0);
    chooser.Accept();
    EXPECT_EQ(callback.m_Calls, 1);
    EXPECT_EQ(callback.m_Code, 2382);
    EXPECT_EQ(callback.m_Thing, &p1);
    // Without a callback the choice is still kept.
    chooser.Setup(L"", L"", nullptr, 0, 0);
    // Setup starts a new choice: the "101" left from the accepted pick must be gone before "102"
    // is picked.
    EXPECT_EQ(chooser.GetResultText(), CString());
    chooser.Notify(2382, &p2, nullptr, 2);
    EXPECT_EQ(chooser.GetResultText(), CString(L"102"));

    // Point tool: a pick of another point switches the tool to it.
    CPointTool tool;
    ToolbarReceiver source;
    tool.Start(&p1, &source);
    EXPECT_EQ(tool.GetPoint(), &p1);
    EXPECT_EQ(tool.GetSource(), &source);
    tool.Notify(2382, &p2, nullptr, 2);
    EXPECT_EQ(tool.GetPoint(), &p2);
    // The thing is null in this notification, so the tool must go by the kind and keep p2 instead
    // of switching to no point.
    tool.Notify(2382, nullptr, nullptr, 9);   // area complete: nothing to take
    EXPECT_EQ(tool.GetPoint(), &p2);

    // Line chooser: a figure's segment node (pick kind 3) gives the figure.
    CSelectLineToolbar lines;
    FigInfo figure;
    figure.name = L"KERB";
    // Append returns the new node. The pick below passes only this node, and the bar must get from
    // it to the figure that holds it.
    SegmentPnt* first = figure.Append(0.0, 0.0, 0.0, 0, 0, 0);
    figure.Append(10.0, 0.0, 0.0, 0, 0, 0);
    lines.Setup(0);
    EXPECT_EQ(lines.GetKind(), CSelectLineToolbar::KIND_FIGURE);
    lines.Notify(2382, first, nullptr, 3);
    EXPECT_EQ(lines.GetResultFigure(), &figure);
    EXPECT_EQ(lines.GetPickedSegment(), first);
    lines.Setup(0);
    // A repeated Setup forgets the earlier figure, so a new request cannot return a stale result.
    EXPECT_EQ(lines.GetResultFigure(), nullptr);
}

TEST_F(BarTest, ModeBarsRenderAtBothScreenSizes)
{
    for (int landscape = 0; landscape < 2; ++landscape) {
        // Pass 0 is portrait, 480 by 640, and pass 1 landscape, 640 by 480. The bars are declared
        // inside the loop, so they are gone before the next frame is made.
        MakeFrame(landscape ? 640 : 480, landscape ? 480 : 640);
        CStakeBar stake;
        CInverseToolbar inverse;
        ASSERT_TRUE(inverse.CreateBar(m_frame, CInverseToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE, CInverseToolbar::IDD));
        ASSERT_TRUE(stake.CreateBar(m_frame, CStakeBar::IDD, CBRS_BOTTOM | WS_VISIBLE, CStakeBar::IDD));
        CGroupCodeToolbar codes;
        ASSERT_TRUE(
            codes.CreateBar(m_frame, CGroupCodeToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE, CGroupCodeToolbar::IDD));
        codes.Start();
        stake.StakeElevation(12.5);
        // The picture is taken after the bars have their content, and the name differs by shape so
        // that the second pass does not overwrite the first picture.
        Render(landscape ? "bars_mode_640x480.png" : "bars_mode_480x640.png");
        // The expected title is built with the application's own distance formatter, so the check
        // does not depend on a particular unit or number of decimals.
        EXPECT_EQ(TextOf(&stake, CStakeBar::IDC_TITLE), CString(L"Stake ") + m_app.GetUtil()->FormatDistance(12.5, {}));
        CString offsets;
        codes.GetDlgItemText(CGroupCodeToolbar::IDC_OFFSETS, offsets);
        // No offset has been given since Start, so the field shows its placeholder of dashes on a
        // second line.
        EXPECT_EQ(offsets, CString(L"Offset\r\n- - -"));
    }
}

} // namespace
