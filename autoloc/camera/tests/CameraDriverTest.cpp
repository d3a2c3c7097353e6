// The camera driver's device list, the preview fitting, the property bag a
// capture source is told its device through, and the camera holder's
// stills: a frame written as a JPEG of quality 80 that python3-pil reads
// with its own quality-80 tables, a failed still that leaves no file.
#include "Camera.h"
#include "FakeCameraDriver.h"
#include "PropertyBag.h"
#include "TestSupport.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using camera_bag::InterfaceId;
using camera_bag::Variant;

TEST(CameraPreviewFit, TheRuleForEachWindowShape)
{
    const struct {
        int w, h;
        PreviewPlacement want;
    } cases[] = {
        {480, 640, {0, 140, 480, 360}},
        {640, 480, {0, 0, 640, 480}},
        {240, 320, {0, -200, 240, 720}},   // taller than the window, by the same rule
        {800, 480, {144, 0, 512, 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        PreviewPlacement p;
        ASSERT_TRUE(FitPreview(0, 0, c.w, c.h, p));
        EXPECT_EQ(p.width, c.want.width);
        EXPECT_EQ(p.height, c.want.height);
        EXPECT_EQ(p.left, c.want.left);
        EXPECT_EQ(p.top, c.want.top);
    }
    PreviewPlacement offset;
    ASSERT_TRUE(FitPreview(10, 20, 640, 480, offset));
    EXPECT_EQ(offset.left, 10);
    EXPECT_EQ(offset.top, 20);
    // An empty window is skipped rather than divided by.
    PreviewPlacement none;
    EXPECT_FALSE(FitPreview(0, 0, 0, 480, none));
    EXPECT_FALSE(FitPreview(0, 0, 640, 0, none));
}

TEST(CameraDriver, DevicesByUniqueNameAndTheChoiceKept)
{
    FakeCameraDriver driver;
    EXPECT_EQ(driver.GetDeviceCount(), 0);
    EXPECT_FALSE(driver.Open()) << "no device: no camera";
    driver.Devices = {L"USB Camera", L"Built-in Camera", L"USB Camera", L"USB Camera"};
    driver.ListDevices();
    driver.ListDevices();   // listing again does not duplicate
    std::vector<CString> names;
    driver.GetDeviceNames(names);
    const std::vector<CString> want = {L"Built-in Camera", L"USB Camera", L"USB Camera (2)", L"USB Camera (3)"};
    EXPECT_EQ(names, want);
    EXPECT_EQ(driver.AddDevice(L"Built-in Camera"), 0);
    EXPECT_EQ(driver.AddDevice(L"Second"), 1);

    EXPECT_EQ(driver.SelectDevice(L"USB Camera (2)"), 1);
    EXPECT_EQ(driver.SelectDevice(L"usb camera"), 0) << "names are compared exactly";
    EXPECT_EQ(driver.GetDeviceName(), CString(L"USB Camera (2)"));
    driver.ListDevices();
    EXPECT_EQ(driver.GetDeviceName(), CString(L"USB Camera (2)")) << "the choice survives a listing";

    // Closing a camera never opened answers true; opening an opened one
    // does not build it again.
    EXPECT_TRUE(driver.Close());
    EXPECT_TRUE(driver.Open());
    EXPECT_TRUE(driver.Open());
    EXPECT_EQ(driver.Builds, 1);
    EXPECT_TRUE(driver.IsRunning());
    EXPECT_TRUE(driver.Close());
    EXPECT_FALSE(driver.IsOpened());
}

TEST(CameraPropertyBag, ReadsTheNewestAndAnswersOnlyItsInterface)
{
    auto* bag = new CPropertyBag;
    Variant device;
    device.type = Variant::String;
    device.stringValue = L"USB Camera";
    ASSERT_EQ(bag->Write(L"VCapName", &device), camera_bag::kOk);
    Variant newer = device;
    newer.stringValue = L"Test Camera";
    ASSERT_EQ(bag->Write(L"VCapName", &newer), camera_bag::kOk);

    Variant read;
    EXPECT_EQ(bag->Read(L"VCapName", &read, nullptr), camera_bag::kOk);
    EXPECT_EQ(read.type, Variant::String);
    EXPECT_EQ(read.stringValue, L"Test Camera") << "the newer entry shadows the older";

    Variant untouched;
    untouched.type = Variant::Int32;
    untouched.intValue = 7;
    EXPECT_EQ(bag->Read(L"vcapname", &untouched, nullptr), camera_bag::kOk);
    EXPECT_EQ(untouched.type, Variant::Int32);
    EXPECT_EQ(untouched.intValue, 7);

    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(bag->QueryInterface(InterfaceId::Unknown, &out), camera_bag::kNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(bag->QueryInterface(InterfaceId::PersistPropertyBag, &out), camera_bag::kNoInterface);
    EXPECT_EQ(bag->QueryInterface(InterfaceId::PropertyBag, nullptr), camera_bag::kPointer);
    ASSERT_EQ(bag->QueryInterface(InterfaceId::PropertyBag, &out), camera_bag::kOk);
    EXPECT_EQ(out, bag);
    EXPECT_EQ(bag->AddRef(), 3);
    EXPECT_EQ(bag->Release(), 2);
    EXPECT_EQ(bag->Release(), 1);
    EXPECT_EQ(bag->Release(), 0);   // freed (the sanitizers see a leak or a double free)
}

class CameraStillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vl::file::CreateDirectories(L"\\VL Projects\\Photos");
        std::filesystem::remove(vl::test::HostPath(kStill));
    }
    static CameraFrame Gradient(int w, int h)
    {
        CameraFrame f;
        f.width = w;
        f.height = h;
        f.pixels.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f.pixels[static_cast<std::size_t>(y) * w + x] =
                    static_cast<std::uint32_t>((x * 255 / w) << 16 | (y * 255 / h) << 8 | ((x + y) & 0xFF));
        return f;
    }
    static constexpr const wchar_t* kStill = L"\\VL Projects\\Photos\\P1.jpg";
};

TEST_F(CameraStillTest, AFrameWrittenAsAQuality80Jpeg)
{
    auto owned = std::make_unique<FakeCameraDriver>();
    FakeCameraDriver* driver = owned.get();
    driver->Devices = {L"Test Camera"};
    driver->Frame = Gradient(640, 480);
    CCamera camera(std::move(owned));
    camera.ListDevices();
    ASSERT_EQ(camera.SelectDevice(L"Test Camera"), 1);
    ASSERT_EQ(camera.Open(), 1);
    ASSERT_EQ(camera.SaveStill(kStill), 1);
    EXPECT_EQ(driver->DriverStills, 0);

    // Debian's python3-pil reads it as a 640 x 480 JPEG whose quantisation tables are
    // the ones it writes itself at quality 80.
    const std::string host = vl::test::HostPath(kStill);
    const std::string script =
        "import io,sys\nfrom PIL import Image\n"
        "a=Image.open(sys.argv[1]); a.load()\n"
        "b=io.BytesIO(); a.convert('RGB').save(b,'JPEG',quality=80); b.seek(0)\n"
        "q=Image.open(b).quantization\n"
        "print(a.format, a.size[0], a.size[1], 'same' if a.quantization==q else 'differ')\n";
    const std::string scriptPath = vl::test::HostPath(L"\\VL Projects\\Photos\\check.py");
    vl::test::WriteHostFile(scriptPath, script);
    bool ok = false;
    const std::string out = vl::test::RunCommand("/usr/bin/python3 '" + scriptPath + "' '" + host + "' 2>&1", ok);
    EXPECT_TRUE(ok) << out;
    EXPECT_EQ(out, "JPEG 640 480 same\n");
}

TEST_F(CameraStillTest, AFailedStillLeavesNoFileAndNoDriverAnswersNothing)
{
    auto owned = std::make_unique<FakeCameraDriver>();
    FakeCameraDriver* driver = owned.get();
    CameraFrame broken;
    broken.width = 640;
    broken.height = 480;   // no pixels
    driver->Frame = broken;
    CCamera camera(std::move(owned));
    EXPECT_EQ(camera.SaveStill(kStill), 0);
    EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(kStill)));
    // No frame at all: the driver is asked to write the still itself.
    driver->Frame.reset();
    EXPECT_EQ(camera.SaveStill(kStill), 0);
    EXPECT_EQ(driver->DriverStills, 1);

    CCamera none;
    CStringArray names;
    none.ListDevices();
    none.GetDeviceNames(names);
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_EQ(none.GetDeviceCount(), 0);
    EXPECT_EQ(none.Open(), 0);
    EXPECT_EQ(none.SelectDevice(L"Test Camera"), 0);
    EXPECT_EQ(none.SaveStill(kStill), 0);
}

} // namespace
