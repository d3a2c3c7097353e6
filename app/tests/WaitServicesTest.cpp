// The application's wait dialog and the setters a GNSS driver's worker
// thread reports through; the event sounds.
#include "VeltranoApp.h"

#include "App.h"
#include "Encoding.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "WaitDlg.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class WaitServicesTest : public LangbaseTest {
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
        LangbaseTest::TearDown();
    }

    CVeltranoApp m_app;
    std::thread m_worker;
};

// A worker that fails before the dialog has opened: its error and its end
// reach the dialog, which shows the error and ends with failure instead of
// waiting for an end that never comes.
TEST_F(WaitServicesTest, WorkerEndingBeforeTheDialogOpensIsNotLost)
{
    m_app.BeginWaitOperation();
    m_worker = std::thread([this] {
        m_app.SetWaitStatus(L"Opening port");
        m_app.SetWaitError(L"Port COM3 could not be opened");
        m_app.EndWaitWithError(L"");
    });
    m_worker.join();
    AnswerNextModal(ModalScript().Keep());
    AnswerNextModal(IDCANCEL);
    EXPECT_EQ(m_app.RunWaitDialog(L"Connect GNSS", L"Connecting", 1), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Port COM3 could not be opened"));
    EXPECT_EQ(m_app.GetWaitDlg(), nullptr);
}

// Without BeginWaitOperation the hand-over waits for the dialog to open.
TEST_F(WaitServicesTest, EndWaitsForTheDialogToOpen)
{
    m_app.SetWaitGraceMs(10000);
    m_worker = std::thread([this] { m_app.EndWaitWithError(L"No reply from the receiver"); });
    AnswerNextModal(ModalScript().Keep());
    AnswerNextModal(IDCANCEL);
    EXPECT_EQ(m_app.RunWaitDialog(L"Connect GNSS", L"Connecting", 0), 0);
    m_worker.join();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"No reply from the receiver"));
}

// Reports with no operation open go nowhere and do not end a later dialog;
// a worker that outlives its dialog can still report safely.
TEST_F(WaitServicesTest, ReportsOutsideAnOperationGoNowhere)
{
    m_app.SetWaitGraceMs(20);
    m_app.SetWaitStatus(L"Nobody listens");
    m_app.SetWaitError(L"Stale error");
    m_app.EndWaitWithError(L"Stale end");   // returns after the grace time

    CString statusShown;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            m_worker = std::thread([this] {
                                m_app.SetWaitStatus(L"Configuring the rover");
                                m_app.SetWaitResult(L"Rover started");
                                m_app.SetWaitResult(L"Ignored");
                                m_app.EndWaitWithError(L"");
                            });
                            m_worker.join();
                            statusShown = static_cast<CWaitDlg*>(dlg)->GetState()->Read().status;
                        })
                        .Keep());
    AnswerNextModal(IDCANCEL);
    EXPECT_EQ(m_app.RunWaitDialog(L"Rover", L"Starting", 1), 1);
    EXPECT_EQ(statusShown, CString(L"Configuring the rover"));
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Rover started"));

    // The operation is over: late reports change nothing and crash nothing.
    m_app.SetWaitStatus(L"Late");
    m_app.EndWaitWithError(L"Late end");
    EXPECT_EQ(m_app.GetWaitDlg(), nullptr);
}

// One wait dialog at a time.
TEST_F(WaitServicesTest, NestedRunIsRefused)
{
    int nested = -1;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd*) {
                            nested = m_app.RunWaitDialog(L"Again", L"", 0);
                            m_app.EndWaitWithError(L"");
                        })
                        .Keep());
    EXPECT_EQ(m_app.RunWaitDialog(L"Connect GNSS", L"Connecting", 0), 1);
    EXPECT_EQ(nested, 0);
}

// Event types 1 to 12 play their WAV resource; others beep.
TEST_F(WaitServicesTest, EventSounds)
{
    struct Case {
        int type;
        bool beep;
        UINT resource;
    };
    const Case cases[] = {{0, true, 0}, {1, false, 69}, {4, false, 74}, {6, false, 65},
                          {7, false, 614}, {12, false, 619}, {13, true, 0}};
    vl::ui::test::ProcessEvents();   // the window layer takes the sounds from here on
    for (const Case& t : cases) {
        vl::ui::test::ClearSoundLog();
        m_app.PlayEventSound(t.type);
        ASSERT_EQ(vl::ui::test::SoundLog().size(), 1u) << t.type;
        const auto& s = vl::ui::test::SoundLog()[0];
        if (t.beep) {
            EXPECT_EQ(s.kind, static_cast<int>(vl::sys::SoundRequest::Kind::Beep)) << t.type;
            EXPECT_EQ(s.beepType, MB_ICONEXCLAMATION) << t.type;
        } else {
            EXPECT_EQ(s.kind, static_cast<int>(vl::sys::SoundRequest::Kind::Resource)) << t.type;
            EXPECT_EQ(s.resourceId, t.resource) << t.type;
            EXPECT_EQ(s.flags & (SND_ASYNC | SND_NODEFAULT | SND_NOWAIT), SND_ASYNC | SND_NODEFAULT | SND_NOWAIT);
        }
    }
}

} // namespace
