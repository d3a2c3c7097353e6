// A caster chosen on the correction link's screens as a person does it: on
// the modem and network page (opened from the link page's configure row)
// the NTRIP mode is chosen and the caster's settings row tapped; in the
// correction servers dialog a new server is typed in (description, address,
// port, user and password, key by key) and selected. Once the link page has
// applied the link, the mount point is picked from the caster's list.
#pragma once

#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/OptionTreeTaps.h"
#include "../../../app/tests/PersonInput.h"
#include "GPSDlgCorrectionServers.h"
#include "GPSDlgNTRIP.h"
#include "Menu1Dlg.h"
#include "OptionTreeItems.h"
#include "PageGPSCfgLnk.h"
#include "PageGPSCfgMod.h"
#include "UiTestHooks.h"
#include "WaitDlg.h"

#include "LinkPageSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TypedCaster {
    std::wstring Host;
    int Port = 0;
    std::wstring User, Password;
};

// A wait window left to end when its work is done.
inline vl::ui::test::ModalScript CasterTapWait()
{
    return vl::ui::test::ModalScript()
        .Run([](CWnd* w) { EXPECT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "a wait window was expected"; })
        .Keep();
}

// The correction servers dialog: New, the caster typed in, OK (the server
// joins the list, selected), then Select.
inline vl::ui::test::ModalScript TypeNewCasterAndSelect(const TypedCaster& caster, const std::string& shot)
{
    return PersonStep([caster, shot](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgCorrectionServers*>(w);
        ASSERT_NE(dialog, nullptr) << "not the correction servers dialog";
        TapAsPerson(dialog->ListButton(CGPSDlgCorrectionServers::IDC_NEW));
        ASSERT_EQ(dialog->GetPhase(), CGPSDlgCorrectionServers::PHASE_NEW);
        const std::wstring port = std::to_wstring(caster.Port);
        const std::wstring values[5] = {L"Local caster", caster.Host, port, caster.User, caster.Password};
        for (int field = 0; field < 5; ++field)
            ASSERT_NO_FATAL_FAILURE(TypeTreeValue(dialog->Tree(), dialog->EditItem(field), values[field].c_str()));
        if (!shot.empty())
            ReceiverShot(w, shot);
        TapAsPerson(dialog->GetBottomButton(0));
        ASSERT_EQ(dialog->GetPhase(), CGPSDlgCorrectionServers::PHASE_LIST) << "the typed server was refused";
        ASSERT_NE(dialog->GetSelectedServer(), nullptr);
        TapAsPerson(dialog->GetBottomButton(0));
    });
}

// The modem and network page: the operating mode chosen, `more` for the
// page's other rows (may be empty), the caster's settings row tapped and
// the caster typed in there, then the page's button, which keeps it all.
inline vl::ui::test::ModalScript ModemPageTakesCaster(int mode, const TypedCaster& caster,
                                                      const std::function<void(CPageGPSCfgMod*)>& more,
                                                      const std::string& serversShot, const std::string& pageShot)
{
    return PersonStep([mode, caster, more, serversShot, pageShot](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgMod*>(w);
        ASSERT_NE(page, nullptr) << "not the modem and network page";
        auto* modes = dynamic_cast<COptionTreeItemComboBox*>(page->GetItem(CPageGPSCfgMod::MODE));
        ASSERT_NE(modes, nullptr);
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(page->Tree(), modes, mode));
        if (more)
            ASSERT_NO_FATAL_FAILURE(more(page));
        ASSERT_TRUE(page->IsShown(CPageGPSCfgMod::NTRIP_SETTINGS)) << "no caster row in this mode";
        vl::ui::test::AnswerNextModal(TypeNewCasterAndSelect(caster, serversShot));
        ASSERT_NO_FATAL_FAILURE(TapTreeRow(page->Tree(), page->GetItem(CPageGPSCfgMod::NTRIP_SETTINGS)));
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        auto* address = dynamic_cast<COptionTreeItemStatic*>(page->GetItem(CPageGPSCfgMod::NTRIP_ADDRESS_TEXT));
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->GetStaticText(), CString(caster.Host.c_str())) << "the page does not show the caster";
        if (!pageShot.empty())
            ReceiverShot(w, pageShot);
        TapAsPerson(page->GetBottomButton(1));
    });
}

// The correction link page: the link entry picked, its settings opened
// from the configure row (answered by `configure`, after `beforeConfigure`
// queued what opens first), the page rendered, then the first button
// applies; `afterApply` answers what the set-up opens (wait windows,
// questions, the mount point).
inline vl::ui::test::ModalScript LinkPageConfiguresAndApplies(long linkEntry,
                                                              std::vector<vl::ui::test::ModalScript> beforeConfigure,
                                                              vl::ui::test::ModalScript configure,
                                                              const std::string& shot,
                                                              std::vector<vl::ui::test::ModalScript> afterApply)
{
    using vl::ui::test::AnswerNextModal;
    return PersonStep([=](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgLnk*>(w);
        ASSERT_NE(page, nullptr) << "not the correction link page";
        ASSERT_NO_FATAL_FAILURE(ChooseOnLinkPage(page, CPageGPSCfgLnk::LINK_KIND, linkEntry));
        ASSERT_TRUE(page->IsShown(CPageGPSCfgLnk::CONFIGURE)) << "no configure row for this link";
        for (const auto& answer : beforeConfigure)
            AnswerNextModal(answer);
        AnswerNextModal(configure);
        ASSERT_NO_FATAL_FAILURE(TapTreeRow(page->Tree(), page->GetItem(CPageGPSCfgLnk::CONFIGURE)));
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000))
            << "the link's settings did not close";
        EXPECT_EQ(page->IsApplyRole(), 1) << "the first button does not apply";
        if (!shot.empty())
            ReceiverShot(w, shot);
        for (const auto& answer : afterApply)
            AnswerNextModal(answer);
        TapAsPerson(page->GetBottomButton(0));
    });
}

// The mount-point menu after an applied caster link: the caster's list
// (fetched behind a wait window when `tableWait`), the mount point's row
// tapped, Select, then OK on the options page, whose connection runs behind
// a wait window.
inline std::vector<vl::ui::test::ModalScript> PickMountPointFromList(const std::wstring& mount, bool tableWait,
                                                                    const std::string& shot)
{
    std::vector<vl::ui::test::ModalScript> answers;
    answers.push_back(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
    if (tableWait)
        answers.push_back(CasterTapWait());
    answers.push_back(PersonStep([mount, shot](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgNTRIP*>(w);
        ASSERT_NE(dialog, nullptr) << "not the mount-point list";
        CGridCtrl& grid = dialog->Grid();
        int row = -1;
        for (int r = 1; r < grid.GetRowCount() && row < 0; ++r)
            if (grid.GetItemText(r, 0) == CString(mount.c_str()))
                row = r;
        ASSERT_GT(row, 0) << "the caster's list has no " << CStringA(mount.c_str()).GetString();
        if (!shot.empty())
            ReceiverShot(w, shot);
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(row, 1, &cell));
        vl::ui::test::Tap(&grid, cell.CenterPoint());
        vl::ui::test::ProcessEvents();
        TapAsPerson(dialog->GetBottomButton(0));
        ASSERT_EQ(dialog->GetPhase(), CGPSDlgNTRIP::PHASE_OPTIONS);
        CString label;
        dialog->GetDlgItemText(CGPSDlgNTRIP::IDC_MOUNT_LABEL, label);
        EXPECT_EQ(label, CString((L"Mount point: " + mount).c_str()));
        TapAsPerson(dialog->GetBottomButton(0));
    }));
    answers.push_back(CasterTapWait());
    return answers;
}

// The modem page's SIM rows typed: APN "internet.test", user "field",
// password "apn-pw".
inline void TypeModemSimRows(CPageGPSCfgMod* page)
{
    COptionTree& tree = page->Tree();
    const std::pair<CPageGPSCfgMod::Item, const wchar_t*> rows[] = {
        {CPageGPSCfgMod::APN, L"internet.test"}, {CPageGPSCfgMod::GSM_USER, L"field"},
        {CPageGPSCfgMod::GSM_PASSWORD, L"apn-pw"}};
    for (const auto& row : rows) {
        auto* edit = dynamic_cast<COptionTreeItemEdit*>(page->GetItem(row.first));
        ASSERT_NE(edit, nullptr) << "no SIM row " << row.first;
        ASSERT_NO_FATAL_FAILURE(TypeTreeValue(tree, edit, row.second));
    }
}

// The correction link page making the receiver's modem an NTRIP client:
// the modem entry picked, the SIM rows and the NTRIP mode on the modem
// page with the caster typed in, applied, then the mount point picked from
// the list the receiver fetched. `shot` names each screen's picture.
inline vl::ui::test::ModalScript ModemNtripClientByTaps(long modemEntry, const TypedCaster& caster,
                                                        const std::wstring& mount,
                                                        const std::function<std::string(const char*)>& shot)
{
    std::vector<vl::ui::test::ModalScript> afterApply = {CasterTapWait()};
    for (const vl::ui::test::ModalScript& answer : PickMountPointFromList(mount, true, shot("modem_mounts")))
        afterApply.push_back(answer);
    return LinkPageConfiguresAndApplies(
        modemEntry, {}, ModemPageTakesCaster(8, caster, TypeModemSimRows, shot("modem_caster"), shot("modem")),
        shot("modem_link"), afterApply);
}
