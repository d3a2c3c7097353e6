// The GStreamer camera driver against the real pipeline with GStreamer's
// test source standing in for a camera: the test device listed only when
// asked for, the graph built once and released on closing, a still that
// jpeginfo and djpeg read at the size asked, and sources that cannot be
// played refused with the camera left closed.
#include "Camera.h"
#include "JpegCheck.h"
#include "LumenoCamera.h"
#include "TestSupport.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class LumenoCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vl::file::CreateDirectories(L"\\VL Projects\\Photos");
        std::filesystem::remove(vl::test::HostPath(kStill));
        UseTestSource("videotestsrc is-live=true");
    }
    void TearDown() override { unsetenv(LumenoCamera::kTestSourceVariable); }
    static void UseTestSource(const char* description)
    {
        if (description)
            setenv(LumenoCamera::kTestSourceVariable, description, 1);
        else
            unsetenv(LumenoCamera::kTestSourceVariable);
    }
    static bool Listed(const ICameraDriver& driver, const CString& name)
    {
        std::vector<CString> names;
        driver.GetDeviceNames(names);
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    static constexpr const wchar_t* kStill = L"\\VL Projects\\Photos\\P1.jpg";
};

TEST_F(LumenoCameraTest, TheTestSourceIsADeviceOnlyWhenAskedFor)
{
    LumenoCamera driver;
    EXPECT_EQ(driver.GetDriverName(), CString(L"Lumeno"));
    driver.ListDevices();
    driver.ListDevices();   // listing again keeps one of each
    EXPECT_TRUE(Listed(driver, LumenoCamera::kTestDeviceName));
    std::vector<CString> names;
    driver.GetDeviceNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), CString(LumenoCamera::kTestDeviceName)), 1);
    ASSERT_EQ(driver.SelectDevice(LumenoCamera::kTestDeviceName), 1);

    UseTestSource(nullptr);
    driver.ListDevices();
    EXPECT_FALSE(Listed(driver, LumenoCamera::kTestDeviceName));
    EXPECT_EQ(driver.GetDeviceName(), CString(LumenoCamera::kTestDeviceName)) << "the choice survives a listing";
    EXPECT_FALSE(driver.Open()) << "a device no longer listed is not opened";
    EXPECT_FALSE(driver.IsOpened());
}

TEST_F(LumenoCameraTest, AStillFromTheTestSourceIsA640x480JpegThatDecodes)
{
    auto owned = std::make_unique<LumenoCamera>();
    LumenoCamera* driver = owned.get();
    CCamera camera(std::move(owned));
    EXPECT_TRUE(driver->Close()) << "closing a camera never opened";
    camera.ListDevices();
    ASSERT_EQ(camera.SelectDevice(LumenoCamera::kTestDeviceName), 1);
    ASSERT_EQ(camera.Open(), 1);
    EXPECT_TRUE(driver->IsOpened());
    EXPECT_TRUE(driver->IsRunning());
    // The test source lists no 2592 x 1944 still: the still is the capture size.
    EXPECT_EQ(driver->StillWidth(), 640);
    EXPECT_EQ(driver->StillHeight(), 480);
    EXPECT_EQ(camera.Open(), 1) << "opening an opened camera";

    ASSERT_EQ(camera.SaveStill(kStill), 1);
    const std::string host = vl::test::HostPath(kStill);
    EXPECT_TRUE(IsSoundJpeg(host, 640, 480));
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(host).parent_path()))
        files += entry.path().extension() != ".py" ? 1 : 0;
    EXPECT_EQ(files, 1);

    // Stopped, the graph stays with its newest frame; closed, it is gone.
    camera.Stop();
    EXPECT_FALSE(driver->IsRunning());
    EXPECT_TRUE(driver->IsOpened());
    CameraFrame frame;
    EXPECT_TRUE(driver->GetFrame(frame));
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    EXPECT_TRUE(frame.IsValid());
    EXPECT_GT(driver->FramesProduced(), 0u);
    camera.Close();
    EXPECT_FALSE(driver->IsOpened());
    EXPECT_FALSE(driver->GetFrame(frame));
    EXPECT_EQ(driver->StillWidth(), 0);
}

// The still is 2592 x 1944 when the source lists that size, else the
// capture size; the preview is 640 x 480 either way.
TEST_F(LumenoCameraTest, TheStillSizeIsTheLargeOneWhenTheSourceListsIt)
{
    const struct {
        const char* source;
        int width, height;
    } cases[] = {
        {"videotestsrc is-live=true ! capsfilter caps=video/x-raw,width=2592,height=1944", 2592, 1944},
        {"videotestsrc is-live=true ! capsfilter caps=video/x-raw,width=1280,height=720", 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        UseTestSource(c.source);
        std::filesystem::remove(vl::test::HostPath(kStill));
        auto owned = std::make_unique<LumenoCamera>();
        LumenoCamera* driver = owned.get();
        CCamera camera(std::move(owned));
        camera.ListDevices();
        ASSERT_EQ(camera.SelectDevice(LumenoCamera::kTestDeviceName), 1);
        ASSERT_EQ(camera.Open(), 1);
        EXPECT_EQ(driver->StillWidth(), c.width);
        EXPECT_EQ(driver->StillHeight(), c.height);
        ASSERT_EQ(camera.SaveStill(kStill), 1);
        EXPECT_TRUE(IsSoundJpeg(vl::test::HostPath(kStill), c.width, c.height));
        camera.Close();
    }
}

// A description that is no playable source leaves the camera closed, and
// a still then writes nothing.
TEST_F(LumenoCameraTest, SourcesThatCannotPlayAreRefused)
{
    for (const char* description : {"fakesink", "videotestsrc ! nosuchelement", "videotestsrc no-such-property=1"}) {
        SCOPED_TRACE(description);
        UseTestSource(description);
        auto owned = std::make_unique<LumenoCamera>();
        LumenoCamera* driver = owned.get();
        CCamera camera(std::move(owned));
        camera.ListDevices();
        ASSERT_EQ(camera.SelectDevice(LumenoCamera::kTestDeviceName), 1);
        EXPECT_EQ(camera.Open(), 0);
        EXPECT_FALSE(driver->IsOpened());
        EXPECT_FALSE(driver->IsRunning());
        EXPECT_EQ(camera.SaveStill(kStill), 0);
        EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(kStill)));
    }
}

// Closing and opening again builds a fresh graph that delivers frames.
TEST_F(LumenoCameraTest, ReopenedAfterClosing)
{
    LumenoCamera driver;
    driver.ListDevices();
    ASSERT_EQ(driver.SelectDevice(LumenoCamera::kTestDeviceName), 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(driver.Open());
        CameraFrame frame;
        EXPECT_TRUE(driver.GetFrame(frame));
        EXPECT_EQ(frame.width, 640);
        EXPECT_TRUE(driver.Close());
        EXPECT_FALSE(driver.IsOpened());
    }
}

} // namespace
