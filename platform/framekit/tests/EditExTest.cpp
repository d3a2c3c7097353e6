// The program's edit control: kind, returned values and fonts.
#include "EditEx.h"

#include <gtest/gtest.h>

namespace {

class EditExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, L"EditHost", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), &host, 1005));
        font.CreatePointFont(80, L"Tahoma");
        edit.SetFont(&font);
    }
    CWnd host;
    CFont font;
    CEditEx edit;
};

TEST_F(EditExTest, InitKeepsKindAndCompanion)
{
    edit.Init(312, &host);
    EXPECT_EQ(edit.GetKind(), 312u);
    EXPECT_TRUE(edit.HasKind(EDK_POINT));
    EXPECT_TRUE(edit.HasKind(EDK_TEXT));
    EXPECT_FALSE(edit.HasKind(EDK_DISTANCE));
    EXPECT_EQ(edit.GetCompanion(), &host);
    edit.Init(256);
    EXPECT_EQ(edit.GetCompanion(), nullptr);
}

TEST_F(EditExTest, ReturnedValueHoldsUntilTheTextChangesOtherwise)
{
    edit.Init(EDK_DISTANCE);
    EXPECT_EQ(edit.GetReturnMode(), EDX_RETURN_NONE);

    edit.ModeReturn(L"12.346", 12.3456789);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"12.346"));
    EXPECT_EQ(edit.GetReturnMode(), EDX_RETURN_VALUE);
    EXPECT_DOUBLE_EQ(edit.GetReturnValue(), 12.3456789);

    // Any other change means the text must be parsed again.
    edit.SetWindowText(L"13");
    EXPECT_EQ(edit.GetReturnMode(), EDX_RETURN_NONE);

    edit.ModeReturn(L"90.0000", 90.0, 0);
    EXPECT_EQ(edit.GetReturnMode(), 0);
    edit.Init(EDK_DISTANCE);
    EXPECT_EQ(edit.GetReturnMode(), EDX_RETURN_NONE);
}

TEST_F(EditExTest, FontNameKeepsTheSize)
{
    LOGFONT before{};
    edit.GetFont()->GetLogFont(&before);
    ASSERT_TRUE(edit.SetFontName(L"Courier New", TRUE));
    LOGFONT after{};
    edit.GetFont()->GetLogFont(&after);
    EXPECT_EQ(CString(after.lfFaceName), CString(L"Courier New"));
    EXPECT_EQ(after.lfWeight, FW_BOLD);
    EXPECT_EQ(after.lfHeight, before.lfHeight);

    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
}

TEST(EditExAlone, WithoutAWindow)
{
    CEditEx edit;
    EXPECT_FALSE(edit.SetFontName(L"Courier New"));
    edit.ModeReturn(L"1", 1.0);
    EXPECT_EQ(edit.GetReturnMode(), EDX_RETURN_VALUE);
}

} // namespace
