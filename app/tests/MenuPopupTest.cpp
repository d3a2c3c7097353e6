// The pop-up menu of the map: entries, command ids, the check mark, the
// title row and where the menu is placed.
#include "MenuPopup.h"

#include "Menu.h"

#include "AppDialogTest.h"

#include <gtest/gtest.h>

namespace {

class MenuPopupTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        vl::ui::test::ClearPopupMenuLog();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        vl::ui::test::ClearPopupMenuLog();
        AppDialogTest::TearDown();
    }

    static CStringList Texts(int count)
    {
        CStringList list;
        for (int i = 0; i < count; ++i) {
            CString text;
            text.Format(L"Point %d", i + 1);
            list.AddTail(text);
        }
        return list;
    }

    CWnd m_parent;
};

TEST_F(MenuPopupTest, EntriesCommandsAndPicks)
{
    struct Case {
        const char* name;
        int count;
        int title;
        int checked;
        UINT answer;
        int result;
        int items;          // rows of the menu, separators included
        int checkedItem;    // menu item with the check mark (separator counted), -1 none
    };
    const std::vector<Case> cases = {
        {"20 texts show 16; the 16th", 20, 0, -1, 2413 + 15, 15, 16, -1},
        {"first entry below the title", 5, 1, -1, 2413, 0, 6, -1},
        {"the title row", 5, 1, -1, 0, -1, 6, -1},
        // The fourth text of the list, the third entry below the title.
        {"check mark with a title row", 5, 1, 2, 2414, 1, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vl::ui::test::ClearPopupMenuLog();
        CMenuPopup popup;
        ASSERT_EQ(popup.Fill(Texts(c.count), c.title, c.checked), 1);
        vl::ui::test::AnswerNextPopupMenu(c.answer);
        EXPECT_EQ(popup.Show(100, 300, &m_parent), c.result);
        ASSERT_EQ(vl::ui::test::PopupMenuLog().size(), 1u);
        const auto& record = vl::ui::test::PopupMenuLog()[0];
        ASSERT_EQ(static_cast<int>(record.items.size()), c.items);
        EXPECT_EQ(record.flags & (TPM_RETURNCMD | TPM_VCENTERALIGN), TPM_RETURNCMD | TPM_VCENTERALIGN);
        if (c.title) {
            EXPECT_EQ(record.items[0].id, 0u);
            EXPECT_TRUE(record.items[1].flags & MF_SEPARATOR);
        }
        for (int row = 0; row < c.items; ++row)
            EXPECT_EQ((record.items[static_cast<std::size_t>(row)].flags & MF_CHECKED) != 0, row == c.checkedItem)
                << "row " << row;
    }
}

// The menu as a person uses it: shown, and a row tapped with the pen.
TEST_F(MenuPopupTest, ATappedRowIsPicked)
{
    struct Case {
        const char* name;
        int title;
        int row;      // tapped row of the menu, -1 outside it
        int result;
    };
    const std::vector<Case> cases = {
        {"third entry", 0, 2, 2},
        {"first entry below the title", 1, 2, 0},
        {"a tap outside closes without a pick", 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vl::ui::test::ClearPopupMenuLog();
        CMenuPopup popup;
        ASSERT_EQ(popup.Fill(Texts(5), c.title, -1), 1);
        vl::ui::test::TapNextPopupMenuRow(c.row);
        EXPECT_EQ(popup.Show(100, 300, &m_parent), c.result);
        ASSERT_EQ(vl::ui::test::PopupMenuLog().size(), 1u);
        EXPECT_FALSE(vl::ui::test::PopupMenuLog()[0].answered);
    }
}

TEST_F(MenuPopupTest, PlacementKeepsTheMenuInsideTheWindow)
{
    CMenuPopup probe;
    probe.Fill(Texts(4), 0, -1);
    const int w = probe.GetWidth();
    const int h = probe.GetHeight();
    ASSERT_GT(w, 12);
    ASSERT_GT(h, 0);
    const int half = h - h / 2;
    struct Case {
        const char* name;
        int x;
        int y;
        int expectX;
        int expectY;
    };
    const std::vector<Case> cases = {
        {"centred", -1, -1, 240 - w / 2, 320},
        {"right edge", 470, 300, 480 - w, 300},
        {"bottom edge", 10, 639, 10, 640 - half},
        {"top edge", 10, 1, 10, half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vl::ui::test::ClearPopupMenuLog();
        CMenuPopup popup;
        popup.Fill(Texts(4), 0, -1);
        EXPECT_EQ(popup.Show(c.x, c.y, &m_parent), -1);
        ASSERT_EQ(vl::ui::test::PopupMenuLog().size(), 1u);
        EXPECT_EQ(vl::ui::test::PopupMenuLog()[0].x, c.expectX);
        EXPECT_EQ(vl::ui::test::PopupMenuLog()[0].y, c.expectY);
    }
}

} // namespace
