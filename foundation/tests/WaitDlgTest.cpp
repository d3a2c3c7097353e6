// The wait dialog and the record it shares with the background work.
#include "WaitDlg.h"

#include "ControlsRange.h"
#include "Encoding.h"
#include "FoundationTestApp.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The rules of the shared record, without a window.
TEST(WaitState, FirstTextsWinAndCancelHoldsTheStatus)
{
    CWaitState state;
    EXPECT_TRUE(state.SetError(L"Port COM3 could not be opened"));
    EXPECT_FALSE(state.SetError(L"No reply from the receiver"));
    EXPECT_TRUE(state.SetResult(L"Base started"));
    EXPECT_FALSE(state.SetResult(L"Other"));
    EXPECT_TRUE(state.SetStatus(L"Opening port"));
    state.Cancel(L"Cancelling the process");
    EXPECT_FALSE(state.SetStatus(L"Configuring"));
    CWaitState::Texts texts = state.Read();
    EXPECT_EQ(texts.error, CString(L"Port COM3 could not be opened"));
    EXPECT_EQ(texts.result, CString(L"Base started"));
    EXPECT_EQ(texts.status, CString(L"Cancelling the process"));
    EXPECT_EQ(texts.cancelled, 1);
    state.ClearCancelled();
    EXPECT_TRUE(state.SetStatus(L"Configuring"));

    // An empty error does not block a later one.
    CWaitState other;
    EXPECT_TRUE(other.SetError(L""));
    EXPECT_TRUE(other.SetError(L"Late error"));

    // An end requested before the window exists is kept for it.
    EXPECT_FALSE(other.IsEndRequested());
    other.RequestEnd();
    EXPECT_TRUE(other.AttachWindow(nullptr));
}

class WaitDlgTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::test::ClearModalLog();
    }
    void TearDown() override
    {
        if (m_worker.joinable())
            m_worker.join();
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    static CString ControlText(CWnd* dlg, int id)
    {
        CString text;
        dlg->GetDlgItem(id)->GetWindowText(text);
        return text;
    }

    CFoundationTestApp m_app;
    std::thread m_worker;
};

// Reported before the window opened: the end is applied as it opens, and of
// two errors the first is shown.
TEST_F(WaitDlgTest, EarlyEndShowsTheFirstError)
{
    CWaitDlg dlg;
    dlg.SetTitleText(L"Connect GNSS");
    dlg.SetStatusText(L"Opening port");
    dlg.SetErrorText(L"Port COM3 could not be opened");
    dlg.SetErrorText(L"No reply from the receiver");
    dlg.GetState()->RequestEnd();
    AnswerNextModal(ModalScript().Keep());
    AnswerNextModal(IDCANCEL);   // the prompt's only button
    EXPECT_EQ(dlg.DoModal(), 2);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Port COM3 could not be opened"));
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Connect GNSS"));
    EXPECT_EQ(CPrompt::Shown()[0].buttonMode, 2);
    EXPECT_EQ(CPrompt::Shown()[0].icons[1], 594);
}

// How the end is shown: error wins over completion; a cancel replaces the
// error; a cancelled run without texts ends with success and no prompt.
TEST_F(WaitDlgTest, EndingsByTable)
{
    struct Case {
        const char* name;
        bool cancel;
        const wchar_t* error;
        const wchar_t* result;
        INT_PTR expected;
        const wchar_t* shown;   // prompt message, null: no prompt
    };
    const Case cases[] = {
        {"completion", false, L"", L"Receiver set to rover", 1, L"Receiver set to rover"},
        {"error over completion", false, L"No reply", L"Receiver set to rover", 2, L"No reply"},
        {"plain success", false, L"", L"", 1, nullptr},
        {"cancelled with error", true, L"No reply", L"", 2, L"The process has been cancelled."},
        {"cancelled quietly", true, L"", L"", 1, nullptr},
    };
    for (const Case& t : cases) {
        CPrompt::ResetTestHook();
        CWaitDlg dlg;
        dlg.m_nCancelAllowed = 1;
        dlg.SetTitleText(L"Connect GNSS");
        std::shared_ptr<CWaitState> state = dlg.GetState();
        CString statusAfterCancel;
        int cancelDuringRun = -1;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                if (t.cancel) {
                                    w->SendMessage(WM_COMMAND, MAKELONG(CWaitDlg::IDC_CANCEL_BUTTON, BN_CLICKED),
                                                   0);
                                    cancelDuringRun = m_app.GetDriverCancel();
                                }
                                // The worker reports from its own thread.
                                m_worker = std::thread([&] {
                                    state->SetStatus(L"Still connecting");
                                    state->PostRefresh();
                                    state->SetError(t.error);
                                    state->SetResult(t.result);
                                    state->RequestEnd();
                                });
                                m_worker.join();
                                vl::ui::test::ProcessEvents();
                                statusAfterCancel = state->Read().status;
                            })
                            .Keep());
        if (t.shown)
            AnswerNextModal(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), t.expected) << t.name;
        if (t.shown) {
            ASSERT_EQ(CPrompt::Shown().size(), 1u) << t.name;
            EXPECT_EQ(CPrompt::Shown()[0].message, CString(t.shown)) << t.name;
        } else {
            EXPECT_TRUE(CPrompt::Shown().empty()) << t.name;
        }
        if (t.cancel) {
            EXPECT_EQ(cancelDuringRun, 1) << t.name;
            EXPECT_EQ(statusAfterCancel, CString(L"Cancelling the process")) << t.name;
        }
        // The dialog clears the driver's cancel flag when it ends.
        EXPECT_EQ(m_app.GetDriverCancel(), 0) << t.name;
    }
}

// The window: status refreshes, the Cancel button only when allowed, the
// progress bar cycling 1 ... 10, 0, 1.
TEST_F(WaitDlgTest, StatusCancelButtonAndProgress)
{
    for (int allowed = 0; allowed <= 1; ++allowed) {
        CWaitDlg dlg;
        dlg.m_nCancelAllowed = allowed;
        dlg.SetTitleText(L"Source Table");
        dlg.SetStatusText(L"Connecting to caster");
        std::shared_ptr<CWaitState> state = dlg.GetState();
        bool cancelVisible = !allowed;
        CString title;
        CString shownStatus;
        CString statusAfterCancel;
        std::vector<int> positions;
        int start = -1;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                cancelVisible = w->GetDlgItem(CWaitDlg::IDC_CANCEL_BUTTON)->IsWindowVisible() != FALSE;
                                // Enter is no report of success: the dialog waits
                                // for the end below.
                                w->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
                                vl::ui::test::ProcessEvents();
                                title = ControlText(w, CWaitDlg::IDC_TITLE);
                                state->SetStatus(L"Reading the source table");
                                state->PostRefresh();
                                vl::ui::test::PumpUntil(
                                    [&] { return ControlText(w, CWaitDlg::IDC_STATUS) == L"Reading the source table"; },
                                    2000);
                                shownStatus = ControlText(w, CWaitDlg::IDC_STATUS);
                                auto* bar = static_cast<CProgressCtrl*>(w->GetDlgItem(CWaitDlg::IDC_PROGRESS));
                                // The real timer may have ticked already.
                                start = bar->GetPos();
                                for (int i = 0; i < 12; ++i) {
                                    w->SendMessage(WM_TIMER, CWaitDlg::PROGRESS_TIMER, 0);
                                    positions.push_back(bar->GetPos());
                                }
                                if (allowed) {
                                    w->SendMessage(WM_COMMAND,
                                                   MAKELONG(CWaitDlg::IDC_CANCEL_BUTTON, BN_CLICKED), 0);
                                    state->SetStatus(L"Late status");
                                    state->PostRefresh();
                                    vl::ui::test::ProcessEvents();
                                    statusAfterCancel = ControlText(w, CWaitDlg::IDC_STATUS);
                                }
                                state->SetError(L"Caster refused the connection");
                                state->RequestEnd();
                            })
                            .Keep());
        AnswerNextModal(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), 2);
        ASSERT_FALSE(CPrompt::Shown().empty());
        EXPECT_EQ(CPrompt::Shown().back().message,
                  CString(allowed ? L"The process has been cancelled." : L"Caster refused the connection"));
        EXPECT_EQ(cancelVisible, allowed == 1);
        EXPECT_EQ(title, CString(L"Source Table"));
        EXPECT_EQ(shownStatus, CString(L"Reading the source table"));
        // One step per tick, 10 followed by 0: twelve ticks go round once.
        std::vector<int> expected;
        for (int i = 0, p = start; i < 12; ++i)
            expected.push_back(p = p + 1 > 10 ? 0 : p + 1);
        EXPECT_EQ(positions, expected);
        if (allowed) {
            EXPECT_EQ(statusAfterCancel, CString(L"Cancelling the process"));
        }
    }
}

TEST_F(WaitDlgTest, RendersOverTheHandheldScreen)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    const std::pair<CSize, const char*> screens[] = {{CSize(480, 640), "480x640"}, {CSize(640, 480), "640x480"}};
    for (const auto& [size, suffix] : screens) {
        vl::ui::SetScreenSize(size.cx, size.cy);
        CWaitDlg dlg;
        dlg.m_nCancelAllowed = 1;
        dlg.SetTitleText(L"Connecting to the GNSS receiver");
        dlg.SetStatusText(L"Opening port COM3 at 115200 baud");
        const std::string path = folder + "/wait_" + suffix + ".png";
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                w->SendMessage(WM_TIMER, CWaitDlg::PROGRESS_TIMER, 0);
                                w->SendMessage(WM_TIMER, CWaitDlg::PROGRESS_TIMER, 0);
                                w->SendMessage(WM_TIMER, CWaitDlg::PROGRESS_TIMER, 0);
                                w->UpdateWindow();
                                EXPECT_TRUE(vl::ui::RenderToPng(w, path));
                            })
                            .End(IDCANCEL));
        EXPECT_EQ(dlg.DoModal(), 2);
    }
}

} // namespace
