// The small pickers of the menus subsystem: the keypad colour dialog over
// the indexed palette and the grid picker.
#include "ColourPalette.h"
#include "DlgKeyPadColor.h"
#include "SmartMenu.h"

#include "GridCtrl.h"
#include "HiDpi.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "AppDialogTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class PickerDialogsTest : public AppDialogTest {
protected:
    std::string Shot(const char* name)
    {
        const std::string folder = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(folder);
        return folder + "/" + name;
    }
};

TEST_F(PickerDialogsTest, PaletteKeepsTheNamedEntries)
{
    EXPECT_EQ(vl::palette::Colour(1), 0x000000FFu);
    EXPECT_EQ(vl::palette::Colour(7), 0x00FFFFFFu);
    EXPECT_EQ(vl::palette::Colour(11), 0x007B82FFu);
    EXPECT_EQ(vl::palette::Colour(20), 0x00003CFFu);
    EXPECT_EQ(vl::palette::Colour(251), 0x00636563u);
    EXPECT_EQ(vl::palette::Colour(255), 0x00FFFFFFu);
    EXPECT_EQ(vl::palette::Colour(256), 0u);
}

TEST_F(PickerDialogsTest, KeypadColourDialog)
{
    // OK without a click gives 1 for the colour being picked.
    for (int pickText : {1, 0}) {
        CDlgKeyPadColor dlg(nullptr, pickText);
        AnswerNextModal(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(pickText ? dlg.GetTextColorIndex() : dlg.GetBackgroundColorIndex(), 1);
        EXPECT_EQ(pickText ? dlg.GetBackgroundColorIndex() : dlg.GetTextColorIndex(), 0);
    }
    // White is drawn off-white; tapping its swatch gives 7; 255 is not offered.
    EXPECT_EQ(CDlgKeyPadColor::SwatchColour(7), 0x00F0FFFFu);
    EXPECT_EQ(CDlgKeyPadColor::SwatchColour(1), 0x000000FFu);
    for (const auto& screen : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(screen.first, screen.second);
        CDlgKeyPadColor dlg(nullptr, 0);
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                vl::ui::test::ProcessEvents();
                                auto* d = static_cast<CDlgKeyPadColor*>(w);
                                CListCtrl& list = d->GetSwatches();
                                EXPECT_EQ(list.GetItemCount(), CDlgKeyPadColor::SWATCH_COUNT);
                                list.EnsureVisible(7, FALSE);
                                CRect rc;
                                ASSERT_TRUE(list.GetItemRect(7, &rc, LVIR_ICON));
                                vl::ui::test::Tap(&list, POINT{rc.CenterPoint().x, rc.CenterPoint().y});
                                vl::ui::test::ProcessEvents();
                                EXPECT_TRUE(vl::ui::RenderToPng(
                                    d, Shot(screen.first == 480 ? "keypad_colour_480x640.png"
                                                                : "keypad_colour_640x480.png")));
                            })
                            .Press(IDOK));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetBackgroundColorIndex(), 7);
    }
}

// A grid with a header row and three points.
void FillGrid(CGridCtrl& grid)
{
    grid.SetRowCount(4);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    const wchar_t* cells[4][3] = {{L"Point", L"North", L""},
                                  {L"1", L"5000.000", L""},
                                  {L"STN-LONG-NAME-17", L"5123.456", L""},
                                  {L"3", L"4999.120", L""}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetItemText(r, c, cells[r][c]);
    grid.SetListMode(TRUE);
    grid.SetSingleRowSelection(TRUE);
}

TEST_F(PickerDialogsTest, GridPicker)
{
    const CHiDpi dpi = *m_app.GetHiDpi();
    int context = 0;
    struct Case {
        const char* name;
        int rowToSelect;
        bool sizeToText;
        UINT close;
        int result;
    };
    const std::vector<Case> cases = {
        {"no selection, OK", -1, false, IDOK, IDOK},
        {"row 2 selected, Cancel", 2, true, IDCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl grid;
        FillGrid(grid);
        CSmartMenu picker(nullptr);
        picker.SetGrid(&context, &grid, L"Pick a point", 5);
        picker.m_nRowToSelect = c.rowToSelect;
        picker.m_bSizeColumnsToText = c.sizeToText;
        picker.m_bFitColumns = !c.sizeToText;
        vl::ui::test::ClearSoundLog();
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                vl::ui::test::ProcessEvents();
                                const CCellRange sel = grid.GetSelectedCellRange();
                                if (c.rowToSelect < 0) {
                                    EXPECT_FALSE(sel.IsValid());
                                } else {
                                    EXPECT_EQ(sel.GetMinRow(), c.rowToSelect);
                                }
                                if (c.sizeToText) {
                                    // An empty column gets 24 scaled pixels.
                                    EXPECT_EQ(grid.GetColumnWidth(2), dpi.ScaleX(24));
                                    EXPECT_GT(grid.GetColumnWidth(0), grid.GetColumnWidth(1));
                                }
                                // A digit key never reaches the grid; it clicks.
                                vl::ui::test::PressKey(&grid, '5', L'5');
                                EXPECT_EQ(grid.GetSelectedCellRange().GetMinRow(), sel.GetMinRow());
                                EXPECT_FALSE(vl::ui::test::SoundLog().empty());
                                EXPECT_TRUE(vl::ui::RenderToPng(w, Shot(c.sizeToText ? "grid_picker_sized.png"
                                                                                     : "grid_picker_480x640.png")));
                            })
                            .Press(c.close));
        EXPECT_EQ(picker.DoModal(), c.result);
        EXPECT_EQ(picker.GetValue(), 5);
    }
    // Landscape, a tap on a row selects it.
    Screen(640, 480);
    CGridCtrl grid;
    FillGrid(grid);
    CSmartMenu picker(nullptr);
    picker.SetGrid(&context, &grid, L"Pick a point", 0);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            CRect cell;
                            ASSERT_TRUE(grid.GetCellRect(3, 0, &cell));
                            vl::ui::test::Tap(&grid, POINT{cell.CenterPoint().x, cell.CenterPoint().y});
                            vl::ui::test::ProcessEvents();
                            EXPECT_EQ(grid.GetSelectedCellRange().GetMinRow(), 3);
                            EXPECT_TRUE(vl::ui::RenderToPng(w, Shot("grid_picker_640x480.png")));
                        })
                        .Press(IDOK));
    EXPECT_EQ(picker.DoModal(), IDOK);
}

} // namespace
