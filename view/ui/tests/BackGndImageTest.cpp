// Background images: world files read and placed (corners compared with
// gdalinfo's), the picture decoded into rows of RGB, one texture per image,
// the notices of what cannot be placed, saved images reloaded, and an image
// drawn on the map.
#include "BackGndMgrDlg.h"
#include "BackGndImageDlg.h"

#include "DXFCollectionVL.h"
#include "Frame.h"
#include "SysMetrics.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "../../../model/tests/ModelMapTestApp.h"
#include "WorldFile.h"
#include "ximage.h"
#include "Dc.h"
#include "../../../foundation/tests/KWDialogTestSupport.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

// ---- World files ----------------------------------------------------------------------------

TEST(WorldFileRead, SixFiniteNumbersWithAPixelOfArea)
{
    // A world file's text and the code ParseWorldFile must return for it: 0 when accepted, 15013
    // for each refusal here.
    struct Case {
        const char* text;
        int result;
    };
    // Numbers may be split by spaces or line ends. The parallel case has the column step (1, 2)
    // and the row step (0.5, 1), so 1 * 1 - 0.5 * 2 = 0 and a pixel covers no area.
    const Case cases[] = {
        {"0.5\n0\n0\n-0.5\n1000.25\n2000.75\n", 0},
        {"\xEF\xBB\xBF  +0.5 0 0 -0.5\r\n1000.25\r\n2000.75", 0},   // mark, signs, CR LF
        {"0.5\n0\n0\n-0.5\n1000.25\n", 15013},                       // five numbers
        {"0.5\n0\n0\n-0.5\n1000.25\nnorth\n", 15013},
        {"nan\n0\n0\n-0.5\n1000.25\n2000.75\n", 15013},
        {"0.5\n0\n0\n-inf\n1000.25\n2000.75\n", 15013},
        {"1e999\n0\n0\n-0.5\n1000.25\n2000.75\n", 15013},            // overflows to infinity
        {"0\n0\n0\n-0.5\n1000.25\n2000.75\n", 15013},                // zero width
        {"1\n2\n0.5\n1\n0\n0\n", 15013},                             // columns and rows parallel
        {"", 15013},
    };
    for (const Case& c : cases) {
        WorldFile w;
        EXPECT_EQ(ParseWorldFile(c.text, w), c.result) << c.text;
    }
    WorldFile w;
    // Six different values, so that two swapped terms show. The file order is a, d, b, e, c, f,
    // and the north-up examples could not tell d from b because both are 0 there.
    ASSERT_EQ(ParseWorldFile("0.5 0.1 0.2 -0.5 1000.25 2000.75", w), 0);
    EXPECT_EQ(w.a, 0.5);
    EXPECT_EQ(w.d, 0.1);
    EXPECT_EQ(w.b, 0.2);
    EXPECT_EQ(w.e, -0.5);
    EXPECT_EQ(w.c, 1000.25);
    EXPECT_EQ(w.f, 2000.75);
}

TEST(WorldFileRead, NorthUpFourByTwoCoversTheOuterPixelEdges)
{
    // The last two numbers give the centre of the upper left pixel, so the outer edge lies half a
    // pixel further out: 1000.25 - 0.25 = 1000 and 2000.75 + 0.25 = 2001. Four columns and two
    // rows of 0.5 then reach 1002 and 2000.
    const WorldFile w{0.5, 0.0, 0.0, -0.5, 1000.25, 2000.75};
    const ImagePlacement p = PlaceImage(w, 4, 2);
    EXPECT_DOUBLE_EQ(p.corner1X, 1000.0);
    EXPECT_DOUBLE_EQ(p.corner1Y, 2001.0);
    EXPECT_DOUBLE_EQ(p.corner2X, 1002.0);
    EXPECT_DOUBLE_EQ(p.corner2Y, 2000.0);
    // The shell runs counter-clockwise from the lower left corner.
    const double expected[4][2] = {{1000, 2000}, {1002, 2000}, {1002, 2001}, {1000, 2001}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(p.shell[i].x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(p.shell[i].y, expected[i][1]) << i;
    }
    // Rotation terms move each row and column.
    const ImagePlacement r = PlaceImage(WorldFile{1.0, 0.5, 0.25, -1.0, 10.0, 20.0}, 2, 2);
    // Half a column step and half a row step are taken off the pixel centre, giving (9.375,
    // 20.25). Two steps of each then lead to the opposite corner at (11.875, 19.25).
    EXPECT_DOUBLE_EQ(r.corner1X, 10.0 - 0.5 - 0.125);
    EXPECT_DOUBLE_EQ(r.corner1Y, 20.0 - 0.25 + 0.5);
    EXPECT_DOUBLE_EQ(r.corner2X, r.corner1X + 2 * 1.0 + 2 * 0.25);
    EXPECT_DOUBLE_EQ(r.corner2Y, r.corner1Y + 2 * 0.5 - 2 * 1.0);
}

TEST(WorldFileRead, PathBesideThePicture)
{
    // The new extension keeps the first and last letter of the old one and adds a w, so .jpeg
    // gives .jgw. The folder with a dot in its name checks that only the extension is replaced,
    // and .png yields an empty path.
    EXPECT_EQ(WorldFilePath(L"\\Maps\\Site.tif", L".tif"), L"\\Maps\\Site.tfw");
    EXPECT_EQ(WorldFilePath(L"\\Maps\\Site.jpg", L".jpg"), L"\\Maps\\Site.jgw");
    EXPECT_EQ(WorldFilePath(L"\\Maps.v2\\Site.jpeg", L".jpeg"), L"\\Maps.v2\\Site.jgw");
    EXPECT_EQ(WorldFilePath(L"\\Maps\\Site.tiff", L".tiff"), L"\\Maps\\Site.tfw");
    EXPECT_EQ(WorldFilePath(L"\\Maps\\Site.png", L".png"), L"");
}

// ---- Pictures ------------------------------------------------------------------------------

// A picture of w x h pixels coloured by colour(x, y), saved in the format.
void SavePicture(const std::wstring& devicePath, int w, int h, const char* format,
                 const std::function<QRgb(int, int)>& colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colour(x, y));
    const std::string host = vl::test::HostPath(devicePath);
    // Saving an image does not create missing folders, so they are made first.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    // A failed assertion ends only this helper; the calling test runs on and fails later at its
    // own checks.
    ASSERT_TRUE(image.save(QString::fromStdString(host), format, 100)) << host;
}

TEST(Pixelcase, RowsFromTheTopAsRgbAndPixelsFromTheBottom)
{
    // Red encodes the column and green the row, so a pixel's colour tells where it came from. TIFF
    // keeps the values exact.
    SavePicture(L"\\pic.tif", 3, 2, "TIFF", [](int x, int y) { return qRgb(10 * x, 100 + y, 200); });
    CxImage picture;
    ASSERT_TRUE(picture.Load(vl::test::HostPath(L"\\pic.tif")));
    ASSERT_EQ(picture.GetWidth(), 3u);
    ASSERT_EQ(picture.GetHeight(), 2u);
    // Three pixels of three bytes, with no padding at the end of the row.
    unsigned char row[9] = {};
    // Rows count from the top here, so row 1 is the lower one and its green is 100 + 1.
    ASSERT_TRUE(picture.CopyRowRgb(1, row));
    const unsigned char expected[9] = {0, 101, 200, 10, 101, 200, 20, 101, 200};
    EXPECT_TRUE(std::equal(std::begin(row), std::end(row), std::begin(expected)));
    // With two rows, 2 is the first index out of range.
    EXPECT_FALSE(picture.CopyRowRgb(2, row));
    // GetPixelColor counts from the bottom: (0, 0) is in the lower row with green 101, and (2, 1)
    // is in the upper row with red 2 * 10.
    const CxRgb bottomLeft = picture.GetPixelColor(0, 0);
    EXPECT_EQ(bottomLeft.green, 101);
    EXPECT_EQ(picture.GetPixelColor(2, 1).red, 20);

    // Garbage and a picture beyond the allocation limit are refused.
    vl::test::WriteHostFile(vl::test::HostPath(L"\\bad.jpg"), "\xFF\xD8\xFF\xE0 not a picture");
    EXPECT_FALSE(picture.Load(vl::test::HostPath(L"\\bad.jpg")));
    // The object held a good picture before, so this also shows that a failed load does not leave
    // the old one in place.
    EXPECT_FALSE(picture.IsValid());
    SavePicture(L"\\big.tif", 1100, 1000, "TIFF", [](int, int) { return qRgb(1, 2, 3); });
    // At four bytes a pixel the picture needs 1100 * 1000 * 4 = 4,400,000 bytes, a little more
    // than the 4,194,304 of 4 MB.
    CxImage::SetAllocationLimitMb(4);
    EXPECT_FALSE(picture.Load(vl::test::HostPath(L"\\big.tif")));
    // The limit is static and would otherwise stay in force for later tests. The same file then
    // loads, so its size alone caused the refusal.
    CxImage::SetAllocationLimitMb(1024);
    EXPECT_TRUE(picture.Load(vl::test::HostPath(L"\\big.tif")));
    // 100000 * 100000 * 4 is about nine times what 32 bits can hold.
    EXPECT_EQ(CxImage::DecodedBytes(100000, 100000), 40000000000ull);   // no 32-bit wrap
}

// ---- Image layers --------------------------------------------------------------------------

class ImageLayers : public ::testing::Test {
protected:
    // The language base must be set before any text is loaded, since the notices are compared by
    // their resource text. The manager gets the drawing and scene it works on, and the project
    // folder against which bare file names are resolved.
    void SetUp() override
    {
        base = vl::test::LoadLangbase();
        ASSERT_TRUE(base);
        vl::res::SetBase(base.get());
        mgr.SetDrawingTarget(&dxf, &scene);
        mgr.SetProjectFolder(L"\\VL Projects\\Job1\\");
    }
    void TearDown() override
    {
        // The layers go while the scene and the texts are still there.
        mgr.ClearLayers();
        // A test that stopped halfway may have left segments open, which the next test would
        // inherit.
        while (rh::OpenDepth() > 0)
            rh::CloseSegment();
        // The global pointer is cleared before the fixture's own base is destroyed, so it never
        // points at a freed library.
        vl::res::SetBase(nullptr);
    }
    // A picture with its world file (the 4 x 2 north-up example by default).
    void Write(const std::wstring& picture, const char* format, const std::string& world, int w = 4, int h = 2,
               QRgb colour = qRgb(200, 40, 40))
    {
        SavePicture(picture, w, h, format, [&](int, int) { return colour; });
        // The extension starts at the last dot, so the picture path must have one.
        const std::wstring ext = picture.substr(picture.rfind(L'.'));
        vl::test::WriteHostFile(vl::test::HostPath(WorldFilePath(picture, ext)), world);
    }
    static CString Text(UINT id) { return CString(CLoadStr(id)); }
    // Can be null as long as no image has been placed, so callers test it before use.
    HSegment* Ortho() { return scene.GetModelSegment()->Find("orthophoto"); }

    static constexpr const char* kNorthUp = "0.5\n0\n0\n-0.5\n1000.25\n2000.75\n";
    std::unique_ptr<vl::res::ResourceLibrary> base;
    // Declared before scene, which is a reference into this object and is bound while the fixture
    // is constructed.
    CModelMapTestApp app;
    NDCModel& scene = *app.GetNDCModel();
    DXFCollectionVL dxf;
    // Declared last and so destroyed first, while the drawing and scene it was given still exist.
    CBackGndMgrDlg mgr;
};

TEST_F(ImageLayers, FourByTwoNorthUpMatchesGdalinfo)
{
    const std::wstring path = L"\\VL Projects\\Job1\\Site.jpg";
    Write(path, "JPG", kNorthUp);
    ASSERT_EQ(mgr.AddImage(path.c_str(), L".jpg"), 1);
    RecTree* node = mgr.FindNode(kNodeImage, L"Site.jpg");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->width, 4);
    EXPECT_EQ(node->height, 2);
    // A new image starts shown with the value 100, and the two together form the saved settings
    // "1,100".
    EXPECT_EQ(node->checked, 1);
    EXPECT_EQ(node->imageValue, 100);
    EXPECT_EQ(mgr.GetLayerSettings(1), CString(L"1,100"));
    // The same corners as in the PlaceImage test, now reached through files on disk.
    EXPECT_DOUBLE_EQ(node->corner1.x, 1000.0);
    EXPECT_DOUBLE_EQ(node->corner1.y, 2001.0);
    EXPECT_DOUBLE_EQ(node->corner2.x, 1002.0);
    EXPECT_DOUBLE_EQ(node->corner2.y, 2000.0);
    // The first image in an empty map sets the origin to its lower-left corner.
    ASSERT_TRUE(scene.HasOrigin());
    EXPECT_DOUBLE_EQ(scene.GetOrigin().x, 1000.0);
    EXPECT_DOUBLE_EQ(scene.GetOrigin().y, 2000.0);
    // The shell spans the picture exactly, in local coordinates.
    HSegment* shell = Ortho() ? Ortho()->Find(node->shellName) : nullptr;
    ASSERT_NE(shell, nullptr);
    ASSERT_EQ(shell->Geometry().size(), 1u);
    const HGeometry& g = shell->Geometry()[0];
    ASSERT_EQ(g.points.size(), 4u);
    // Local coordinates are world coordinates less the origin: the lower right corner is 1002 -
    // 1000 = 2 east, and the upper left is 2001 - 2000 = 1 north.
    EXPECT_DOUBLE_EQ(g.points[1].x, 2.0);
    EXPECT_DOUBLE_EQ(g.points[3].y, 1.0);
    ASSERT_NE(rh::FindTextureImage(node->textureName), nullptr);
    EXPECT_EQ(rh::FindTextureImage(node->textureName)->extra->imageWidth, 4);
    // Three bytes a pixel and no filler: 24 bytes in all.
    EXPECT_EQ(rh::FindTextureImage(node->textureName)->extra->pixels.size(), 4u * 2u * 3u);

    bool ok = false;
    // The error output is dropped so that it cannot mix with the JSON.
    const std::string json = vl::test::RunCommand("gdalinfo -json '" + vl::test::HostPath(path) + "' 2>/dev/null", ok);
    // By now all checks against fixed numbers have run; skipping leaves out only the comparison
    // with GDAL.
    if (!ok)
        GTEST_SKIP() << "gdalinfo (gdal-bin) is not installed: corners not compared with GDAL";
    // "upperLeft":[1000.0,2001.0] ... "lowerRight":[1002.0,2000.0]
    const auto corner = [&](const std::string& name, double& x, double& y) {
        // The name is searched with its quotes, so only the whole word matches. The numbers are
        // read from the first bracket after it.
        const std::size_t at = json.find("\"" + name + "\"");
        ASSERT_NE(at, std::string::npos) << json;
        const std::size_t open = json.find('[', at);
        ASSERT_EQ(std::sscanf(json.c_str() + open, "[ %lf , %lf", &x, &y), 2) << json.substr(at, 80);
    };
    double x = 0, y = 0;
    corner("upperLeft", x, y);
    EXPECT_DOUBLE_EQ(node->corner1.x, x);
    EXPECT_DOUBLE_EQ(node->corner1.y, y);
    corner("lowerRight", x, y);
    EXPECT_DOUBLE_EQ(node->corner2.x, x);
    EXPECT_DOUBLE_EQ(node->corner2.y, y);
}

TEST_F(ImageLayers, WhatCannotBePlacedIsNotAdded)
{
    struct Case {
        const char* world;     // null: no world file
        bool picture;          // false: the picture is not a picture
        UINT notice;
    };
    // One case for each way to fail: world file absent, too short, not finite or without area, and
    // a picture that cannot be decoded despite a good world file.
    const Case cases[] = {
        {nullptr, true, CBackGndMgrDlg::IDS_NO_WORLD_FILE},
        {"0.5\n0\n0\n-0.5\n1000.25\n", true, CBackGndMgrDlg::IDS_BAD_WORLD_FILE},
        {"0.5\n0\n0\nnan\n1000.25\n2000.75\n", true, CBackGndMgrDlg::IDS_BAD_WORLD_FILE},
        {"0\n0\n0\n0\n1000.25\n2000.75\n", true, CBackGndMgrDlg::IDS_BAD_WORLD_FILE},
        {kNorthUp, false, CBackGndMgrDlg::IDS_BAD_IMAGE},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own file name, so a world file written for one is not found by
        // another. The counter has already moved on when the checks print it, so a message shows
        // the case number plus one.
        const std::wstring path = L"\\Maps\\case" + std::to_wstring(n++) + L".tif";
        if (c.picture)
            SavePicture(path, 4, 2, "TIFF", [](int, int) { return qRgb(1, 2, 3); });
        else
            vl::test::WriteHostFile(vl::test::HostPath(path), "II*\0garbage");
        if (c.world)
            vl::test::WriteHostFile(vl::test::HostPath(WorldFilePath(path, L".tif")), c.world);
        // The answer is queued before the call, because the notice waits for one.
        CPrompt::ScriptAnswer(IDOK);
        // The list of shown prompts grows over the whole loop, so each case counts from its own
        // start and expects exactly one more.
        const std::size_t shown = CPrompt::Shown().size();
        EXPECT_EQ(mgr.AddImage(path.c_str(), L".tif"), 0) << n;
        ASSERT_EQ(CPrompt::Shown().size(), shown + 1) << n;
        EXPECT_EQ(CPrompt::Shown().back().message, Text(c.notice)) << n;
        EXPECT_EQ(mgr.GetImageCount(), 0) << n;
    }
    // A refused image must leave no shell behind; a segment that was never made counts as empty.
    EXPECT_EQ(Ortho() ? Ortho()->Children().size() : 0u, 0u);
}

TEST_F(ImageLayers, TwoSavedImagesReloadWithTheirOwnTexturesAndASecondByHandIsRefused)
{
    Write(L"\\VL Projects\\Job1\\North.tif", "TIFF", kNorthUp, 4, 2, qRgb(200, 40, 40));
    // Ten units south of the first image: it covers 1990 to 1991, the other 2000 to 2001. Red and
    // blue tell the two apart in their texture bytes.
    Write(L"\\Maps\\South.tif", "TIFF", "0.5\n0\n0\n-0.5\n1000.25\n1990.75\n", 4, 2, qRgb(40, 40, 200));
    // A bare name is looked up in the project folder, while a full path is used for the second
    // image. The settings text holds the check and the value, so "0,40" loads an image hidden with
    // the value 40.
    mgr.ReloadFile(L"North.tif", L"North.tif", L".tif", L"1,100");
    mgr.ReloadFile(L"\\Maps\\South.tif", L"South.tif", L".tif", L"0,40");
    ASSERT_EQ(mgr.GetImageCount(), 2);
    RecTree* north = mgr.FindNode(kNodeImage, L"North.tif");
    RecTree* south = mgr.FindNode(kNodeImage, L"South.tif");
    ASSERT_TRUE(north && south);
    EXPECT_EQ(north->checked, 1);
    EXPECT_EQ(south->checked, 0);
    EXPECT_EQ(south->imageValue, 40);
    // Saved after the feature-code group: in the project folder by name.
    EXPECT_EQ(mgr.GetLayerFile(1), CString(L"North.tif"));
    EXPECT_EQ(mgr.GetLayerSettings(1), CString(L"1,100"));
    EXPECT_EQ(mgr.GetLayerSettings(2), CString(L"0,40"));
    // Each keeps its own picture: the second load did not drop the first.
    const HGeometry* first = rh::FindTextureImage(north->textureName);
    const HGeometry* second = rh::FindTextureImage(south->textureName);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Byte 0 is the first pixel's red and byte 2 its blue, so each check reads the channel that is
    // strong in that image only.
    EXPECT_EQ(first->extra->pixels[0], 200);
    EXPECT_EQ(second->extra->pixels[2], 200);
    // Visibility: the hidden image's faces are off and it is not in the extents.
    const HSegment* southShell = Ortho()->Find(south->shellName);
    ASSERT_NE(southShell, nullptr);
    EXPECT_EQ(southShell->Options().at("visibility faces"), "off");
    BackgroundExtents box = mgr.GetExtents();
    ASSERT_EQ(box.valid, 1);
    // Only the first image counts: with the hidden one included the lower limit would be 1990.
    EXPECT_NEAR(box.minY, 2000.0, 1e-9);
    EXPECT_NEAR(box.maxX, 1002.0, 1e-9);
    // The extents follow the check at once; ApplyVisibility is not needed for them.
    south->checked = 1;
    box = mgr.GetExtents();
    EXPECT_NEAR(box.minY, 1990.0, 1e-9);
    EXPECT_NEAR(box.maxY, 2001.0, 1e-9);

    // The user adds one image at a time.
    Write(L"\\Maps\\Third.tif", "TIFF", kNorthUp);
    CPrompt::ScriptAnswer(IDOK);
    EXPECT_EQ(mgr.AddImage(L"\\Maps\\Third.tif", L".tif"), 0);
    // The limit of one concerns AddImage only, as the two images above came in through ReloadFile.
    EXPECT_EQ(CPrompt::Shown().back().message, Text(CBackGndMgrDlg::IDS_ONE_IMAGE));
    EXPECT_EQ(mgr.GetImageCount(), 2);

    // Removing one takes its texture, picture and shell; the other stays.
    mgr.RemoveImageGraphics(north);
    EXPECT_EQ(rh::FindTextureImage(north->textureName), nullptr);
    EXPECT_EQ(rh::FindImageByName(north->imageName), HC_NO_KEY);
    EXPECT_EQ(Ortho()->Find(north->shellName), nullptr);
    EXPECT_NE(rh::FindTextureImage(south->textureName), nullptr);
}

TEST_F(ImageLayers, ASavedImageThatIsGoneKeepsItsEntry)
{
    CPrompt::ScriptAnswer(IDOK);
    mgr.ReloadFile(L"\\Maps\\Gone.jpg", L"Gone.jpg", L".jpg", L"0,40");
    // Picture and world file are both missing, and the notice names the world file.
    EXPECT_EQ(CPrompt::Shown().back().message, Text(CBackGndMgrDlg::IDS_NO_WORLD_FILE));
    // The entry stays with its path and settings although nothing was loaded, so they are still
    // there for the next save.
    ASSERT_EQ(mgr.GetImageCount(), 1);
    EXPECT_EQ(mgr.GetLayerFile(1), CString(L"\\Maps\\Gone.jpg"));
    EXPECT_EQ(mgr.GetLayerSettings(1), CString(L"0,40"));
}

// ---- On the map ------------------------------------------------------------------------------

class MapHost : public CFrameWnd {
public:
    NDCView* map = nullptr;
    // Reports the background as erased, leaving the whole area to the map.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override
    {
        // Made even when there is no map, because it marks the window as painted; otherwise paint
        // messages would keep coming.
        CPaintDC dc(this);
        if (!map)
            return;
        map->SetPaintDC(&dc);
        map->Redraw(1);
        // The paint DC ends with this function, so the view must not keep it.
        map->SetPaintDC(nullptr);
    }
};

TEST_F(ImageLayers, DrawnOnTheMapPixelForPixelAndHiddenByItsCheck)
{
    // Four quadrants of colour, so that a flipped or mirrored picture shows.
    const std::wstring path = L"\\Maps\\Quad.tif";
    SavePicture(path, 64, 32, "TIFF", [](int x, int y) {
        return x < 32 ? (y < 16 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) : (y < 16 ? qRgb(0, 160, 0) : qRgb(250, 250, 0));
    });
    // Pixels of one unit with the upper left centre at (500000.5, 4000031.5): the picture covers
    // 500000 to 500064 east and 4000000 to 4000032 north.
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Maps\\Quad.tfw"), "1\n0\n0\n-1\n500000.5\n4000031.5\n");
    ASSERT_EQ(mgr.AddImage(path.c_str(), L".tif"), 1);
    RecTree* node = mgr.FindNode(kNodeImage, L"Quad.tif");
    ASSERT_NE(node, nullptr);
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    // Portrait and landscape, so that a mix-up of width and height shows in one of them.
    for (const auto& [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        auto* host = new MapHost;
        ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, w, h)));
        NDCView view(&scene, "?project", "msw", host);
        host->map = &view;
        view.Init();
        app.SetNDCView(&view);
        // The previous round ended with the image unchecked.
        node->checked = 1;
        mgr.ApplyVisibility();
        view.FitCamera(2);
        // The events from creating the window are handled first, so that the repaint below draws
        // with the fitted camera.
        vl::ui::test::ProcessEvents();
        host->Invalidate();
        vl::ui::test::ProcessEvents();
        const std::string png = dir + "/map_image_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(vl::ui::RenderToPng(host, png));
        vl::test::KeepRendering(png);
        // The picture's quadrants lie where its world file puts them.
        const auto at = [&](double e, double n) {
            double x = 0, y = 0;
            // The scene works relative to its origin, so world coordinates are converted first.
            // The screen is read anew on each call, so checks after a repaint see the new picture.
            view.WorldToPixel(scene.ToLocal(e, n, 0.0), x, y);
            return vl::ui::test::ScreenPicture(host).At(static_cast<int>(x), static_cast<int>(y));
        };
        // Eight units from the left and top edges, so column 8 and row 8 of the picture. The four
        // points lie well inside their quadrants, where no neighbouring colour blends in.
        EXPECT_EQ(at(500008.0, 4000024.0), RGB(255, 0, 0));   // upper left
        EXPECT_EQ(at(500056.0, 4000024.0), RGB(0, 160, 0));   // upper right
        EXPECT_EQ(at(500008.0, 4000008.0), RGB(0, 0, 255));   // lower left
        EXPECT_EQ(at(500056.0, 4000008.0), RGB(250, 250, 0)); // lower right
        // Unchecked, the picture is not drawn.
        node->checked = 0;
        mgr.ApplyVisibility();
        host->Invalidate();
        vl::ui::test::ProcessEvents();
        EXPECT_NE(at(500008.0, 4000024.0), RGB(255, 0, 0));
        // The view is local to this round, so the application and the host must both let go of it
        // before it is destroyed.
        app.SetNDCView(nullptr);
        host->map = nullptr;
        host->DestroyWindow();
    }
}

} // namespace

// ---- The image dialog ----------------------------------------------------------------------

namespace {

TEST_F(ImageLayers, ImageDialogShowsThePlacementAndKeepsTheValueInRange)
{
    const std::wstring path = L"\\VL Projects\\Job1\\Site.jpg";
    Write(path, "JPG", kNorthUp);
    ASSERT_EQ(mgr.AddImage(path.c_str(), L".jpg"), 1);
    RecTree* node = mgr.FindNode(kNodeImage, L"Site.jpg");
    ASSERT_NE(node, nullptr);
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    using vl::ui::test::ModalScript;
    for (const auto& screen : {std::pair{480, 640}, std::pair{640, 480}}) {
        const int w = screen.first;
        const int h = screen.second;
        // Set before the dialog is made, so that it is laid out for this screen.
        vl::ui::SetScreenSize(w, h);
        // Filled by the script while the dialog runs and checked after it has closed.
        CString size, corner1Y, corner2X, value, stillOpen;
        bool spinRight = false;
        const std::string png = dir + "/image_dialog_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        // The script is queued first because Edit does not return until the dialog closes.
        vl::ui::test::AnswerNextModal(
            ModalScript()
                .Run([&](CWnd* dlg) {
                    vl::ui::test::ProcessEvents();
                    EXPECT_TRUE(vl::ui::RenderToPng(dlg, png));
                    vl::test::KeepRendering(png);
                    dlg->GetDlgItemText(CBackGndImageDlg::IDC_SIZE, size);
                    dlg->GetDlgItemText(CBackGndImageDlg::IDC_CORNER1_Y, corner1Y);
                    dlg->GetDlgItemText(CBackGndImageDlg::IDC_CORNER2_X, corner2X);
                    CRect edit, spin;
                    dlg->GetDlgItem(CBackGndImageDlg::IDC_VALUE)->GetWindowRect(&edit);
                    dlg->GetDlgItem(CBackGndImageDlg::IDC_SPIN)->GetWindowRect(&spin);
                    // The spin may overlap the edit field by one pixel and must end within the
                    // screen.
                    spinRight = spin.left >= edit.right - 1 && spin.right <= w;
                    // A value beyond 100 is refused and the dialog stays.
                    dlg->SetDlgItemText(CBackGndImageDlg::IDC_VALUE, L"150");
                })
                .Press(IDOK)
                .Run([&](CWnd* dlg) {
                    // Records whether the dialog still runs after OK was pressed with 150 in the
                    // field.
                    stillOpen = dlg->ContinueModal() ? L"open" : L"closed";
                    dlg->SetDlgItemText(CBackGndImageDlg::IDC_VALUE, L"40");
                    // The spin's lower half steps the value down by a tap.
                    CWnd* spin = dlg->GetDlgItem(CBackGndImageDlg::IDC_SPIN);
                    CRect r;
                    spin->GetClientRect(&r);
                    // Three quarters of the way down falls in the lower half, so the 40 just
                    // entered becomes 39.
                    vl::ui::test::Tap(spin, POINT{r.Width() / 2, r.Height() * 3 / 4});
                    vl::ui::test::ProcessEvents();
                    dlg->GetDlgItemText(CBackGndImageDlg::IDC_VALUE, value);
                })
                .Press(IDOK));
        CBackGndImageDlg dlg;
        EXPECT_EQ(dlg.Edit(node), IDOK);
        EXPECT_EQ(size, CString(L"4 x 2"));
        // Only the digits are searched for, which leaves the number format open.
        EXPECT_NE(corner1Y.Find(L"2001"), -1) << CStringA(corner1Y).GetString();
        EXPECT_NE(corner2X.Find(L"1002"), -1) << CStringA(corner2X).GetString();
        EXPECT_TRUE(spinRight);
        EXPECT_EQ(stillOpen, CString(L"open"));
        EXPECT_EQ(value, CString(L"39"));
        // The first OK with 150 stored nothing; the second one stores the stepped value.
        EXPECT_EQ(node->imageValue, 39);
        // The next screen size and the Cancel check both start from 100 again.
        node->imageValue = 100;
    }
    // Cancel keeps the value.
    vl::ui::test::AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        dlg->SetDlgItemText(CBackGndImageDlg::IDC_VALUE, L"5");
    }).Press(IDCANCEL));
    CBackGndImageDlg dlg;
    dlg.Edit(node);
    // The 5 typed before Cancel never reaches the node.
    EXPECT_EQ(node->imageValue, 100);
}

} // namespace

namespace {

TEST_F(ImageLayers, ExtentsTakeInThePositionArrow)
{
    NDCView view(&scene, "?project", "msw", nullptr);
    // There is no host window to take a size from, so one is given before Init.
    view.SetWindowSize(400, 400);
    view.Init();
    app.SetNDCView(&view);
    const std::wstring path = L"\\Maps\\Site.tif";
    Write(path, "TIFF", kNorthUp);
    ASSERT_EQ(mgr.AddImage(path.c_str(), L".tif"), 1);
    BackgroundExtents box = mgr.GetExtents();
    ASSERT_EQ(box.valid, 1);
    EXPECT_NEAR(box.maxX, 1002.0, 1e-9);
    // The arrow's first coordinate is the northing, its second the easting.
    view.ShowArrow(0, 2005.0, 1010.0, 0.0, 0.0, 0.0);
    box = mgr.GetExtents();
    EXPECT_NEAR(box.maxY, 2005.0, 1e-9);
    EXPECT_NEAR(box.maxX, 1010.0, 1e-9);
    EXPECT_NEAR(box.minX, 1000.0, 1e-9);
    // Without the arrow the limit falls back to the image's 1002, so the arrow is not kept in the
    // extents.
    view.ClearArrow();
    box = mgr.GetExtents();
    EXPECT_NEAR(box.maxX, 1002.0, 1e-9);
    // The view ends with this test while the application lives on until the fixture is destroyed.
    app.SetNDCView(nullptr);
}

} // namespace
