// A project for the topo bars and the figure list: the bar-test frame with
// the full topo bar on it, an application whose project document holds a
// new project "Topo" with a small feature-code library (EP joins straight,
// CL smooth, KERB smooth with LINES left blank, TREE does not join), and
// helpers that store points and build figures in it.
#pragma once

#include "BarTestSupport.h"

#include "AutomapFile.h"
#include "DocFrame.h"
#include "Figures.h"
#include "NDCModel.h"
#include "NewProjEngine.h"
#include "SvPnts.h"
#include "TopoToolbar1.h"
#include "VeltranoDoc.h"
#include "WinFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vl::test {

class TopoProjectTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(HostPath(L"\\Programs\\Veltrano"));
        std::filesystem::create_directories(HostPath(L"\\VL Projects"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = L"\\VL Projects\\";
        m_app.GetNDCModel()->Init();
        m_doc = std::make_unique<CVeltranoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        m_docFrame.m_pDoc = m_doc.get();
        m_app.m_pMainWnd = &m_docFrame;
        CNewProjEngine engine;
        CString error;
        ASSERT_TRUE(engine.Init(L"\\VL Projects\\", m_app.GetUtil(), m_app.GetJobInfo(), &error));
        engine.SetProjectName(L"Topo");
        ASSERT_TRUE(m_doc->NewProject(&engine));
        // CONNECT is column 12, LINES column 17 of a code's line.
        const std::string lines = std::string(CEdFcfDoc::kHeader) +
                                  "EP,Edge of pavement,,,,,,,,,,1,,,,,1\n"
                                  "CL,Centre line,,,,,,,,,,1,,,,,2\n"
                                  "KERB,Kerb,,,,,,,,,,1,,,,,\n"
                                  "TREE,Tree,,,,,,,,,,0,,,,,1\n";
        ASSERT_TRUE(vl::file::WriteFileAtomically(L"\\VL Projects\\Topo\\codes.csv", lines));
        ASSERT_EQ(m_doc->GetFeatDoc()->LoadFile(L"\\VL Projects\\Topo\\codes.csv"), 1);
        ASSERT_TRUE(m_bar.CreateBar(m_frame, CTopoToolbar1::IDD, CBRS_BOTTOM | WS_VISIBLE, CTopoToolbar1::IDD));
        m_bar.Init();
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        m_doc.reset();
        BarTest::TearDown();
    }

    CFigures* Figures() { return m_app.GetFigures(); }
    // Stores the points and joins them by the commands into the current
    // figure (a new one for the first); the figure.
    FigInfo* Build(std::initializer_list<std::pair<Pnt, int>> steps, const wchar_t* code = L"EP")
    {
        CFigures* figures = Figures();
        FigInfo* figure = figures->GetCurrentFigure();
        for (const auto& [p, command] : steps) {
            EXPECT_EQ(m_app.GetPnts()->StorePoint(p, 0, 1, 6, -1, 0, 1, 0, command, 1, 0, L""), 1);
            figure = figures->AddPointToFigure(p, command, m_doc->GetFeatDoc()->FindFeat(code), figure);
            figures->SetCurrentFigure(figure ? figure->number : 0);
        }
        return figure;
    }

    DocFrame m_docFrame;
    std::unique_ptr<CVeltranoDoc> m_doc;
    CTopoToolbar1 m_bar;
};

} // namespace vl::test
