// Map redraws suspended for a scope and redrawn once at its end.
#include "ViewUpdateLock.h"

#include "ViewTestApp.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewUpdateLock, SuspendsAndRedrawsOnce)
{
    CViewTestApp app;
    int redraws = 0;
    ViewUpdateLock::SetMapRedraw([&] { ++redraws; });
    struct Case {
        const char* name;
        int enabled;
        bool cancel;
        int redraws;
    };
    const Case cases[] = {
        {"enabled", 1, false, 1},
        {"disabled before", 0, false, 0},
        {"cancelled", 1, true, 0},
    };
    for (const Case& c : cases) {
        redraws = 0;
        app.m_MapUpdatesEnabled = c.enabled;
        {
            ViewUpdateLock outer;
            EXPECT_EQ(app.m_MapUpdatesEnabled, 0) << c.name;
            {
                // A nested guard restores the suspended state, and draws nothing.
                ViewUpdateLock inner;
            }
            EXPECT_EQ(app.m_MapUpdatesEnabled, 0) << c.name;
            if (c.cancel)
                outer.Cancel();
        }
        EXPECT_EQ(app.m_MapUpdatesEnabled, c.enabled) << c.name;
        EXPECT_EQ(redraws, c.redraws) << c.name;
    }

    // Without a map scene nothing is drawn.
    ViewUpdateLock::SetMapRedraw(nullptr);
    app.m_MapUpdatesEnabled = 1;
    { ViewUpdateLock lock; }
    EXPECT_EQ(app.m_MapUpdatesEnabled, 1);
}

} // namespace
