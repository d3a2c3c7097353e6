// Group codes from hand-edited files. The first byte of the input picks the
// reader, the rest is the file:
// - even: "Settings.xml" text; its "GroupCodeDefaults" element (the root, or
//   the root's child) goes through CGroupCodeEngine::ReadXml, the groups are
//   written with WriteXml and read again;
// - odd: the project settings file "Job1.ini"; its group-code sections are
//   read through the document's step (vl::projini::ReadProjectIniFile),
//   written back and read again.
//
// Promises checked, for any input: every group read has a name of 1 to 25
// characters without the forbidden or control characters, every code 1 to
// 25 characters without a comma, a double quote or a control character and a line state of 0 to 3,
// and the current indexes lie inside their lists; what was read comes back
// the same from its own written form (names, patterns, panel flags, codes,
// line states, and for the project file the figures and current indexes).
#include "FuzzSupport.h"

#include "GroupCodeEngine.h"
#include "ProjectFiles.h"
#include "ProjectIni.h"

#include <tinyxml.h>

#include <string>

namespace {

constexpr wchar_t kProject[] = L"\\VL Projects\\Job1";
constexpr wchar_t kIni[] = L"\\VL Projects\\Job1\\Job1.ini";

void CheckValid(const CGroupCodeEngine& engine)
{
    const CGroupCodeCollect& groups = engine.GetGroups();
    VL_FUZZ_CHECK(groups.GetCurrentIndex() >= -1 && groups.GetCurrentIndex() < groups.GetGroupCount());
    for (int g = 0; g < groups.GetGroupCount(); ++g) {
        const CGroupCodeGroup* group = groups.GetGroup(g);
        const CString& name = group->GetName();
        VL_FUZZ_CHECK(name.GetLength() >= 1 && name.GetLength() <= 25);
        for (int c = 0; c < name.GetLength(); ++c)
            VL_FUZZ_CHECK(name[c] >= 0x20);
        VL_FUZZ_CHECK(name.FindOneOf(L",.*?\\/:;\"'<>|!()&%") < 0);
        VL_FUZZ_CHECK(group->GetCurrentIndexRaw() >= -1 && group->GetCurrentIndexRaw() < group->GetItemCount());
        VL_FUZZ_CHECK(group->GetShowPanel() == 0 || group->GetShowPanel() == 1);
        for (int i = 0; i < group->GetItemCount(); ++i) {
            const CGroupCodeItem* item = group->GetItem(i);
            VL_FUZZ_CHECK(item->GetName().GetLength() >= 1 && item->GetName().GetLength() <= 25);
            for (int c = 0; c < item->GetName().GetLength(); ++c)
                VL_FUZZ_CHECK(item->GetName()[c] >= 0x20);
            VL_FUZZ_CHECK(item->GetName().FindOneOf(L",\"") < 0);
            VL_FUZZ_CHECK(item->GetLineToggle() >= 0 && item->GetLineToggle() <= 3);
        }
    }
}

void CheckSame(const CGroupCodeEngine& a, const CGroupCodeEngine& b, bool projectForm)
{
    const CGroupCodeCollect& x = a.GetGroups();
    const CGroupCodeCollect& y = b.GetGroups();
    VL_FUZZ_CHECK(x.GetGroupCount() == y.GetGroupCount());
    if (projectForm)
        VL_FUZZ_CHECK(x.GetCurrentIndex() == y.GetCurrentIndex());
    for (int g = 0; g < x.GetGroupCount(); ++g) {
        CGroupCodeGroup* p = x.GetGroup(g);
        CGroupCodeGroup* q = y.GetGroup(g);
        VL_FUZZ_CHECK(p->GetName() == q->GetName());
        VL_FUZZ_CHECK(p->GetCodePattern() == q->GetCodePattern());
        VL_FUZZ_CHECK(p->GetShowPanel() == q->GetShowPanel());
        VL_FUZZ_CHECK(p->GetItemCount() == q->GetItemCount());
        if (projectForm)
            VL_FUZZ_CHECK(p->GetCurrentIndex() == q->GetCurrentIndex());
        for (int i = 0; i < p->GetItemCount(); ++i) {
            VL_FUZZ_CHECK(p->GetItem(i)->GetName() == q->GetItem(i)->GetName());
            VL_FUZZ_CHECK(p->GetItem(i)->GetLineToggle() == q->GetItem(i)->GetLineToggle());
            if (projectForm)
                VL_FUZZ_CHECK(p->GetItem(i)->GetFigure() == q->GetItem(i)->GetFigure());
        }
    }
}

TiXmlElement* GroupsElement(TiXmlDocument& doc)
{
    TiXmlElement* root = doc.RootElement();
    if (!root)
        return nullptr;
    if (std::string(root->Value()) == "GroupCodeDefaults")
        return root;
    return root->FirstChildElement("GroupCodeDefaults");
}

void SettingsForm(std::string_view text)
{
    TiXmlDocument doc;
    doc.Parse(std::string(text).c_str());
    CGroupCodeEngine engine;
    engine.SetDefaults();
    VL_FUZZ_CHECK(engine.ReadXml(GroupsElement(doc)) == 1);
    CheckValid(engine);

    TiXmlDocument written;
    auto* root = new TiXmlElement("TSettings");
    written.LinkEndChild(root);
    VL_FUZZ_CHECK(engine.WriteXml(root) == 1);
    TiXmlPrinter printer;
    written.Accept(&printer);
    TiXmlDocument again;
    again.Parse(printer.CStr());
    CGroupCodeEngine back;
    VL_FUZZ_CHECK(back.ReadXml(GroupsElement(again)) == 1);
    CheckSame(engine, back, false);
}

void ProjectForm(std::string_view text)
{
    vl::fuzz::WriteDeviceFile(kIni, text);
    CProjectFiles files;
    files.SetProjectFile(kProject);
    CGroupCodeEngine engine;
    vl::projini::Holders holders;
    holders.files = &files;
    holders.groups = &engine;
    if (vl::projini::ReadProjectIniFile(holders, 1) != 1)
        return;
    CheckValid(engine);
    VL_FUZZ_CHECK(vl::projini::WriteProjectIniFile(holders) == 1);
    CGroupCodeEngine back;
    holders.groups = &back;
    VL_FUZZ_CHECK(vl::projini::ReadProjectIniFile(holders, 1) == 1);
    CheckSame(engine, back, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::Input input(data, size);
    const bool project = (input.Byte() & 1) != 0;
    if (project)
        ProjectForm(input.Rest());
    else
        SettingsForm(input.Rest());
    return 0;
}
