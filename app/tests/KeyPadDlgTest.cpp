// The on-screen keypad control and the keypad dialog, driven by taps on its
// keys: typing, the two layouts, the calculator, the digits-only mode and
// the hardware keys.
#include "KeyPadDlg.h"

#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "AppDialogTest.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Taps the key that shows label (first match), through press and release.
void TapKey(CKeyPadDlg* dlg, const CString& label)
{
    // Keys are looked up by the text they show at the moment, so a key is found only in the layout
    // and with the modifiers that give it this label: "Q" with shift on, "a" with shift off.
    CKeypadControl& pad = dlg->GetKeypad();
    for (int i = 0; i < pad.GetKeyCount(); ++i) {
        if (pad.GetKeyLabel(i) != label)
            continue;
        const CRect rc = pad.GetKey(i).rect;
        // Key rectangles are in the control's own coordinates; the centre keeps the tap off the
        // gaps between keys.
        vl::ui::test::Tap(&pad, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
        // Events are handled before returning, so a new layout or a closed dialog is in place when
        // the next key is looked up.
        vl::ui::test::ProcessEvents();
        return;
    }
    // A missing label is a non-fatal failure: the test fails, but the caller goes on with its next
    // key.
    ADD_FAILURE() << "no key " << CStringA(label).GetString();
}

// A key such as OK can end the dialog, so the window is checked before each tap and the rest of
// the list is skipped once it is gone.
void Type(CKeyPadDlg* dlg, std::initializer_list<const wchar_t*> keys)
{
    for (const wchar_t* k : keys)
        if (dlg->GetSafeHwnd())
            TapKey(dlg, k);
}

class KeyPadDlgTest : public AppDialogTest {
protected:
    // Runs the keypad with fn once it is shown; returns DoModal's result.
    int Run(CKeyPadDlg& dlg, std::function<void(CKeyPadDlg*)> fn)
    {
        // The script is queued before DoModal, which blocks until the dialog ends; fn therefore
        // runs inside the modal loop, while the fields of dlg are set before Run and read after
        // it.
        AnswerNextModal(ModalScript().Run([fn](CWnd* w) {
            vl::ui::test::ProcessEvents();
            // The cast relies on the next modal window being the keypad that DoModal opens below.
            fn(static_cast<CKeyPadDlg*>(w));
        }));
        return static_cast<int>(dlg.DoModal());
    }
};

// The calculator of the numeric layout, in the C locale and under a
// comma-decimal locale alike.
TEST_F(KeyPadDlgTest, CalculatorCases)
{
    // box, pending and operand are the state expected after the last key: the edit text, the
    // waiting operation (0 for none) and the left-hand number. The operand outlives a finished
    // calculation: 12+30= shows 42 and still holds 12.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> keys;
        const wchar_t* box;
        int pending;
        double operand;
    };
    const wchar_t* times = L"\u00D7";
    const wchar_t* divide = L"\u00F7";
    // In "2+3+" the second plus first works out 2+3, keeps 5 as the operand, empties the box and
    // waits for the next number. In "1/0=" the equals key fails and changes nothing: 0 stays in
    // the box and the division stays pending. In "1,5+" the text is no number, so the plus is not
    // taken up and the operand stays 0.
    const std::vector<Case> cases = {
        {"12+30=", {L"1", L"2", L"+", L"3", L"0", L"="}, L"42", 0, 12.0},
        {"1/0= keeps the division", {L"1", divide, L"0", L"="}, L"0", CKeyPadDlg::OP_DIVIDE, 1.0},
        {"10/4=", {L"1", L"0", divide, L"4", L"="}, L"2.5", 0, 10.0},
        {"2+3+ leaves operand 5", {L"2", L"+", L"3", L"+"}, L"", CKeyPadDlg::OP_ADD, 5.0},
        {"1.5x2=", {L"1", L".", L"5", times, L"2", L"="}, L"3", 0, 1.5},
        {"a comma is not a number", {L"1", L",", L"5", L"+"}, L"1,5", 0, 0.0},
    };
    // The German locale writes decimals with a comma. The same "2.5" and "1.5" are expected under
    // both, so a conversion that followed the locale would fail here.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) {
            ADD_FAILURE() << "locale " << locale << " is not installed";
            continue;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.name);
            CKeyPadDlg dlg;
            Run(dlg, [&](CKeyPadDlg* d) {
                TapKey(d, L"Num");
                EXPECT_FALSE(d->IsAlphaLayout());
                for (const wchar_t* k : c.keys)
                    TapKey(d, k);
                EXPECT_EQ(d->GetEditText(), CString(c.box));
                EXPECT_EQ(d->GetPendingOperation(), c.pending);
                // Exact comparison works because the expected operands (12, 1, 10, 5, 1.5 and 0)
                // have exact binary values.
                EXPECT_EQ(d->GetOperand(), c.operand);
            });
        }
        // An overflow fails like a division by 0.
        CKeyPadDlg dlg;
        // 1e300 times 1e300 is 1e600, beyond the largest double of about 1.8e308. The equals key
        // must then leave the second number in the box and the multiplication pending.
        dlg.m_strText = L"1e300";
        Run(dlg, [&](CKeyPadDlg* d) {
            TapKey(d, L"Num");
            // The opening text starts out selected; this drops the selection before the operator
            // key is tapped.
            d->GetEdit().SetSel(-1, -1);
            TapKey(d, times);
            // The second number goes straight into the box, after the times key has taken the
            // first one as the operand.
            d->GetEdit().SetWindowText(L"1e300");
            TapKey(d, L"=");
            EXPECT_EQ(d->GetEditText(), CString(L"1e300"));
            EXPECT_EQ(d->GetPendingOperation(), CKeyPadDlg::OP_MULTIPLY);
        });
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

// OK works out a pending 5 times 3 and returns 15. The hardware Enter also ends with IDOK but
// returns the box as it stands, the second number 3. Escape cancels.
TEST_F(KeyPadDlgTest, OkFinishesTheCalculationTheHardwareEnterDoesNot)
{
    const wchar_t* times = L"\u00D7";
    {
        CKeyPadDlg dlg;
        const int result = Run(dlg, [&](CKeyPadDlg* d) { Type(d, {L"Num", L"5", times, L"3", L"OK"}); });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_strText, CString(L"15"));
    }
    {
        CKeyPadDlg dlg;
        const int result = Run(dlg, [&](CKeyPadDlg* d) {
            Type(d, {L"Num", L"5", times, L"3"});
            vl::ui::test::PressKey(d, VK_RETURN);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_strText, CString(L"3"));
    }
    {
        CKeyPadDlg dlg;
        dlg.m_strText = L"abc";
        const int result = Run(dlg, [&](CKeyPadDlg* d) { vl::ui::test::PressKey(d, VK_ESCAPE); });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(KeyPadDlgTest, TypingSelectionLimitAndDigitsOnly)
{
    // The opening text is selected: the first key replaces it; shift is on.
    CKeyPadDlg dlg;
    dlg.m_strText = L"old";
    Run(dlg, [&](CKeyPadDlg* d) {
        EXPECT_TRUE(d->IsAlphaLayout());
        EXPECT_EQ(d->GetKeypad().GetShift(), 1);
        // Shift stays on after a letter, so the Shift key turns it off here and the label "a"
        // appears. "Q" replaces "old", then come "a", the space and "1".
        Type(d, {L"Q", L"Shift", L"a", L"Space", L"1"});
        EXPECT_EQ(d->GetEditText(), CString(L"Qa 1"));
        Type(d, {L"Bksp"});
        EXPECT_EQ(d->GetEditText(), CString(L"Qa "));
        // Both modifiers: the third labels show ("&" on the y key).
        Type(d, {L"Shift", L"Sym"});
        // Checked by index, since the label of a key changes with the modifiers. Shift was off by
        // now, so the two taps turn both on.
        EXPECT_EQ(d->GetKeypad().GetKeyLabel(17), CString(L"&"));
        Type(d, {L"&"});
        EXPECT_EQ(d->GetEditText(), CString(L"Qa &"));
        std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
        EXPECT_TRUE(vl::ui::RenderToPng(d, vl::test::BuildDir() + "/shots/keypad_symbols_480x640.png"));
    });

    // The length limit: a selection is replaced, nothing inserted past it.
    CKeyPadDlg limited;
    limited.m_strText = L"abc";
    limited.m_nMaxLength = 3;
    Run(limited, [&](CKeyPadDlg* d) {
        // An empty selection at the end: without it the X would replace the selected opening text
        // instead of meeting the limit of 3.
        d->GetEdit().SetSel(3, 3);
        Type(d, {L"X"});
        EXPECT_EQ(d->GetEditText(), CString(L"abc"));
        // Selects the "b"; swapping one character for another keeps the length at 3, so the X is
        // accepted.
        d->GetEdit().SetSel(1, 2);
        Type(d, {L"X"});
        EXPECT_EQ(d->GetEditText(), CString(L"aXc"));
    });

    // Digits only: "." and Space type nothing, nor do letter keys.
    CKeyPadDlg digits;
    digits.m_bDigitsOnly = TRUE;
    Run(digits, [&](CKeyPadDlg* d) {
        // The keys are still there and can be tapped, or TapKey would report them missing; they
        // just add nothing but the 7.
        Type(d, {L"7", L".", L"Space", L"Q"});
        vl::ui::test::PressKey(d->GetEdit().GetSafeHwnd() ? static_cast<CWnd*>(&d->GetEdit()) : d, 'A', L'a');
        vl::ui::test::PressKey(&d->GetEdit(), '4', L'4');
        EXPECT_EQ(d->GetEditText(), CString(L"74"));
    });
}

// Checks the key grid and the edit box's place on it, then follows one press through its stages:
// held over a gap, dropped on reaching another key, with nothing typed on release.
TEST_F(KeyPadDlgTest, KeypadControlGeometryAndSlides)
{
    CKeyPadDlg dlg;
    Run(dlg, [&](CKeyPadDlg* d) {
        CKeypadControl& pad = d->GetKeypad();
        // Keys 2 pixels apart on the grid; out-of-range keys have no label.
        const CRect a = pad.GetKey(2).rect;   // "1"
        const CRect b = pad.GetKey(3).rect;   // "2"
        EXPECT_EQ(b.left - a.right, 2);
        EXPECT_EQ(pad.GetKeyLabel(999), CString());
        EXPECT_EQ(pad.GetKeyCode(-1), 0);
        // The edit box sits on the filler key.
        CRect edit;
        d->GetEdit().GetWindowRect(&edit);
        d->ScreenToClient(&edit);
        CRect filler = pad.GetKey(0).rect;
        CRect padRect;
        pad.GetWindowRect(&padRect);
        d->ScreenToClient(&padRect);
        // Key rectangles are relative to the keypad and the edit box was converted to the dialog's
        // client area, so the filler is shifted by the keypad's origin before the two are
        // compared.
        filler.OffsetRect(padRect.left, padRect.top);
        EXPECT_EQ(edit, filler);

        // Press "1", slide onto "2", lift: nothing typed.
        const CString before = d->GetEditText();
        // Press, move and release are sent one by one instead of through Tap, so the pressed key
        // can be read after each; SendMessage returns once the message is handled.
        pad.SendMessage(WM_LBUTTONDOWN, 0, MAKELONG((a.left + a.right) / 2, (a.top + a.bottom) / 2));
        EXPECT_EQ(pad.GetPressed(), 2);
        // A gap keeps the press.
        pad.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(a.right + 1, (a.top + a.bottom) / 2));
        EXPECT_EQ(pad.GetPressed(), 2);
        pad.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELONG((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        EXPECT_EQ(pad.GetPressed(), -1);
        pad.SendMessage(WM_LBUTTONUP, 0, MAKELONG((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(d->GetEditText(), before);
        std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
        EXPECT_TRUE(vl::ui::RenderToPng(d, vl::test::BuildDir() + "/shots/keypad_alpha_480x640.png"));
        TapKey(d, L"Num");
        EXPECT_TRUE(vl::ui::RenderToPng(d, vl::test::BuildDir() + "/shots/keypad_numeric_480x640.png"));
    });

    // A grid of 0 columns leaves the rectangles as they were.
    CKeypadControl bare;
    CRect rc(1, 2, 3, 4);
    // No cell width can be worked out from 0 columns, so the rectangle must come back untouched;
    // its four different sides would show a change to any of them.
    bare.SetGrid(0, 5);
    bare.GetKeyRect(0, 0, 1, 1, rc);
    EXPECT_EQ(rc, CRect(1, 2, 3, 4));
}

// The screen is turned before the dialog is created. The numeric layout then has 25 keys with a
// filler 9 columns wide, and going to it and back must not alter the text.
TEST_F(KeyPadDlgTest, LandscapeNumericLayout)
{
    Screen(640, 480);
    CKeyPadDlg dlg;
    dlg.m_strText = L"12.5";
    Run(dlg, [&](CKeyPadDlg* d) {
        TapKey(d, L"Num");
        EXPECT_EQ(d->GetKeypad().GetKeyCount(), 25);
        EXPECT_EQ(d->GetKeypad().GetKey(0).columnSpan, 9);
        std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
        EXPECT_TRUE(vl::ui::RenderToPng(d, vl::test::BuildDir() + "/shots/keypad_numeric_640x480.png"));
        TapKey(d, L"Alpha");
        EXPECT_TRUE(d->IsAlphaLayout());
        EXPECT_EQ(d->GetEditText(), CString(L"12.5"));
        EXPECT_TRUE(vl::ui::RenderToPng(d, vl::test::BuildDir() + "/shots/keypad_alpha_640x480.png"));
    });
}

} // namespace
