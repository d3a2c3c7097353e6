// What the simulator end-to-end tests script alike: the first start that
// opens a project from the start page (English, a double tap on the
// project's row, the simulator connected), and the log of the windows and
// prompts a failing step reports.
#pragma once

#include "DlgReconnect.h"
#include "DlgStart.h"
#include "Encoding.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <string>

// Queues the answers of the first start up to the opened project: the
// language page's first entry, the project in the start page's first row
// (its name checked).
inline void ScriptPickFirstProject(const wchar_t* project)
{
    using vl::ui::test::AnswerNextModal;
    using vl::ui::test::ModalScript;
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), dynamic_cast<CMenu1Dlg*>(w)->GetItemAction(0));
    }));
    AnswerNextModal(ModalScript().Run([project](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* page = dynamic_cast<CDlgStart*>(w);
        ASSERT_NE(page, nullptr);
        auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetItemText(1, CDlgStart::COL_NAME), CString(project));
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
        vl::ui::test::Tap(grid, cell.CenterPoint(), true);
    }));
}

// The first start's answers (ScriptPickFirstProject), then the connect of
// the selected instrument.
inline void ScriptOpenFirstProject(const wchar_t* project)
{
    using vl::ui::test::AnswerNextModal;
    using vl::ui::test::ModalScript;
    ScriptPickFirstProject(project);
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT));
    }));
}

// The modal windows and prompts so far, one a line.
inline std::string WindowsAndPromptsLog()
{
    std::string log;
    for (const auto& r : vl::ui::test::ModalLog())
        log += "modal " + vl::enc::ToUtf8(r.kind) + " " + std::to_string(r.templateId) + " " +
               std::to_string(r.result) + " " + vl::enc::ToUtf8(r.text) + "\n";
    for (const auto& p : CPrompt::Shown())
        log += "prompt " + vl::enc::ToUtf8(std::wstring(p.message)) + "\n";
    return log;
}
