// Group codes:
// - one stored point with the group-code bar shown: OnPointStored and the
//   bar's refresh (first shown, the nine code captions, the current figure,
//   the line toggle; target under 1 ms), and with the code panel shown as
//   well (target under 2 ms);
// - ReadXml and WriteXml of 1,000 groups of 20 codes, beside
//   "xmllint --noout" parsing the same file (target: at most twice
//   xmllint's time; BM_XmllintParse runs xmllint in a child process, so its
//   time includes starting the process).
//
// Run: build/bench/vl_bench_groupcodes (the application's English texts from
// build/bin/langbase.dll). The file is written under $TMPDIR (or /tmp).
#include "App.h"
#include "Frame.h"
#include "GroupCodeEngine.h"
#include "GroupCodePanel.h"
#include "GroupCodeToolbar.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "VeltranoApp.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

bool LoadBaseLibrary()
{
    static std::unique_ptr<vl::res::ResourceLibrary> library = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        std::wstring why;
        return vl::res::ResourceLibrary::LoadHost((program.parent_path().parent_path() / "bin" / "langbase.dll").string(),
                                                  &why);
    }();
    vl::res::SetBase(library.get());
    return library != nullptr;
}

std::string XmlPath()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_groupcodes.xml";
}

// 1,000 groups of 20 codes, cycling through the patterns and line states.
void FillEngine(CGroupCodeEngine& engine)
{
    for (int g = 0; g < 1000; ++g) {
        CString name;
        name.Format(L"Group %04d", g);
        CGroupCodeGroup* group = nullptr;
        engine.GetGroups().AddGroup(name, &group, nullptr, nullptr);
        group->SetCodePattern(g % 5);
        group->SetShowPanel(g % 2);
        for (int i = 0; i < 20; ++i) {
            CString code;
            code.Format(L"CODE/%02d-%d", i, g);
            group->AddItem(code, i % 4, nullptr, nullptr);
        }
    }
}

std::string Written(CGroupCodeEngine& engine)
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("TSettings");
    doc.LinkEndChild(root);
    engine.WriteXml(root);
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.CStr();
}

struct BarHost {
    CVeltranoApp app;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<CGroupCodeToolbar> bar;
    std::unique_ptr<CGroupCodePanel> panel;
    CGroupCodeEngine* engine = nullptr;

    explicit BarHost(int withPanel)
    {
        frame = new CFrameWnd;
        frame->Create(nullptr, L"Bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 480, 640));
        bar = std::make_unique<CGroupCodeToolbar>();
        bar->CreateBar(frame, CGroupCodeToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE, CGroupCodeToolbar::IDD);
        engine = app.GetGroupCodeEngine();
        engine->Clear();
        engine->SetDefaults();
        // "Road-4Lane" back and forth (bar), or "Structures" (panel).
        engine->GetGroups().SetCurrentGroup(withPanel ? 2 : 1);
        engine->GetActiveGroup()->SetCodePattern(withPanel ? 3 : 1);
        engine->m_Active = 1;
        bar->Start();
        bar->LayoutNow();
        if (withPanel) {
            panel = std::make_unique<CGroupCodePanel>(frame);
            panel->Open();
        }
    }
    ~BarHost()
    {
        panel.reset();
        bar.reset();
        frame->DestroyWindow();
    }
};

void BM_PointStoredWithBar(benchmark::State& state)
{
    if (!LoadBaseLibrary()) {
        state.SkipWithError("build/bin/langbase.dll is missing");
        return;
    }
    BarHost host(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        host.engine->OnPointStored();
        host.bar->UpdateScrollPosition();
        host.bar->UpdateButtons();
        host.bar->ShowPanelIfEnabled();
        if (host.panel)
            host.panel->Update();
    }
}
BENCHMARK(BM_PointStoredWithBar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WriteXml(benchmark::State& state)
{
    CGroupCodeEngine engine;
    FillEngine(engine);
    for (auto _ : state) {
        TiXmlDocument doc;
        auto* root = new TiXmlElement("TSettings");
        doc.LinkEndChild(root);
        engine.WriteXml(root);
        TiXmlPrinter printer;
        doc.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    }
}
BENCHMARK(BM_WriteXml)->Unit(benchmark::kMillisecond);

void BM_ReadXml(benchmark::State& state)
{
    CGroupCodeEngine source;
    FillEngine(source);
    const std::string text = Written(source);
    for (auto _ : state) {
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        CGroupCodeEngine engine;
        engine.ReadXml(doc.RootElement()->FirstChildElement("GroupCodeDefaults"));
        benchmark::DoNotOptimize(engine.GetGroups().GetGroupCount());
    }
}
BENCHMARK(BM_ReadXml)->Unit(benchmark::kMillisecond);

void BM_XmllintParse(benchmark::State& state)
{
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
        state.SkipWithError("xmllint is not installed");
        return;
    }
    CGroupCodeEngine source;
    FillEngine(source);
    const std::string path = XmlPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        const std::string text = Written(source);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const std::string command = "xmllint --noout '" + path + "'";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_XmllintParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
