// Test support for the raw file's processing runs: the point and raw-file
// tests' application (the raw file asks it for the point store and the
// instrument height) with a project folder, an in-memory point collection
// behind the point store, and the project's raw file written from lines.
#pragma once

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "LangbaseTestSupport.h"
#include "PointsTestApp.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class RawReplayTest : public LangbaseTest {
public:
    static constexpr const wchar_t* kRawPath = L"\\VL Projects\\Job1\\Job1.raw";

    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        m_app.SetPnts(&m_store);
        m_app.CreateManagers();
        ResetPoints();
        m_raw = m_app.GetZIRRaw();
    }
    void TearDown() override
    {
        m_app.GetPnts()->SetCollection(nullptr);
        m_app.SetPnts(nullptr);
        LangbaseTest::TearDown();
    }

    // Writes the raw file (lines joined with CR LF, UTF-8 with a byte-order
    // mark) and makes it the project's raw file.
    void WriteRaw(const std::vector<std::string>& lines)
    {
        std::string bytes = "\xEF\xBB\xBF";
        for (const std::string& l : lines)
            bytes += l + "\r\n";
        vl::test::WriteHostFile(vl::test::HostPath(kRawPath), bytes);
        // Setting the file lists its lines (mode 5) and changes nothing else.
        ASSERT_EQ(m_raw->SetFile(kRawPath, 5), 1);
    }
    std::string ReadRaw() const { return vl::test::ReadHostFile(vl::test::HostPath(kRawPath)); }

    // A fresh, empty point collection behind the point store.
    void ResetPoints()
    {
        // The points go as with a project closed: the setup lets go of them.
        m_app.ForgetSetupPoints();
        m_app.GetPnts()->SetCollection(nullptr);
        m_points = std::make_unique<CgPointsVL>();
        m_app.GetPnts()->SetCollection(m_points.get());
    }
    CgPoint* Find(const wchar_t* name) const { return m_points->FindByName(name); }
    CgPoint* Add(const wchar_t* name, double n, double e, double z, const wchar_t* desc = L"")
    {
        return m_points->AddPoint(std::make_unique<CgPoint>(name, e, n, z, desc));
    }

    CPointsTestApp m_app;
    CSvPnts m_store;
    std::unique_ptr<CgPointsVL> m_points;
    CTDSRaw* m_raw = nullptr;
};
