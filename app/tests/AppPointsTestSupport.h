// Fixture of the traverse-controller tests: the base resource library, the
// whole application with an open project "Job1" (folder "\VL Projects\Job1\")
// whose point database and raw file are real files, and the project's point
// store on them. Stores go through the application's own service answers.
#pragma once

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "LangbaseTestSupport.h"
#include "ProjectFiles.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pointstest {

// The project document with the test's point collection.
class ProjectDoc : public CVeltranoDoc {
public:
    ProjectDoc()
    {
        CProjectFiles files;
        files.SetProjectFile(L"\\VL Projects\\Job1");
        SetProjectFiles(&files);
    }
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
    CgPointsVL* GetCgPoints() override { return m_pPoints; }
    CgPointsVL* m_pPoints = nullptr;
};

class DocFrame : public CFrameWnd {
public:
    CDocument* GetActiveDocument() override { return m_pDoc; }
    CDocument* m_pDoc = nullptr;
};

class PointsTest : public LangbaseTest {
protected:
    static constexpr const wchar_t* kFolder = L"\\VL Projects\\Job1\\";
    static constexpr const wchar_t* kDbf = L"\\VL Projects\\Job1\\Job1.dbf";
    static constexpr const wchar_t* kRaw = L"\\VL Projects\\Job1\\Job1.raw";

    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"), "");
        std::filesystem::remove(vl::test::HostPath(kDbf));
        std::filesystem::remove(vl::test::HostPath(kRaw));
        ASSERT_EQ(m_points.OpenDatabase(kDbf), 1);
        m_points.SetFlush(1);
        m_doc.m_pPoints = &m_points;
        m_frame.m_pDoc = &m_doc;
        m_app.m_pMainWnd = &m_frame;
        m_app.CreateManagers();
        m_app.m_AlphaNumericIds = 1;
        m_app.m_AlphaNumericCaseSensitive = 1;
        m_app.m_PointIDInterval = 1;
        m_store.SetCollection(&m_points);
        m_app.SetPnts(&m_store);
        ASSERT_EQ(m_app.GetZIRRaw()->SetFile(kRaw, 1), 1);
        CSvPnts::ResetComputedPointAnswer();
    }
    void TearDown() override
    {
        m_app.GetZIRRaw()->Close();
        m_app.SetPnts(nullptr);
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }

    // Stores a new point through the store (undo 1, mode 0).
    int Store(const wchar_t* id, double e, double n, double z, int role = 0, const wchar_t* code = L"")
    {
        Pnt p(id, e, n, z);
        p.SetDesc(code);
        return m_store.StorePoint(p, 1, 0, role, 0, 0, 1, 0, 0, 1, 0, L"");
    }
    CgPoint* P(const wchar_t* id) { return m_points.FindByName(id); }

    // The raw file's records (lines without the byte-order mark).
    std::vector<std::string> RawLines()
    {
        m_app.GetZIRRaw()->Close();
        std::string text = vl::test::ReadHostFile(vl::test::HostPath(kRaw));
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            text.erase(0, 3);
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
            at = end + 1;
        }
        return lines;
    }
    std::vector<std::string> RawLinesStartingWith(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : RawLines())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    CVeltranoApp m_app;
    CgPointsVL m_points;
    ProjectDoc m_doc;
    DocFrame m_frame;
    CSvPnts m_store;
};

} // namespace pointstest
