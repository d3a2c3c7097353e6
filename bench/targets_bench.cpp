// The targets: loading "Settings.xml" with the 53 built-in targets and 500
// of the user's own into the collection, beside TinyXML parsing the same
// text alone (the load may take at most three times as long); and the
// target list filled with all 553 targets and a page switch of the target
// manager, layout and paint included (each within one 16 ms frame).
#include "App.h"
#include "FileXML.h"
#include "GridCtrl.h"
#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "SysMetrics.h"
#include "TargetCollection.h"
#include "TargetListDlg.h"
#include "TargetManager.h"
#include "VeltranoApp.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kUserTargets = 500;

// The settings text: the root with its version and the collection.
std::string SettingsText()
{
    CTargetCollection targets;
    targets.Load(nullptr, 2.2);
    for (int i = 0; i < kUserTargets; ++i) {
        CString name;
        name.Format(L"Pole %d", i);
        CTarget target(name, i % 3, 4, 9, 0.1 * i, 0.0, 0);
        target.SetHeight(1.0 + 0.001 * i);
        targets.Add(target);
    }
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = CSettingsXML::AddElement(L"TSettings", &document);
    root->SetAttribute("Version", "2.2");
    targets.Save(root);
    return vl::xml::PrintDocument(document);
}

void BM_TinyXmlParseOnly(benchmark::State& state)
{
    const std::string text = SettingsText();
    for (auto _ : state) {
        TiXmlDocument document;
        benchmark::DoNotOptimize(vl::xml::ParseDocument(document, text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TinyXmlParseOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadSettingsTargets(benchmark::State& state)
{
    const std::string text = SettingsText();
    CTargetCollection targets;
    for (auto _ : state) {
        TiXmlDocument document;
        vl::xml::ParseDocument(document, text);
        double version = 0.0;
        TiXmlElement* root = document.RootElement();
        root->QueryDoubleAttribute("Version", &version);
        targets.Load(root->FirstChildElement("TargetCollection"), version);
    }
    if (targets.GetCount() != 53 + kUserTargets)
        state.SkipWithError("not every target was loaded");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadSettingsTargets)->Unit(benchmark::kMicrosecond);

BenchProgram& Rig()
{
    static BenchProgram* rig = [] {
        BenchProgram* r = StartBenchProgram("/tmp/vl_bench_targets");
        CTargetCollection* targets = r->app->GetSettingsXML()->GetTargetCollection();
        for (int i = 0; i < kUserTargets; ++i) {
            CString name;
            name.Format(L"Pole %d", i);
            targets->Add(CTarget(name, 0, 4, 9, 0.1 * i, 0.0, 0));
        }
        return r;
    }();
    return *rig;
}

// The list with all 553 targets (family 0 lists every family-0 target and
// the family-1 list the user's): filled, laid out and painted.
void BM_TargetListFill(benchmark::State& state)
{
    BenchProgram& rig = Rig();
    CTargetCollection* targets = rig.app->GetSettingsXML()->GetTargetCollection();
    CTargetListDlg list;
    list.SetData(targets, 0, 1);
    list.CreateModeless();
    list.ShowModeless(1);
    for (auto _ : state) {
        list.Refresh();
        list.UpdateWindow();
    }
    state.SetLabel(std::to_string(list.GetGrid()->GetRowCount() - 1) + " rows");
    list.CloseModeless();
}
BENCHMARK(BM_TargetListFill)->Unit(benchmark::kMillisecond);

// A page switch of the manager (backsight and foresight in turn).
void BM_ManagerPageSwitch(benchmark::State& state)
{
    Rig();
    CTargetManager manager(nullptr, 0);
    manager.CreateModeless();
    manager.ShowModeless(1);
    int page = 0;
    for (auto _ : state) {
        const UINT id = page ? CTargetManager::IDC_FORESIGHT : CTargetManager::IDC_BACKSIGHT;
        manager.SendMessage(WM_COMMAND, static_cast<WPARAM>((static_cast<UINT>(BN_CLICKED) << 16) | id), 0);
        manager.UpdateWindow();
        page = 1 - page;
    }
    manager.CloseModeless();
}
BENCHMARK(BM_ManagerPageSwitch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
