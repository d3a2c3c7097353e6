// Windows: creation and destruction order, the windows a host leaves ended
// at its end, geometry, ids and notifications, subclassing, input with
// Windows key codes, and painting (a window moved during a paint is shown at
// its new place).
#include "App.h"
#include "Dc.h"
#include "Gdi.h"
#include "HostEnd.h"
#include "UiTestHooks.h"
#include "Wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using vl::ui::test::ProcessEvents;

// Writes its messages, prefixed with its name, into a log that several windows share, so one
// vector shows how the messages of parent, child and owned windows interleave.
class Recorder : public CWnd {
public:
    // The log is held by reference, so it has to be declared before the recorders that write to it
    // and outlive them.
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    int OnCreate(LPCREATESTRUCT cs) override
    {
        log_.push_back(name_ + ":create");
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT type, int cx, int cy) override
    {
        // Logged before the base call, so this entry stands ahead of anything the base handler
        // might cause.
        log_.push_back(name_ + ":size " + std::to_string(cx) + "x" + std::to_string(cy));
        CWnd::OnSize(type, cx, cy);
    }
    void OnDestroy() override
    {
        log_.push_back(name_ + ":destroy");
        CWnd::OnDestroy();
    }
    // Does no more than log. The recorders are locals or held by unique_ptr, so the window's last
    // message must not delete the object.
    void PostNcDestroy() override { log_.push_back(name_ + ":ncdestroy"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(Wnd, CreationAndDestructionFollowTheWindowsOrder)
{
    std::vector<std::string> log;
    Recorder parent(log, "parent");
    Recorder child(log, "child");
    // The rectangle gives edges, not a size: 210 - 10 by 170 - 20 is the 200x150 that OnSize
    // reports below.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Parent", WS_POPUP, CRect(10, 20, 210, 170), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, L"Child", WS_CHILD | WS_VISIBLE, CRect(5, 5, 55, 35), &parent, 7));
    // The whole log is compared, so a second size message, or any recorded message to the parent
    // while the child is created, would fail here too.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:create", "parent:size 200x150", "child:create", "child:size 50x30"}));

    EXPECT_EQ(parent.GetDlgItem(7), &child);
    EXPECT_EQ(parent.GetDlgItem(8), nullptr);
    EXPECT_EQ(child.GetDlgCtrlID(), 7);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_TRUE(parent.IsChild(&child));
    CString text;
    child.GetWindowText(text);
    EXPECT_EQ(text, CString(L"Child"));

    CRect rc;
    child.GetWindowRect(&rc);
    // The child's place is relative to the parent's client area: (5,5) plus the parent's origin
    // (10,20) gives (15,25), and its 50x30 size gives the far corner (65,55).
    EXPECT_EQ(rc, CRect(15, 25, 65, 55));
    CPoint p(1, 2);
    child.ClientToScreen(&p);
    // Client to screen adds the child's origin: (1,2) + (15,25) = (16,27). The parent then
    // subtracts its own, (10,20), which leaves (6,7).
    EXPECT_EQ(p, CPoint(16, 27));
    parent.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(6, 7));

    // The handles are copied now because destruction clears m_hWnd, and the checks afterwards need
    // the old values.
    const HWND ph = parent.m_hWnd;
    const HWND ch = child.m_hWnd;
    log.clear();
    ASSERT_TRUE(parent.DestroyWindow());
    // The parent hears WM_DESTROY first; children end before the parent's last message.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:destroy", "child:destroy", "child:ncdestroy", "parent:ncdestroy"}));
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(ph));
    EXPECT_FALSE(IsWindow(ch));
    EXPECT_EQ(CWnd::FromHandle(ch), nullptr);
    // Posting to an ended window has to report failure at once instead of queueing a message that
    // no window can receive.
    EXPECT_FALSE(::PostMessage(ph, WM_USER, 0, 0));
}

// An owned window that takes a companion window (owned by the same owner)
// down with it, as a dialog does with its keypad.
class TakesCompanion : public Recorder {
public:
    TakesCompanion(std::vector<std::string>& log, CWnd& companion) : Recorder(log, "dialog"), companion_(companion) {}
    void OnDestroy() override
    {
        // Runs while the frame is already ending its owned windows, so the companion goes in the
        // middle of that work. The result is ignored because the companion may have ended first.
        companion_.DestroyWindow();
        Recorder::OnDestroy();
    }

private:
    CWnd& companion_;
};

TEST(Wnd, OwnedWindowsThatGoTogetherAreEachDestroyedOnce)
{
    std::vector<std::string> log;
    Recorder frame(log, "frame");
    Recorder keypad(log, "keypad");
    TakesCompanion dialog(log, keypad);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 100, 100), &frame, 0));
    // The keypad's owner is the frame, not the dialog. So two paths lead to its destruction, the
    // frame's own teardown and the dialog's OnDestroy, and the test needs both.
    ASSERT_TRUE(keypad.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 100, 100, 200), &frame, 0));
    ASSERT_EQ(keypad.GetOwner(), &frame);
    log.clear();
    ASSERT_TRUE(frame.DestroyWindow());
    // Entries are counted instead of comparing the whole log, which leaves open whether dialog or
    // keypad ends first. A window destroyed by both paths would count 2.
    EXPECT_EQ(std::count(log.begin(), log.end(), "keypad:destroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "dialog:destroy"), 1);
    EXPECT_EQ(log.back(), "frame:ncdestroy");
    EXPECT_EQ(keypad.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// Windows a host left open (held by objects that live on, as statics do)
// end at the host's end steps, each once, children and owned windows with
// them, so that none is left to the destructors of statics.
TEST(Wnd, TheHostsEndStepsEndEveryWindowLeftOpen)
{
    std::vector<std::string> log;
    auto frame = std::make_unique<Recorder>(log, "frame");
    auto child = std::make_unique<Recorder>(log, "child");
    auto owned = std::make_unique<Recorder>(log, "owned");
    auto other = std::make_unique<Recorder>(log, "other");
    ASSERT_TRUE(frame->CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(child->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(5, 5, 55, 35), frame.get(), 7));
    ASSERT_TRUE(owned->CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 100, 100), frame.get(), 0));
    // A second top-level window without an owner: ending the frame and what hangs on it is not
    // enough to pass.
    ASSERT_TRUE(other->CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    // Taken before the end steps, which must reset each object's m_hWnd.
    const HWND handles[] = {frame->m_hWnd, child->m_hWnd, owned->m_hWnd, other->m_hWnd};
    log.clear();
    vl::host::End();
    for (const char* name : {"frame", "child", "owned", "other"}) {
        // The child and the owned window could be reached through the frame and also on their own.
        // Exactly 1 shows they are not ended twice, and not skipped.
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + ":destroy"), 1) << name;
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + ":ncdestroy"), 1) << name;
    }
    for (const HWND h : handles)
        EXPECT_FALSE(IsWindow(h));
    // The objects are still alive here, so this reads real members and shows that they were
    // detached from their windows.
    for (const auto* w : {frame.get(), child.get(), owned.get(), other.get()})
        EXPECT_EQ(w->m_hWnd, nullptr);
    // Nothing is left for a second end.
    log.clear();
    vl::host::End();
    EXPECT_TRUE(log.empty());
}

// Counts size and move messages, including those sent during creation, so the totals checked at
// the end start from 1 and not 0.
class SizeCounter : public CWnd {
public:
    int sizes = 0;
    int moves = 0;
    void OnSize(UINT, int, int) override { ++sizes; }
    void OnMove(int, int) override { ++moves; }
};

TEST(Wnd, SetWindowPosHonoursItsFlags)
{
    CWnd parent;
    // The parent has to be visible, because IsWindowVisible answers for a child only when its
    // parents are shown as well.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
    SizeCounter w;
    ASSERT_TRUE(w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &parent, 1));

    struct Case {
        const char* name;
        UINT flags;
        // Holds the four numbers for SetWindowPos in order: x, y, width, height. Right and bottom
        // are therefore a size here, while in expected they are edges.
        CRect request;
        CRect expected;
        bool visible;
    };
    // The cases run in order on one window and each starts where the last one ended, so they
    // cannot be reordered. The 50x30 window moves to (20,30) and ends at (70,60); size 80x20 then
    // makes that (100,50); moving to (5,6) keeps 80x20 and gives (85,26); the last sets place
    // (1,2) and size 11x12, hence (12,14).
    const Case cases[] = {
        {"move only", SWP_NOSIZE | SWP_NOZORDER, CRect(20, 30, 0, 0), CRect(20, 30, 70, 60), true},
        {"size only", SWP_NOMOVE | SWP_NOZORDER, CRect(0, 0, 80, 20), CRect(20, 30, 100, 50), true},
        {"hide, keep place", SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW, CRect(), CRect(20, 30, 100, 50), false},
        {"show and move", SWP_NOSIZE | SWP_SHOWWINDOW, CRect(5, 6, 0, 0), CRect(5, 6, 85, 26), true},
        {"both", SWP_NOZORDER, CRect(1, 2, 11, 12), CRect(1, 2, 12, 14), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four numbers are passed each time, even those the flags tell it to ignore, such as
        // the zero size of a pure move.
        w.SetWindowPos(&CWnd::wndTop, c.request.left, c.request.top, c.request.right, c.request.bottom, c.flags);
        CRect rc;
        w.GetWindowRect(&rc);
        parent.ScreenToClient(&rc);
        EXPECT_EQ(rc, c.expected);
        EXPECT_EQ(w.IsWindowVisible() != FALSE, c.visible);
    }
    // Each change of size was reported once, each change of place once.
    EXPECT_EQ(w.sizes, 1 + 2);
    // The 1 is the message from creation. Three cases change the place (move only, show and move,
    // both) and two change the size (size only, both); hiding adds to neither count.
    EXPECT_EQ(w.moves, 1 + 3);
    // ShowWindow answers the previous visibility.
    EXPECT_TRUE(w.ShowWindow(SW_HIDE));
    // Already hidden by the call before, so the answer is FALSE; the SW_SHOW that follows also
    // answers FALSE because it reports the state it found.
    EXPECT_FALSE(w.ShowWindow(SW_HIDE));
    EXPECT_FALSE(w.ShowWindow(SW_SHOW));
    parent.DestroyWindow();
}

// ---- notifications ------------------------------------------------------------------------

class Notified : public CWnd {
public:
    std::vector<std::string> got;
    void OnClicked() { got.push_back("clicked"); }
    // One handler serves the whole id range, so it is given the id to tell the controls apart.
    void OnRange(UINT id) { got.push_back("range " + std::to_string(id)); }
    void OnKillFocus102() { got.push_back("edit lost focus"); }
    void OnCloseUp() { got.push_back("combo closed"); }
    void OnSel() { got.push_back("parent selchange"); }
    void OnItemClick(NMHDR* hdr, LRESULT* result)
    {
        got.push_back("click from " + std::to_string(hdr->idFrom));
        *result = 7;
    }
    // Expected not to run: the control handles this code itself, and an entry from here would
    // break the final comparison.
    void OnDbl(NMHDR*, LRESULT*) { got.push_back("parent dblclk"); }
    void OnMenuCommand() { got.push_back("command 200"); }
    // Packs both parameters into the result, so 4 and 2 give 402 and swapped or lost parameters
    // would show.
    LRESULT OnPrivate(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w * 100 + static_cast<WPARAM>(l)); }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override
    {
        got.push_back("hscroll " + std::to_string(code) + " " + std::to_string(pos) + " from " +
                      std::to_string(reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID()));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Notified, CWnd)
    ON_BN_CLICKED(101, &Notified::OnClicked)
    ON_CONTROL_RANGE(BN_CLICKED, 110, 119, &Notified::OnRange)
    ON_EN_KILLFOCUS(102, &Notified::OnKillFocus102)
    ON_CBN_CLOSEUP(103, &Notified::OnCloseUp)
    ON_CBN_SELCHANGE(104, &Notified::OnSel)
    ON_NOTIFY(NM_CLICK, 105, &Notified::OnItemClick)
    ON_NOTIFY(NM_DBLCLK, 106, &Notified::OnDbl)
    ON_COMMAND(200, &Notified::OnMenuCommand)
    ON_MESSAGE(WM_USER + 4, &Notified::OnPrivate)
END_MESSAGE_MAP()

// A control that handles some of its own notifications (reflection).
class Reflecting : public CWnd {
public:
    // Points at the parent's list, so control and parent entries share one order. It must be set
    // before the first notification, as the handlers use it unchecked.
    std::vector<std::string>* got = nullptr;
    BOOL OnSelChange()
    {
        got->push_back("control selchange");
        return FALSE;   // the parent hears it too
    }
    // Reflected without the EX form, so the notification counts as handled here: the parent is not
    // asked, and 3 becomes the result of the parent's SendMessage.
    void OnDblClk(NMHDR*, LRESULT* result)
    {
        got->push_back("control dblclk");
        *result = 3;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Reflecting, CWnd)
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, &Reflecting::OnSelChange)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &Reflecting::OnDblClk)
END_MESSAGE_MAP()

TEST(Wnd, NotificationsReachTheHandlerOfTheirIdAndCode)
{
    Notified parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    // Builds WM_COMMAND as a control would: id in the low word, code in the high word, the
    // control's handle in lParam. The id is passed separately, so one window can stand in for
    // several ids.
    auto notify = [&](int id, UINT code, CWnd* from) {
        return parent.SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), static_cast<WORD>(code)),
                                  reinterpret_cast<LPARAM>(from ? from->m_hWnd : nullptr));
    };
    CWnd button;
    ASSERT_TRUE(button.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &parent, 101));
    CWnd edit;
    ASSERT_TRUE(edit.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &parent, 102));
    Reflecting combo;
    combo.got = &parent.got;
    ASSERT_TRUE(combo.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &parent, 104));

    notify(101, BN_CLICKED, &button);
    notify(101, BN_SETFOCUS, &button);   // no handler for this code
    // The button's own id is 101, but the message says 113, which lies in 110 to 119; the handler
    // is picked by the id in the message.
    notify(113, BN_CLICKED, &button);
    notify(120, BN_CLICKED, &button);    // outside the range
    notify(102, EN_KILLFOCUS, &edit);
    notify(103, CBN_CLOSEUP, &edit);
    notify(102, EN_KILLFOCUS, nullptr);  // without a control it is a command (code 0), not a notification
    // Gives two entries: the control's handler runs first and returns FALSE, then the parent's
    // handler runs.
    notify(104, CBN_SELCHANGE, &combo);

    NMHDR hdr;
    hdr.hwndFrom = button.m_hWnd;
    hdr.idFrom = 105;
    hdr.code = NM_CLICK;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 105, reinterpret_cast<LPARAM>(&hdr)), 7);
    hdr.hwndFrom = combo.m_hWnd;
    hdr.idFrom = 106;
    hdr.code = NM_DBLCLK;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 106, reinterpret_cast<LPARAM>(&hdr)), 3);   // handled by the control

    // The low word is the scroll code and the high word the position; they arrive split, as
    // "hscroll 4 37".
    parent.SendMessage(WM_HSCROLL, MAKELONG(SB_THUMBPOSITION, 37), reinterpret_cast<LPARAM>(button.m_hWnd));
    // Posted, not sent, so it waits in the queue until ProcessEvents and its entry comes last,
    // although the WM_USER message below is issued later.
    parent.PostMessage(WM_COMMAND, 200, 0);
    EXPECT_EQ(parent.SendMessage(WM_USER + 4, 4, 2), 402);
    ProcessEvents();

    // The exact list also proves the silent cases: the unhandled code, id 120, the kill focus
    // without a control and the parent's double click leave no entry.
    EXPECT_EQ(parent.got, (std::vector<std::string>{"clicked", "range 113", "edit lost focus", "combo closed",
                                                    "control selchange", "parent selchange", "click from 105",
                                                    "control dblclk", "hscroll 4 37 from 101", "command 200"}));
    parent.DestroyWindow();
}

class Grid : public CWnd {
public:
    int pings = 0;
    LRESULT OnPing(WPARAM, LPARAM)
    {
        ++pings;
        return 55;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Grid, CWnd)
    ON_MESSAGE(WM_USER + 9, &Grid::OnPing)
END_MESSAGE_MAP()

TEST(Wnd, SubclassingMovesTheMessagesAndKeepsTheClassName)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CWnd placeholder;
    ASSERT_TRUE(placeholder.Create(L"MFCGridCtrl", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 9));
    wchar_t cls[64];
    ASSERT_GT(GetClassName(placeholder.m_hWnd, cls, 64), 0);
    EXPECT_STREQ(cls, L"MFCGridCtrl");
    const HWND h = placeholder.m_hWnd;
    // Before subclassing no handler knows this message and the answer is 0, so the 55 seen later
    // can come only from Grid.
    EXPECT_EQ(::SendMessage(h, WM_USER + 9, 0, 0), 0);

    Grid grid;
    // Finds the child by its id and attaches the Grid object to the existing window; the handle
    // stays the same and no new window is made.
    ASSERT_TRUE(grid.SubclassDlgItem(9, &parent));
    EXPECT_EQ(grid.m_hWnd, h);
    EXPECT_EQ(parent.GetDlgItem(9), &grid);
    EXPECT_EQ(CWnd::FromHandle(h), &grid);
    // Sent to the handle or through the old object, the message reaches the new class.
    EXPECT_EQ(::SendMessage(h, WM_USER + 9, 0, 0), 55);
    // The old object still holds the handle, but its message goes to the window's current handler,
    // which is Grid.
    EXPECT_EQ(placeholder.SendMessage(WM_USER + 9), 55);
    EXPECT_EQ(grid.pings, 2);
    EXPECT_EQ(grid.UnsubclassWindow(), h);
    // Undoing the subclassing gives the window back to the first object, which is why destroying
    // the parent clears the placeholder's m_hWnd.
    EXPECT_EQ(CWnd::FromHandle(h), &placeholder);
    parent.DestroyWindow();
    EXPECT_EQ(placeholder.m_hWnd, nullptr);
}

// ---- input ------------------------------------------------------------------------------

class InputTarget : public CWnd {
public:
    // The handlers below record and do not call the base class. The wheel has no handler here,
    // which lets it pass on to the parent.
    std::vector<std::string> got;
    void OnKeyDown(UINT c, UINT, UINT) override { got.push_back("down " + std::to_string(c)); }
    void OnChar(UINT c, UINT, UINT) override { got.push_back("char " + std::to_string(c)); }
    void OnLButtonDown(UINT, CPoint p) override
    {
        got.push_back("ldown " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnLButtonUp(UINT, CPoint) override { got.push_back("lup"); }
    void OnLButtonDblClk(UINT, CPoint) override { got.push_back("ldbl"); }
};

class Filtering : public CWnd {
public:
    std::vector<std::string> got;
    // Sees messages meant for the child before they are dispatched. TRUE swallows the message, so
    // the target's OnKeyDown does not run for F5; FALSE lets the others through.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F5) {
            got.push_back("filtered F5");
            return TRUE;
        }
        return FALSE;
    }
    BOOL OnMouseWheel(UINT, short delta, CPoint) override
    {
        got.push_back("wheel " + std::to_string(delta));
        return TRUE;
    }
};

TEST(Wnd, KeysAndMouseArriveWithWindowsCodes)
{
    Filtering parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    InputTarget target;
    ASSERT_TRUE(target.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &parent, 1));

    // The key code for a letter is that of its capital, 65, while the character arrives separately
    // as 97. The arrow key below has no character and gives just "down 37".
    vl::ui::test::PressKey(&target, 'A', L'a');
    vl::ui::test::PressKey(&target, VK_LEFT);
    vl::ui::test::PressKey(&target, VK_F5);   // the parent's PreTranslateMessage takes it
    // The point is in the target's client coordinates and arrives unchanged as 12,8, although the
    // target sits at (10,10) in its parent.
    vl::ui::test::Tap(&target, POINT{12, 8});
    // A double tap gives down, up, double click, up: the second press arrives as a double click in
    // place of another button down.
    vl::ui::test::Tap(&target, POINT{3, 4}, true);
    vl::ui::test::Wheel(&target, POINT{5, 5}, -WHEEL_DELTA);   // unhandled: goes to the parent
    EXPECT_EQ(target.got, (std::vector<std::string>{"down 65", "char 97", "down 37", "ldown 12,8", "lup",
                                                    "ldown 3,4", "lup", "ldbl", "lup"}));
    EXPECT_EQ(parent.got, (std::vector<std::string>{"filtered F5", "wheel -120"}));
    parent.DestroyWindow();
}

// ---- painting ------------------------------------------------------------------------------

class Block : public CWnd {
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(200, 0, 0));
    }
};

// Lays its child out while painting, as the program's dialogs do.
class LayoutInPaint : public CWnd {
public:
    // While null, painting leaves the layout alone; the second half of the test relies on that to
    // count repaints without a move.
    CWnd* child = nullptr;
    int erases = 0;
    int paints = 0;
    BOOL OnEraseBkgnd(CDC* dc) override
    {
        ++erases;
        return CWnd::OnEraseBkgnd(dc);
    }
    void OnPaint() override
    {
        ++paints;
        // Marks the window's dirty area as painted; without it the window would stay invalid and
        // be asked to paint again.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
        // Moves the child after the parent has filled its background and while its paint is still
        // under way, the case this test is about.
        if (child)
            child->MoveWindow(100, 60, 40, 30);
    }
};

TEST(Wnd, AWindowMovedWhilePaintingIsShownAtItsNewPlace)
{
    LayoutInPaint parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 200, 150), nullptr, 0));
    Block block;
    ASSERT_TRUE(block.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 40), &parent, 1));
    parent.child = &block;
    // The parent was created hidden, so its first paint comes after the child pointer is set and
    // includes the move.
    parent.ShowWindow(SW_SHOW);
    const vl::ui::test::Picture pic = vl::ui::test::ScreenPicture(&parent);
    ASSERT_EQ(pic.width, 200);
    // The child now covers x 100 to 140 and y 60 to 90, and (120,75) is its centre. The next
    // point, (25,20), lies inside its old rectangle (10,10)-(50,40).
    EXPECT_EQ(pic.At(120, 75), RGB(200, 0, 0));     // the new place
    EXPECT_EQ(pic.At(25, 20), RGB(255, 255, 255));  // the old place, painted over
    EXPECT_EQ(pic.At(5, 5), RGB(255, 255, 255));

    // Invalidate with and without erasing the background.
    parent.child = nullptr;
    // Counts are taken as a starting point because the number of paints needed for the first
    // showing is not fixed.
    const int erases = parent.erases;
    const int paints = parent.paints;
    parent.Invalidate(FALSE);
    ProcessEvents();
    EXPECT_EQ(parent.erases, erases);
    // At least one more paint is required, not exactly one; the erase count, in contrast, has to
    // stay the same here and grow by exactly 1 after Invalidate(TRUE).
    EXPECT_GT(parent.paints, paints);
    parent.Invalidate(TRUE);
    ProcessEvents();
    EXPECT_EQ(parent.erases, erases + 1);
    parent.DestroyWindow();
}

} // namespace
