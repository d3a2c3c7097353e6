// Test support: the program's main frame with its map on a new project
// "Pts1" whose points are stored through the point store, at the handheld's
// portrait or landscape size, with the base resource library loaded.
#pragma once

#include "CgPointsVL.h"
#include "Encoding.h"
#include "LangbaseTestSupport.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "NewProjEngine.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class PointsFrameTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = L"\\VL Projects\\";
        m_app.m_FirstLoadLanguage = 0;
        m_app.GetNDCModel()->Init();
    }
    void TearDown() override
    {
        if (m_frame && IsWindow(m_hwnd))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    // The frame at w x h (landscape when wider than tall) on a new project
    // with the points (name, code) 10 m apart along a diagonal.
    void MakeFrame(int w, int h, const std::vector<std::pair<CString, CString>>& points)
    {
        vl::ui::SetScreenSize(w, h);
        m_app.SetScreenSize(w, h);
        m_doc = new CVeltranoDoc;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = m_doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, w, h), nullptr, nullptr,
                                    0, &ctx));
        m_app.m_pMainWnd = m_frame;
        m_hwnd = m_frame->GetSafeHwnd();
        m_frame->InitialUpdateFrame(m_doc, TRUE);
        // The program's start-up message runs first, as in the program: left
        // pending, the project's raw file replay would pump it under its map
        // update lock, whose end turns map updates off again (an empty map).
        vl::ui::test::ProcessEvents();
        CNewProjEngine engine;
        CString error;
        ASSERT_TRUE(engine.Init(L"\\VL Projects\\", m_app.GetUtil(), m_app.GetJobInfo(), &error))
            << vl::enc::ToUtf8(error.GetString());
        engine.SetProjectName(w > h ? L"PtsL" : L"PtsP");
        ASSERT_TRUE(m_doc->NewProject(&engine));
        ASSERT_NE(m_app.GetPnts(), nullptr);
        for (std::size_t i = 0; i < points.size(); ++i) {
            Pnt p(points[i].first, kEast + 10.0 * static_cast<double>(i), kNorth + 10.0 * static_cast<double>(i),
                  100.0 + static_cast<double>(i));
            p.SetDesc(points[i].second);
            ASSERT_EQ(m_app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
        }
        m_frame->RecalcBars(0);
        m_frame->RecalcLayout();
        if (!points.empty())
            m_app.GetNDCView()->FitCamera(2);
        vl::ui::test::ProcessEvents();
    }

    CgPointsVL* Points() { return m_doc->GetCgPoints(); }

    // The raw file's records with that code.
    std::vector<std::string> RawRecords(const std::string& code)
    {
        std::vector<std::string> lines;
        std::string text = vl::test::ReadHostFile(
            vl::test::HostPath(std::wstring(m_app.GetZIRRaw()->GetFileName().GetString())));
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            text.erase(0, 3);
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(code + ",", 0) == 0)
                lines.push_back(line);
            at = end + 1;
        }
        return lines;
    }

    static std::string ShotPath(const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name;
    }

    static constexpr double kEast = 512000.0;
    static constexpr double kNorth = 4180000.0;
    CVeltranoApp m_app;
    CVeltranoDoc* m_doc = nullptr;
    CMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
};
