// Messages across threads, registered messages and timers.
#include "App.h"
#include "UiTestHooks.h"
#include "Wnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using vl::ui::test::PumpUntil;

TEST(Messages, RegisteredIdsAreStableByName)
{
    // 0xC000 to 0xFFFF is the range Windows keeps for registered messages, so such an id cannot
    // collide with the WM_USER + n ids used further down.
    const UINT a = RegisterWindowMessage(L"T2_UpdateTrack");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage(L"T2_UpdateTrack"), a);
    EXPECT_EQ(RegisterWindowMessage(L"t2_updatetrack"), a);   // names compare without case
    const UINT b = RegisterWindowMessage(L"T2_ViewRecenter");
    EXPECT_NE(a, b);
    // An empty name is refused with 0, which lies outside the valid range.
    EXPECT_EQ(RegisterWindowMessage(L""), 0u);

    // Threads registering the same new name at once all get one id.
    std::vector<UINT> ids(8);
    // Each thread writes only its own element of a vector sized beforehand, and all are joined
    // before the ids are read, so no lock is needed.
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&ids, i] { ids[i] = RegisterWindowMessage(L"VL_StartApp"); });
    for (auto& t : threads)
        t.join();
    for (UINT id : ids)
        EXPECT_EQ(id, ids.front());
    EXPECT_NE(ids.front(), a);
    EXPECT_NE(ids.front(), b);
}

// Defined ahead of the message map that uses it, because namespace-scope objects in one source
// file are initialised in order of definition.
const UINT kTrackMessage = RegisterWindowMessage(L"T2_UpdateTrack");

class Receiver : public CWnd {
public:
    // Needs no lock: the handler runs on the UI thread, which is also the thread that reads it in
    // the test.
    std::vector<std::pair<int, LPARAM>> posted;   // (worker, sequence)
    std::thread::id handledOn;
    std::atomic<int> tracks{0};

    LRESULT OnPosted(WPARAM worker, LPARAM sequence)
    {
        posted.emplace_back(static_cast<int>(worker), sequence);
        return 0;
    }
    LRESULT OnAdd(WPARAM a, LPARAM b)
    {
        // Recorded so that the test can tell whether the handler ran on the UI thread or on the
        // sender's.
        handledOn = std::this_thread::get_id();
        return static_cast<LRESULT>(a) + b;
    }
    LRESULT OnTrack(WPARAM, LPARAM)
    {
        ++tracks;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Receiver, CWnd)
    ON_MESSAGE(WM_USER + 1, &Receiver::OnPosted)
    ON_MESSAGE(WM_USER + 2, &Receiver::OnAdd)
    ON_REGISTERED_MESSAGE(kTrackMessage, &Receiver::OnTrack)
END_MESSAGE_MAP()

TEST(Messages, PostsFromWorkersArriveOnTheUiThreadInOrder)
{
    Receiver r;
    ASSERT_TRUE(r.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // The workers get the plain handle, not the object; the copy is also still at hand for the
    // post made after the window is destroyed.
    const HWND h = r.m_hWnd;
    constexpr int kPosts = 500;
    std::vector<std::thread> workers;
    std::atomic<int> refused{0};
    for (int w = 0; w < 2; ++w)
        workers.emplace_back([h, w, &refused] {
            for (int i = 0; i < kPosts; ++i)
                if (!::PostMessage(h, WM_USER + 1, static_cast<WPARAM>(w), i))
                    ++refused;
            ::PostMessage(h, kTrackMessage, 0, 0);
        });
    for (auto& t : workers)
        t.join();
    // Nothing is handled before the UI thread runs its loop.
    EXPECT_TRUE(r.posted.empty());
    // Two workers with 500 posts each give 1000 entries, plus one track message from each.
    ASSERT_TRUE(PumpUntil([&] { return r.posted.size() == 2 * kPosts && r.tracks == 2; }));
    EXPECT_EQ(refused, 0);
    // Order is promised per worker, not between workers. next[w] is the sequence number expected
    // from worker w: (0,0), (1,0), (0,1) passes, while (0,1) before (0,0) fails.
    LPARAM next[2] = {0, 0};
    for (const auto& [worker, sequence] : r.posted) {
        EXPECT_EQ(sequence, next[worker]);
        next[worker] = sequence + 1;
    }
    r.DestroyWindow();
    EXPECT_FALSE(::PostMessage(h, WM_USER + 1, 0, 0));
}

TEST(Messages, SendFromAWorkerWaitsForTheUiThreadsResult)
{
    Receiver r;
    ASSERT_TRUE(r.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    const HWND h = r.m_hWnd;
    std::atomic<bool> done{false};
    LRESULT result = 0;
    std::thread worker([&] {
        result = ::SendMessage(h, WM_USER + 2, 40, 2);
        done = true;
    });
    // The worker stays blocked in SendMessage until this thread handles the message, so pumping
    // has to come before the join; joining first would deadlock.
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(r.handledOn, std::this_thread::get_id());
    // On the UI thread SendMessage calls the handler directly.
    EXPECT_EQ(r.SendMessage(WM_USER + 2, 1, 2), 3);
    r.DestroyWindow();
    // A window gone: a worker's send returns 0 at once.
    std::thread late([&] { result = ::SendMessage(h, WM_USER + 2, 1, 1); });
    // Joining without pumping works here because a send to a destroyed window does not wait for
    // this thread. The result still held 42, so the 0 comes from this send.
    late.join();
    EXPECT_EQ(result, 0);
}

class Ticker : public CWnd {
public:
    int first = 0;
    int second = 0;
    void OnTimer(UINT_PTR id) override
    {
        if (id == 1)
            ++first;
        else if (id == 2)
            ++second;
    }
};

// Global because a timer procedure is a plain function with no object to count in.
int g_procTicks = 0;
void CALLBACK_Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_procTicks;
}

TEST(Messages, TimersFireUntilKilled)
{
    Ticker t;
    ASSERT_TRUE(t.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(t.SetTimer(1, 10), 1u);
    ASSERT_TRUE(PumpUntil([&] { return t.first >= 3; }));
    EXPECT_TRUE(t.KillTimer(1));
    EXPECT_FALSE(t.KillTimer(1));
    const int stopped = t.first;
    // Another timer keeps running; the killed one stays quiet meanwhile.
    EXPECT_EQ(t.SetTimer(2, 10), 2u);
    // Five ticks at the same 10 ms period give timer 1 ample time to show itself if it were still
    // alive.
    ASSERT_TRUE(PumpUntil([&] { return t.second >= 5; }));
    EXPECT_EQ(t.first, stopped);

    // A timer procedure is called instead of WM_TIMER.
    g_procTicks = 0;
    t.SetTimer(3, 10, &CALLBACK_Tick);
    ASSERT_TRUE(PumpUntil([&] { return g_procTicks >= 2; }));
    // Destroying the window ends its timers.
    t.DestroyWindow();
    // Timers 2 and 3 were both running when the window went. The counts are taken now and compared
    // after another window's timer has kept the loop busy for three ticks.
    const int ticks = g_procTicks;
    const int seconds = t.second;
    Ticker other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    other.SetTimer(1, 10);
    ASSERT_TRUE(PumpUntil([&] { return other.first >= 3; }));
    EXPECT_EQ(g_procTicks, ticks);
    EXPECT_EQ(t.second, seconds);
    other.DestroyWindow();
}

// Posted messages pass PreTranslateMessage of the application first.
class FilteringApp : public CWinApp {
public:
    int seen = 0;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_USER + 3) {
            ++seen;
            // TRUE stops the message here; with wParam 0 it goes on to the window.
            return msg->wParam == 1;   // consumed
        }
        return CWinApp::PreTranslateMessage(msg);
    }
};

class Counter : public CWnd {
public:
    int got = 0;
    LRESULT OnMsg(WPARAM, LPARAM)
    {
        ++got;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Counter, CWnd)
    ON_MESSAGE(WM_USER + 3, &Counter::OnMsg)
END_MESSAGE_MAP()

TEST(Messages, PreTranslateMessageSeesPostedMessagesFirst)
{
    FilteringApp app;
    Counter c;
    ASSERT_TRUE(c.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    c.PostMessage(WM_USER + 3, 1, 0);
    c.PostMessage(WM_USER + 3, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return app.seen == 2; }));
    // The filter counts a message before it is dispatched, so seen can reach 2 while the second
    // one is still undelivered.
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(c.got, 1);
    // Sent messages do not pass the filter.
    c.SendMessage(WM_USER + 3, 1, 0);
    // wParam 1 would have been consumed if posted; sent, it reaches the handler, so got rises to 2
    // and seen stays at 2.
    EXPECT_EQ(c.got, 2);
    EXPECT_EQ(app.seen, 2);
    c.DestroyWindow();
}

// Long work on the UI thread pumps messages: a posted click on the progress
// window's Cancel reaches its handler, and the pump reports the cancel.
class Progress : public CWnd {
public:
    bool cancelled = false;
    void OnCancel() { cancelled = true; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Progress, CWnd)
    ON_COMMAND(IDCANCEL, &Progress::OnCancel)
END_MESSAGE_MAP()

TEST(Messages, PumpingDuringLongWorkDeliversMessagesAndReportsCancel)
{
    Progress p;
    ASSERT_TRUE(p.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    int steps = 0;
    std::thread worker;
    // The handler that sets the flag runs inside this call, on this thread, which is why a plain
    // bool is enough.
    while (vl::ui::PeekAndPump(&p.cancelled)) {
        ++steps;
        if (steps == 3)
            worker = std::thread([h = p.m_hWnd] { ::PostMessage(h, WM_COMMAND, IDCANCEL, 0); });
        // Bounds the loop, so a lost cancel fails the test instead of hanging it.
        ASSERT_LT(steps, 1000000) << "the cancel never arrived";
    }
    worker.join();
    EXPECT_TRUE(p.cancelled);
    EXPECT_GE(steps, 3);
    // Quitting stops the work too.
    AfxPostQuitMessage(0);
    // No cancel flag is passed, so only the quit can make this return false.
    EXPECT_FALSE(vl::ui::PeekAndPump());
    EXPECT_TRUE(vl::ui::IsQuitting());
    // Clears the quit state, which would otherwise keep stopping the pump in later tests.
    vl::ui::test::Reset();
    EXPECT_TRUE(vl::ui::PeekAndPump());
    p.DestroyWindow();
}

} // namespace
