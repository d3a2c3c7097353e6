// Shared by the tests of the viewers and the file browser: the base resource
// library, an application object, screen sizes, device files and a place
// for screenshots.
#pragma once

#include "Encoding.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "FoundationTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace vl::test {

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        m_library = vl::res::ResourceLibrary::LoadHost(BuildDir() + "/bin/langbase.dll", &error);
        ASSERT_TRUE(m_library) << vl::enc::ToUtf8(error);
        vl::res::SetBase(m_library.get());
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalAnswers();
        vl::ui::test::ClearModalLog();
        SetScreen(480, 640);
    }
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalAnswers();
        vl::ui::SetScreenSize(480, 640);
        vl::res::SetBase(nullptr);
    }

    void SetScreen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }

    // Writes bytes to a device path ("\Data\points.csv").
    static void WriteDeviceFile(const std::string& devicePath, const std::string& bytes)
    {
        std::string host = DeviceRoot();
        for (char c : devicePath)
            host.push_back(c == '\\' ? '/' : c);
        WriteHostFile(host, bytes);
    }
    static void MakeDeviceFolder(const std::string& devicePath)
    {
        std::string host = DeviceRoot();
        for (char c : devicePath)
            host.push_back(c == '\\' ? '/' : c);
        std::filesystem::create_directories(host);
    }

    // Folder for pictures to look at.
    static std::string ShotFolder()
    {
        const std::string folder = BuildDir() + "/shots";
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Lays the window out, paints it afresh and writes it to a PNG file.
    static bool Shoot(CWnd* wnd, const std::string& hostPath)
    {
        vl::ui::test::ScreenPicture(wnd);
        wnd->Invalidate(TRUE);
        wnd->UpdateWindow();
        vl::ui::test::ProcessEvents();
        return vl::ui::RenderToPng(wnd, hostPath);
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_library;
    CFoundationTestApp m_app;
};

} // namespace vl::test
