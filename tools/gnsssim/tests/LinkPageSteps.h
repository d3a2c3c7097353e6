// The correction link page as a surveyor uses it: opened from the GNSS task
// menu (or by the reference station's set-up), a link type picked on the
// page, then the page's first bottom button, which sets the link up on the
// receiver behind the wait window and closes the page.
#pragma once

#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "Menu1Dlg.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "PageGPSCfgLnk.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "WaitDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Picks the entry with the data in one of the page's lists as a person
// does: a tap on the list's value drops it down, the entry is chosen.
inline void ChooseOnLinkPage(CPageGPSCfgLnk* page, CPageGPSCfgLnk::Item id, long data)
{
    auto* list = dynamic_cast<COptionTreeItemComboBox*>(page->GetItem(id));
    ASSERT_NE(list, nullptr);
    COptionTree& tree = page->Tree();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return tree.IsWindowVisible() && tree.IsItemDrawn(list); }));
    tree.EnsureVisible(list);
    vl::ui::test::ProcessEvents();
    vl::ui::test::Tap(tree.GetListWnd(), list->GetAttributeRect().CenterPoint());
    vl::ui::test::ProcessEvents();
    int index = -1;
    for (int i = 0; i < list->GetCount() && index < 0; ++i)
        if (static_cast<long>(list->GetItemData(i)) == data)
            index = i;
    std::string offered;
    for (int i = 0; i < list->GetCount(); ++i)
        offered += std::to_string(static_cast<long>(list->GetItemData(i))) + " ";
    ASSERT_GE(index, 0) << "the list has no entry " << data << ", only " << offered;
    list->SetCurSel(index);
    list->GetParent()->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(list->GetDlgCtrlID()), CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
    vl::ui::test::ProcessEvents();
}

// The script of the open correction link page: picks the link entry (the
// list's data: a kind, or a radio or modem entry; 0 keeps the profile's
// link), renders the page to build/shots/<shot> and taps the first bottom
// button, whose link set-up runs behind the wait window; the page then
// closes. For a base the page applies only after a reference dialog
// confirmed the position.
inline vl::ui::test::ModalScript LinkPageApplies(long linkEntry, const std::string& shot)
{
    using vl::ui::test::AnswerNextModal;
    using vl::ui::test::ModalScript;
    return ModalScript().Run([linkEntry, shot](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgLnk*>(w);
        ASSERT_NE(page, nullptr) << "not the correction link page";
        vl::ui::test::ProcessEvents();
        if (linkEntry != 0)
            ChooseOnLinkPage(page, CPageGPSCfgLnk::LINK_KIND, linkEntry);
        EXPECT_EQ(page->IsApplyRole(), 1) << "the first button does not apply";
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(page, dir + "/" + shot));
        AnswerNextModal(ModalScript()
                            .Run([](CWnd* wait) { ASSERT_NE(dynamic_cast<CWaitDlg*>(wait), nullptr); })
                            .Keep());
        TapAsPerson(page->GetBottomButton(0));
    });
}

// Opens the correction link page from the task menu of the instrument bar
// and applies the link there (LinkPageApplies). True once every modal
// window of the steps has ended.
inline bool ApplyLinkFromTaskMenu(CT2DialogBar* bar, long linkEntry, const std::string& shot, DWORD waitMs = 30000)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(LinkPageApplies(linkEntry, shot));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    return vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, waitMs);
}
