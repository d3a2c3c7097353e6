// The program with its main frame at 480x640 and a new, empty project of
// the name given under "\VL Projects\" (made again at each run), for
// benchmarks that work in the program's windows on a project.
#pragma once

#include "BenchProgram.h"
#include "DocView.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NewProjEngine.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <cstdlib>
#include <filesystem>
#include <string>

struct BenchProjectFrame {
    BenchProgram* program = nullptr;
    CMainFrame* frame = nullptr;
    CVeltranoDoc* doc = nullptr;
};

// Aborts when the frame or the project cannot be made.
inline BenchProjectFrame StartBenchProjectFrame(const char* defaultRoot, const wchar_t* projectName)
{
    BenchProjectFrame r;
    r.program = StartBenchProgram(defaultRoot);
    CVeltranoApp* app = r.program->app;
    app->m_FirstLoadLanguage = 0;
    app->SetExeDir(L"\\Programs\\Veltrano");
    app->m_DataPath = L"\\VL Projects\\";
    ::setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
    const std::filesystem::path projects = std::filesystem::path(std::getenv("VELTRANO_ROOT")) / "VL Projects";
    std::filesystem::remove_all(projects / std::filesystem::path(projectName));
    std::filesystem::create_directories(projects);
    app->GetNDCModel()->Init();
    r.doc = new CVeltranoDoc;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
    context.m_pCurrentDoc = r.doc;
    r.frame = new CMainFrame;
    if (!r.frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, nullptr, 0,
                         &context))
        std::abort();
    app->m_pMainWnd = r.frame;
    r.frame->InitialUpdateFrame(r.doc, TRUE);
    vl::ui::test::ProcessEvents();
    CNewProjEngine engine;
    CString error;
    if (!engine.Init(L"\\VL Projects\\", app->GetUtil(), app->GetJobInfo(), &error))
        std::abort();
    engine.SetProjectName(projectName);
    if (!r.doc->NewProject(&engine))
        std::abort();
    return r;
}
