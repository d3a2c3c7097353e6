// Shared by the control tests: a top-level window that records what its
// controls tell it (WM_COMMAND, WM_NOTIFY with the notification records the
// controls send, WM_HSCROLL / WM_VSCROLL) and can answer WM_NOTIFY codes with
// a chosen result (to refuse a change).
#pragma once

#include "Controls.h"
#include "UiTestHooks.h"
#include "Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vl::ui::testing {

struct Notice {
    UINT message = 0;     // WM_COMMAND, WM_NOTIFY, WM_HSCROLL or WM_VSCROLL
    UINT id = 0;          // control id
    UINT code = 0;        // notification code, or the scroll code
    HWND from = nullptr;  // the control's handle
    int pos = 0;          // scroll position (WM_HSCROLL / WM_VSCROLL)
    NMLISTVIEW list;      // WM_NOTIFY of list controls (NMITEMACTIVATE begins the same)
    NMTREEVIEW tree;      // WM_NOTIFY of tree controls
    NMUPDOWN updown;      // UDN_DELTAPOS
};

class Host : public CWnd {
public:
    Host()
    {
        EXPECT_TRUE(CreateEx(0, nullptr, L"Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
    }
    ~Host() override
    {
        if (m_hWnd)
            DestroyWindow();
    }

    std::vector<Notice> log;
    // Results for WM_NOTIFY codes (0 when not listed).
    std::map<UINT, LRESULT> answers;

    // The codes heard from control id (any control: 0), in order.
    std::vector<UINT> Codes(UINT id = 0) const
    {
        std::vector<UINT> codes;
        for (const Notice& n : log)
            if (id == 0 || n.id == id)
                codes.push_back(n.code);
        return codes;
    }
    const Notice* Last(UINT code) const
    {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        Notice n;
        n.message = WM_COMMAND;
        n.id = LOWORD(wParam);
        n.code = HIWORD(wParam);
        n.from = reinterpret_cast<HWND>(lParam);
        log.push_back(n);
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        Notice n;
        n.message = WM_NOTIFY;
        n.id = static_cast<UINT>(wParam);
        n.code = hdr->code;
        n.from = hdr->hwndFrom;
        EXPECT_EQ(hdr->idFrom, wParam);
        const UINT code = hdr->code;
        wchar_t cls[64] = {};
        GetClassName(hdr->hwndFrom, cls, 64);
        const std::wstring sender = cls;
        // Every notice of list and tree controls carries their record.
        if (sender == L"SysListView32" && code != NM_RETURN)
            n.list = *reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (sender == L"SysTreeView32")
            n.tree = *reinterpret_cast<const NMTREEVIEW*>(lParam);
        if (code == UDN_DELTAPOS)
            n.updown = *reinterpret_cast<const NMUPDOWN*>(lParam);
        log.push_back(n);
        if (onNotify)
            onNotify(n);
        auto it = answers.find(code);
        *pResult = it == answers.end() ? 0 : it->second;
        return TRUE;
    }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override { Scroll(WM_HSCROLL, code, pos, bar); }
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override { Scroll(WM_VSCROLL, code, pos, bar); }

    // Runs for every WM_NOTIFY after it is logged (before it is answered).
    std::function<void(const Notice&)> onNotify;

private:
    void Scroll(UINT message, UINT code, UINT pos, CScrollBar* bar)
    {
        Notice n;
        n.message = message;
        n.code = code;
        n.pos = static_cast<short>(pos);
        n.from = bar ? bar->m_hWnd : nullptr;
        n.id = bar ? static_cast<UINT>(bar->GetDlgCtrlID()) : 0;
        log.push_back(n);
    }
};

inline std::wstring ClassOf(const CWnd* wnd)
{
    wchar_t cls[64] = {};
    GetClassName(wnd->m_hWnd, cls, 64);
    return cls;
}

} // namespace vl::ui::testing
