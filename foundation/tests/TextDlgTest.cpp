// The text viewer: its layout with and without a check box, the buttons,
// the read-only text in a fixed-pitch font, the check state, and how it
// looks.
#include "TextDlg.h"

#include "HiDpi.h"
#include "LoadStr.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class TextDlgTest : public vl::test::ViewerTest {};

CRect ChildRect(CWnd* dlg, int id)
{
    CRect rc;
    dlg->GetDlgItem(id)->GetWindowRect(&rc);
    dlg->ScreenToClient(&rc);
    return rc;
}

// The content area is shared between the text and, with a label, the check
// box, whose height is the label's height plus 8.
TEST_F(TextDlgTest, LayoutOfTextAndCheckBox)
{
    const CHiDpi standard;
    const CHiDpi dense(192, 192);
    const CRect content(0, 20, 480, 575);
    struct Case {
        const char* name;
        const CHiDpi* dpi;
        int checkHeight;
        CRect text;
        CRect check;
    };
    const Case cases[] = {
        {"text only", &standard, 0, {1, 21, 479, 574}, {}},
        {"one-line label", &standard, 21, {1, 21, 479, 552}, {10, 555, 480, 576}},
        {"two-line label", &standard, 34, {1, 21, 479, 539}, {10, 555, 480, 589}},
        {"dense text only", &dense, 0, {2, 22, 478, 573}, {}},
        {"dense label", &dense, 42, {2, 22, 478, 529}, {20, 535, 480, 577}},
    };
    for (const Case& t : cases) {
        CRect text, check;
        CTextDlg::ComputeLayout(content, t.checkHeight, *t.dpi, text, check);
        EXPECT_EQ(text, t.text) << t.name;
        EXPECT_EQ(check, t.check) << t.name;
    }
}

// Without a check label: one Close button (the second), the text in
// Courier New, read-only, filling the content area; the text never keeps
// the focus.
TEST_F(TextDlgTest, ShowsTheTextReadOnlyWithOneCloseButton)
{
    bool ran = false;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            ran = true;
                            auto* dlg = static_cast<CTextDlg*>(wnd);
                            vl::ui::test::ScreenPicture(wnd);
                            EXPECT_EQ(dlg->GetButtonMode(), 2);
                            EXPECT_EQ(dlg->GetButtonLabel(1), CString(CLoadStr(26296)));
                            CWnd* text = wnd->GetDlgItem(CTextDlg::IDC_TEXT);
                            EXPECT_TRUE(text->GetStyle() & ES_READONLY);
                            CString shown;
                            text->GetWindowText(shown);
                            EXPECT_EQ(shown, L"Line 1\r\nLine 2");
                            LOGFONT lf{};
                            text->GetFont()->GetLogFont(&lf);
                            EXPECT_EQ(CString(lf.lfFaceName), L"Courier New");
                            CRect client;
                            wnd->GetClientRect(&client);
                            CRect expected, check;
                            CTextDlg::ComputeLayout(CKWDialog::ComputeContentRect(client, 2, *m_app.GetHiDpi()), 0,
                                                    *m_app.GetHiDpi(), expected, check);
                            EXPECT_EQ(ChildRect(wnd, CTextDlg::IDC_TEXT), expected);
                            EXPECT_FALSE(wnd->GetDlgItem(CTextDlg::IDC_CHECK)->IsWindowVisible());
                            EXPECT_FALSE(wnd->GetDlgItem(CTextDlg::IDC_LIST)->IsWindowVisible());
                            text->SetFocus();
                            EXPECT_EQ(CWnd::GetFocus(), wnd->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
                        })
                        .Press(IDCANCEL));
    CTextDlg dlg(nullptr);
    EXPECT_EQ(dlg.ShowText(L"Inverse", L"Line 1\r\nLine 2", 0, L""), IDCANCEL);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg.GetTitle(), L"Inverse");
    EXPECT_EQ(dlg.HasCheckLabel(), 0);
    ASSERT_FALSE(vl::ui::test::ModalLog().empty());
    EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, static_cast<UINT>(CTextDlg::IDD_TEXT));
}

// With a check label the box shows it; its state reaches the caller also
// when the dialog ends through its Close button. A caller that keeps its
// buttons gets 2624 from a third button.
TEST_F(TextDlgTest, CheckBoxStateAndCallersButtons)
{
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* wnd) {
                            vl::ui::test::ScreenPicture(wnd);
                            CWnd* check = wnd->GetDlgItem(CTextDlg::IDC_CHECK);
                            EXPECT_TRUE(check->IsWindowVisible());
                            CString label;
                            check->GetWindowText(label);
                            EXPECT_EQ(label, L"Store the point");
                        })
                        .Check(CTextDlg::IDC_CHECK)
                        .Press(IDCANCEL));
    CTextDlg dlg(nullptr);
    EXPECT_EQ(dlg.ShowText(L"Intersection", L"N 1000.000", 0, L"Store the point"), IDCANCEL);
    EXPECT_EQ(dlg.HasCheckLabel(), 1);
    EXPECT_EQ(dlg.GetCheckState(), 1);

    m_app.m_LargeFont = 1;
    AnswerNextModal(ModalScript().Check(CTextDlg::IDC_CHECK).Press(CKWDialog::IDC_THIRD_BUTTON));
    CTextDlg kept(nullptr);
    kept.SetButtonMode(4);
    kept.SetThirdButton(L"Print");
    EXPECT_EQ(kept.ShowText(L"Report", L"...", 1, L"Again"), CKWDialog::IDC_THIRD_BUTTON);
    EXPECT_EQ(kept.GetButtonMode(), 4);
    EXPECT_EQ(kept.GetCheckState(), 1);
    EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, static_cast<UINT>(CTextDlg::IDD_TEXT_LARGE));
}

// A report with a check box to look at, in portrait and landscape.
TEST_F(TextDlgTest, RendersAsHandheldScreens)
{
    CString report = L"Inverse Report\r\n==============\r\n\r\n";
    for (int i = 1; i <= 30; ++i) {
        CString line;
        line.Format(L"P%-4d  N %11.3f  E %10.3f  Az %3d%c%02d'%02d\"\r\n", i, 5021000.0 + i * 7.123,
                    431200.0 + i * 3.456, (i * 37) % 360, L'\u00B0', (i * 7) % 60, (i * 13) % 60);
        report += line;
    }
    const std::string folder = ShotFolder();
    for (auto [cx, cy] : {std::pair{480, 640}, std::pair{640, 480}}) {
        SetScreen(cx, cy);
        const std::string name = folder + "/text_viewer_" + std::to_string(cx) + "x" + std::to_string(cy) + ".png";
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* wnd) {
                                EXPECT_TRUE(Shoot(wnd, name));
                            })
                            .Press(IDCANCEL));
        CTextDlg dlg(nullptr);
        dlg.ShowText(L"Inverse Report", report, 0, L"Write this report to the calculation history");
    }
}

} // namespace
