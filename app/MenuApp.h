// The menu system: a stack of menu page ids and the loop that shows the page
// on top of it, one modal page at a time, while a project is open.
//
// Until the menu pages are built this holds the stack, the flags and the
// loop; no page has a builder yet, so a pass that would show a page ends the
// loop instead (the stack keeps its contents for the next Resume).
#pragma once

#include <vector>

class CMenuApp {
public:
    CMenuApp() = default;
    virtual ~CMenuApp() = default;
    CMenuApp(const CMenuApp&) = delete;
    CMenuApp& operator=(const CMenuApp&) = delete;

    void PushPage(int page) { m_Pages.push_back(page); }
    void PopPage()
    {
        if (!m_Pages.empty())
            m_Pages.pop_back();
    }
    // The top page id, -1 when the stack is empty.
    int GetTopPage() const { return m_Pages.empty() ? -1 : m_Pages.back(); }
    void ClearPages() { m_Pages.clear(); }
    const std::vector<int>& GetPages() const { return m_Pages; }

    // Sets the running flag and runs the loop on the top page (the main
    // frame's command 2589).
    void Resume();
    // Empties the stack, pushes the home page, sets the running flag and
    // runs the loop; returns 0 (no page ran).
    int ShowHome();
    // The loop: shows the top page while the stack is not empty, a project
    // is open, the running flag is set and the menu is not suspended.
    void RunLoop();

    // Running flag (the frame's point-averaging pick clears it).
    void SetRunning(int running) { m_Running = running; }
    int IsRunning() const { return m_Running; }
    // 1 while a tool started from a page holds the menu.
    int m_Suspend = 0;
    // Number of passes that reached a page (tests).
    int GetPassCount() const { return m_Passes; }

protected:
    // Shows one page; the page builders take over here. Returns 0 when the
    // page has no builder, which ends the loop.
    virtual int ShowPage(int page);

private:
    std::vector<int> m_Pages;
    int m_Running = 0;
    int m_Passes = 0;
};
