// The scene's call interface: segments by name, path and key, attributes by
// option strings, searches, key queries, geometry and errors.
#include "RenderHull.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderHull, SegmentsOpenByNamePathAndKeyAndNest)
{
    // One call makes both missing levels, scene and lxdoc9, and returns the key of the last one.
    const HC_KEY doc = rh::OpenSegment("/scene/lxdoc9");
    ASSERT_NE(doc, HC_NO_KEY);
    const HC_KEY points = rh::OpenSegment("CgPoints Collection");
    // Depth counts open calls, not path levels: "/scene/lxdoc9" is one open and its child the
    // second, so two closes bring it back to 0.
    EXPECT_EQ(rh::OpenDepth(), 2);
    EXPECT_EQ(rh::ShowSegmentPath(points), "/scene/lxdoc9/CgPoints Collection");
    rh::CloseSegment();
    rh::CloseSegment();
    EXPECT_EQ(rh::OpenDepth(), 0);
    // Opening again finds the same segment; by key too.
    EXPECT_EQ(rh::CreateSegment("/scene/lxdoc9/CgPoints Collection"), points);
    ASSERT_TRUE(rh::OpenSegmentByKey(points));
    EXPECT_EQ(rh::OpenedKey(), points);
    // An open segment cannot be deleted.
    EXPECT_FALSE(rh::DeleteByKey(points));
    // This close has to come before the delete of lxdoc9 below, because deleting an open segment
    // is refused.
    rh::CloseSegment();
    EXPECT_EQ(rh::ShowOwnerByKey(points), doc);
    // A failed open puts nothing on the stack, so no close follows it.
    EXPECT_FALSE(rh::OpenSegmentByKey(987654321));
    EXPECT_TRUE(rh::DeleteSegment("/scene/lxdoc9"));
    EXPECT_EQ(rh::ShowKeyType(points), "invalid");
    EXPECT_EQ(rh::FindSegment("/scene/lxdoc9"), nullptr);
}

// Children are found by name through an index: the first of several with one
// name wins, and deleting or moving it hands the name to the next.
TEST(RenderHull, ChildrenOfOneNameFindTheFirst)
{
    // Built directly with no parent, so the child order is tested apart from the library's own
    // root and its stack of open segments.
    HSegment parent("parent", nullptr);
    HSegment* a = parent.Open("a");
    EXPECT_EQ(parent.Open("a"), a);
    // AddChild makes a second "a" although the name is taken, where Open has just returned the
    // existing one.
    HSegment* a2 = parent.AddChild("a");
    HSegment* b = parent.AddChild("b");
    EXPECT_EQ(parent.Find("a"), a);
    // The front is the end of the child order: a, a2, b becomes a2, b, a, so the name now finds
    // a2.
    parent.BringToFront(a);
    EXPECT_EQ(parent.Find("a"), a2);
    // DeleteChild removes exactly the segment it is given, while Delete below goes by name. With
    // a2 gone the order is b, a, and the name falls back to a.
    EXPECT_TRUE(parent.DeleteChild(a2));
    EXPECT_EQ(parent.Find("a"), a);
    EXPECT_TRUE(parent.Delete("a"));
    EXPECT_EQ(parent.Find("a"), nullptr);
    EXPECT_EQ(parent.Find("b"), b);
    EXPECT_NE(parent.Open("a"), nullptr);
    parent.FlushSegments();
    EXPECT_EQ(parent.Find("b"), nullptr);
}

TEST(RenderHull, AttributesFromOptionStrings)
{
    rh::OpenSegment("/attributes");
    rh::SetColorByIndex("edges,lines,faces,markers", 1);
    rh::SetColor("text=blue");
    // The narrower markers=on wins over everything=off, so markers end up selectable and lines do
    // not.
    rh::SetSelectability("everything=off, markers=on");
    // Without a kind the value applies to the segment as a whole and lands in the single visible
    // flag.
    rh::SetVisibility("off");
    rh::SetMarkerSymbol("x");
    // Blanks around the comma and the equals sign are not part of names or values: " name = value"
    // is read back below as "name" with "value".
    rh::SetUserOptions("dftin=on, name = value");
    HSegment* seg = rh::OpenedSegment();
    rh::CloseSegment();
    const HAttributes& a = seg->Attributes();
    EXPECT_EQ(a.lineColour, RGB(255, 0, 0));
    EXPECT_EQ(a.fillColour, RGB(255, 0, 0));
    EXPECT_EQ(a.textColour, RGB(0, 0, 255));
    EXPECT_EQ(a.markersSelectable, true);
    EXPECT_EQ(a.linesSelectable, false);
    EXPECT_EQ(a.visible, false);
    EXPECT_EQ(a.markerSymbol, HMarkerSymbol::Cross);
    EXPECT_EQ(rh::ShowUserOption(seg, "dftin"), "on");
    EXPECT_EQ(rh::ShowUserOption(seg, "name"), "value");

    // A style segment lends its attributes.
    rh::OpenSegment("?style library/red");
    rh::SetColorByIndex("lines", 1);
    rh::CloseSegment();
    rh::OpenSegment("/styled");
    rh::StyleSegment("?style library/red");
    HSegment* styled = rh::OpenedSegment();
    rh::CloseSegment();
    // The colour is found in the styled segment's own attributes, not only in the style segment.
    EXPECT_EQ(styled->Attributes().lineColour, RGB(255, 0, 0));
    // The palette's fixed entries.
    EXPECT_EQ(rh::PaletteColour(3), RGB(0, 255, 0));
    EXPECT_EQ(rh::PaletteColour(7), RGB(255, 255, 255));
    // Two indices may share a colour: 10 gives the same red as index 1 above.
    EXPECT_EQ(rh::PaletteColour(10), RGB(255, 0, 0));
}

TEST(RenderHull, SearchesCopiesAndKeys)
{
    rh::OpenSegment("/search");
    const HC_KEY marker = rh::InsertMarker(1, 2, 3);
    const HC_KEY line = rh::InsertLine(0, 0, 0, 1, 1, 1);
    rh::OpenSegment("child");
    rh::InsertText(0, 0, 0, L"label");
    rh::CloseSegment();
    rh::CloseSegment();

    rh::BeginContentsSearch("/search", "markers,lines");
    std::vector<std::string> types;
    std::string type;
    HC_KEY key = HC_NO_KEY;
    while (rh::FindContents(type, key))
        types.push_back(type);
    rh::EndContentsSearch();
    EXPECT_EQ(types, (std::vector<std::string>{"marker", "line"}));

    rh::BeginContentsSearch("/search", "everything");
    int count = 0;
    while (rh::FindContents(type, key))
        ++count;
    rh::EndContentsSearch();
    // The marker, the line and the child segment make 3. The label inside the child is not
    // counted, as a contents search stays on one level.
    EXPECT_EQ(count, 3);

    // Renumbering: the program's own key reaches the same item.
    EXPECT_EQ(rh::RenumberKey(marker, 5000000001), 5000000001);
    EXPECT_EQ(rh::ShowKeyType(5000000001), "marker");
    EXPECT_EQ(rh::RenumberKey(line, 5000000001), HC_NO_KEY);   // in use

    const HC_KEY copy = rh::CopySegment("/search", "/search copy");
    ASSERT_NE(copy, HC_NO_KEY);
    rh::BeginContentsSearch("/search copy/child", "text");
    EXPECT_EQ(rh::FindContents(type, key), 1);
    EXPECT_NE(key, HC_NO_KEY);
    rh::EndContentsSearch();

    // A segment search has no path argument and works in the open segment, so "/search" must be
    // open again here.
    rh::OpenSegment("/search");
    rh::BeginSegmentSearch("ch*");
    std::string path;
    EXPECT_EQ(rh::FindSegment(path), 1);
    EXPECT_EQ(path, "/search/child");
    EXPECT_EQ(rh::FindSegment(path), 0);
    rh::EndSegmentSearch();
    // Only the items go: the line's key turns invalid while the child segment stays.
    rh::FlushContents(".", "geometry");
    rh::CloseSegment();
    EXPECT_EQ(rh::ShowKeyType(line), "invalid");
    EXPECT_NE(rh::FindSegment("/search/child"), nullptr);
}

TEST(RenderHull, GeometryShellsAndImages)
{
    rh::OpenSegment("/geometry");
    const HPoint a{0, 0, 0}, b{1, 1, 0}, c{2, 0, 0};
    // The three points lie on the circle of radius 1 around (1, 0), so the arc is its upper half.
    EXPECT_EQ(rh::ShowKeyType(rh::InsertCircularArc(a, b, c)), "circular arc");
    EXPECT_EQ(rh::ShowKeyType(rh::InsertCircle(a, b, c)), "circle");
    const float quad[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    EXPECT_EQ(rh::ShowKeyType(rh::InsertPolygon(4, quad)), "polygon");
    const unsigned char pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    const HC_KEY image = rh::InsertImage(5, 5, 0, "rgb", 2, 2, pixels);
    EXPECT_EQ(HFindItemByKey(image)->extra->pixels.size(), 12u);
    EXPECT_EQ(rh::InsertImage(5, 5, 0, "cmyk", 2, 2, pixels), HC_NO_KEY);

    const HPoint pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Two groups of a count and its indices, 8 numbers in all: triangle 0-1-2 is face 0, triangle
    // 0-2-3 is face 1, and they share the edge 0-2.
    const int faces[] = {3, 0, 1, 2, 3, 0, 2, 3};
    const HC_KEY shell = rh::InsertShell(4, pts, 8, faces);
    ASSERT_NE(shell, HC_NO_KEY);
    const int bad[] = {3, 0, 1, 9};
    EXPECT_EQ(rh::InsertShell(4, pts, 4, bad), HC_NO_KEY);   // vertex 9 does not exist
    // The group announces three vertices but only two indices follow.
    const int shortList[] = {3, 0, 1};
    EXPECT_EQ(rh::InsertShell(4, pts, 3, shortList), HC_NO_KEY);
    ASSERT_TRUE(rh::OpenGeometry(shell));
    ASSERT_TRUE(rh::OpenFace(1));
    rh::SetVisibility("off");
    rh::CloseFace();
    // The edge is opened as (2, 0) but stored under {0, 2}, smaller index first, so the order of
    // the two vertices does not matter.
    ASSERT_TRUE(rh::OpenEdge(2, 0));
    rh::SetColor("edges=black");
    rh::CloseEdge();
    rh::CloseGeometry();
    const HGeometry* g = HFindItemByKey(shell);
    // Face and edge attributes are kept as text, the attribute's name put before the option
    // string: "visibility=" and "off", or "colour=" and "edges=black".
    EXPECT_EQ(g->extra->faceOptions.at(1), "visibility=off");
    EXPECT_EQ(g->extra->edgeOptions.at({0, 2}), "colour=edges=black");
    rh::CloseSegment();
}

TEST(RenderHull, ErrorsAreReportedWithTheirLines)
{
    // The log is shared by the whole run, so it is emptied first for the count of 1 to hold.
    rh::ClearErrors();
    int told = 0;
    rh::SetErrorHandler([&](const rh::Error&) { ++told; });
    rh::ReportError(2, 6, 3, {"Memory allocation failed.", "Requested memory size: 24 bytes."}, "store");
    // The handler refers to the local counter and must be removed before that goes out of scope.
    rh::SetErrorHandler(nullptr);
    ASSERT_EQ(rh::Errors().size(), 1u);
    EXPECT_EQ(rh::Errors()[0].specific, 6);
    EXPECT_EQ(rh::Errors()[0].lines[1], "Requested memory size: 24 bytes.");
    EXPECT_EQ(told, 1);
}

TEST(RenderHull, CoordinatesThroughTheViewThatShowsTheSegment)
{
    HSegment view("view");
    HSegment* inside = view.Open("scene");
    rh::CoordinateConverter conv;
    conv.windowToWorld = [](const HPoint& p) { return HPoint{p.x * 100, p.y * 100, 0}; };
    conv.worldToWindow = [](const HPoint& p) { return HPoint{p.x / 100, p.y / 100, 0}; };
    // These formulas describe a view of 480 by 640 pixels: window x and y run from -1 to 1, and y
    // is flipped because pixel rows count downwards.
    conv.pixelToWindow = [](const HPoint& p) { return HPoint{p.x / 240 - 1, 1 - p.y / 320, 0}; };
    conv.windowToPixel = [](const HPoint& p) { return HPoint{(p.x + 1) * 240, (1 - p.y) * 320, 0}; };
    rh::RegisterView(&view, &conv);
    HPoint out;
    ASSERT_TRUE(rh::ComputeCoordinates(inside->Key(), "local window", HPoint{0.5, 0.5, 0}, "world", out));
    EXPECT_DOUBLE_EQ(out.x, 50.0);
    // World to pixels goes through window coordinates: (-100, 100) becomes (-1, 1), then ((-1 + 1)
    // * 240, (1 - 1) * 320) = (0, 0), the top left corner.
    ASSERT_TRUE(rh::ComputeCoordinates(inside->Key(), "world", HPoint{-100, 100, 0}, "local pixels", out));
    EXPECT_DOUBLE_EQ(out.x, 0.0);
    EXPECT_DOUBLE_EQ(out.y, 0.0);
    EXPECT_FALSE(rh::ComputeCoordinates(inside->Key(), "world", HPoint{}, "furlongs", out));
    // The registration is tied to a segment that lives only in this test, so it is removed before
    // the segment is destroyed.
    rh::RegisterView(&view, nullptr);
    EXPECT_FALSE(rh::ComputeCoordinates(inside->Key(), "world", HPoint{}, "local window", out));
}

} // namespace
