// Combo boxes and list boxes: entries with item data, searches, selection
// by the program (silent) and by the user (notified), the drop-down list.
#include "ControlsTestSupport.h"

namespace {

using vl::ui::test::PressKey;
using vl::ui::test::Tap;
using vl::ui::testing::ClassOf;
using vl::ui::testing::Host;

constexpr DWORD kDropList = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;

CString LbText(const CComboBox& c, int i)
{
    CString s;
    c.GetLBText(i, s);
    return s;
}

TEST(ControlsCombo, EntriesDataAndSearches)
{
    Host host;
    CComboBox sorted, plain;
    ASSERT_TRUE(sorted.Create(kDropList | CBS_SORT, CRect(0, 0, 200, 200), &host, 35654));
    ASSERT_TRUE(plain.Create(kDropList, CRect(0, 40, 200, 240), &host, 2));

    for (const wchar_t* s : {L"north", L"East", L"elevation", L"Zone"})
        sorted.AddString(s);
    EXPECT_EQ(sorted.GetCount(), 4);
    EXPECT_EQ(LbText(sorted, 0), CString(L"East"));
    EXPECT_EQ(LbText(sorted, 1), CString(L"elevation"));
    EXPECT_EQ(LbText(sorted, 3), CString(L"Zone"));
    EXPECT_EQ(sorted.GetCurSel(), CB_ERR) << "adding entries selects nothing";

    struct Find {
        int start;
        const wchar_t* text;
        bool exact;
        int want;
    };
    const Find finds[] = {
        {-1, L"e", false, 0},  {0, L"E", false, 1},   {1, L"e", false, 0},   // wraps round
        {-1, L"ELEV", false, 1}, {-1, L"elev", true, CB_ERR}, {-1, L"ZONE", true, 3},
        {-1, L"x", false, CB_ERR},
    };
    for (const Find& f : finds)
        EXPECT_EQ(f.exact ? sorted.FindStringExact(f.start, f.text) : sorted.FindString(f.start, f.text), f.want)
            << "start " << f.start << " text " << std::string(f.text, f.text + std::wcslen(f.text));

    EXPECT_EQ(plain.AddString(L"b"), 0);
    EXPECT_EQ(plain.AddString(L"a"), 1);
    EXPECT_EQ(plain.InsertString(0, L"first"), 0);
    EXPECT_EQ(plain.InsertString(-1, L"last"), 3);
    EXPECT_EQ(plain.InsertString(9, L"beyond"), CB_ERR);
    EXPECT_EQ(plain.SetItemData(1, 0xFEED), CB_OKAY);
    EXPECT_EQ(plain.GetItemData(1), 0xFEEDu);
    EXPECT_EQ(plain.GetItemData(7), static_cast<DWORD_PTR>(CB_ERR));
    EXPECT_EQ(plain.SetCurSel(1), 1);
    EXPECT_EQ(plain.SelectString(-1, L"zz"), CB_ERR);
    EXPECT_EQ(plain.GetCurSel(), 1) << "a failed SelectString keeps the selection";
    EXPECT_EQ(plain.DeleteString(1), 3);
    EXPECT_EQ(plain.GetCurSel(), CB_ERR) << "deleting the selected entry leaves none selected";
    EXPECT_EQ(plain.SetCurSel(5), CB_ERR);
    EXPECT_EQ(LbText(plain, 1), CString(L"a"));
    EXPECT_EQ(plain.GetLBTextLen(9), CB_ERR);

    // The messages the program sends by hand.
    host.SendDlgItemMessage(2, CB_RESETCONTENT);
    EXPECT_EQ(plain.GetCount(), 0);
    const LRESULT at = host.SendDlgItemMessage(2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Surface"));
    host.SendDlgItemMessage(2, CB_SETITEMDATA, static_cast<WPARAM>(at), 42);
    host.SendDlgItemMessage(2, CB_SETCURSEL, static_cast<WPARAM>(at));
    EXPECT_EQ(plain.GetItemData(plain.GetCurSel()), 42u);
    CString text;
    plain.GetWindowText(text);
    EXPECT_EQ(text, CString(L"Surface"));
    EXPECT_TRUE(host.log.empty()) << "nothing the program does is reported";
    EXPECT_EQ(ClassOf(&plain), L"ComboBox");
}

TEST(ControlsCombo, UserChoicesAndTheListAreReported)
{
    Host host;
    CComboBox c;
    ASSERT_TRUE(c.Create(kDropList, CRect(0, 0, 200, 200), &host, 1100));
    c.AddString(L"one");
    c.AddString(L"two");
    c.SetCurSel(0);
    c.SetFocus();
    host.log.clear();
    PressKey(&c, VK_DOWN);
    EXPECT_EQ(c.GetCurSel(), 1);
    EXPECT_EQ(host.Codes(1100), std::vector<UINT>{CBN_SELCHANGE});

    host.log.clear();
    c.ShowDropDown(TRUE);
    EXPECT_TRUE(c.GetDroppedState());
    c.ShowDropDown(FALSE);
    EXPECT_FALSE(c.GetDroppedState());
    EXPECT_EQ(host.Codes(1100), (std::vector<UINT>{CBN_DROPDOWN, CBN_CLOSEUP}));
    EXPECT_EQ(CBN_CLOSEUP, 8u);
}

TEST(ControlsCombo, BoxIsOneLineHighAndTheRestIsTheList)
{
    Host host;
    CComboBox c;
    ASSERT_TRUE(c.Create(kDropList, CRect(10, 10, 210, 210), &host, 3));
    for (int i = 0; i < 5; ++i)
        c.AddString(L"entry");
    CRect window, dropped;
    c.GetWindowRect(&window);
    c.GetDroppedControlRect(&dropped);
    EXPECT_GT(window.Height(), 10);
    EXPECT_LT(window.Height(), 50);
    EXPECT_EQ(dropped.top, window.top);
    EXPECT_GT(dropped.Height(), window.Height() + 4 * c.GetItemHeight(0));

    CComboBox editable;
    ASSERT_TRUE(editable.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 60, 210, 260), &host, 4));
    editable.SetWindowText(L"typed");
    CString text;
    editable.GetWindowText(text);
    EXPECT_EQ(text, CString(L"typed"));
    editable.SetEditSel(0, 2);
    EXPECT_EQ(editable.GetEditSel(), static_cast<DWORD>(MAKELONG(0, 2)));
}

// A combo box that takes over its edit field the first time the field asks
// for its colours, as the program's own combo box does.
class FieldTakingCombo : public CComboBox {
public:
    CEdit field;
    int requests = 0;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override
    {
        if (kind == CTLCOLOR_EDIT && wnd && wnd->GetDlgCtrlID() == 1001) {
            ++requests;
            if (!field.m_hWnd)
                field.SubclassWindow(wnd->m_hWnd);
        }
        return CComboBox::OnCtlColor(dc, wnd, kind);
    }
    ~FieldTakingCombo() override
    {
        if (field.m_hWnd)
            field.UnsubclassWindow();
    }
};

TEST(ControlsCombo, EditFieldIsAWindowOfItsOwn)
{
    Host host;
    FieldTakingCombo c;
    ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 200, 200), &host, 1164));
    c.AddString(L"Alpha");
    CWnd* field = c.GetDlgItem(1001);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(ClassOf(field), L"Edit");
    EXPECT_EQ(field->GetParent(), &c);

    vl::ui::test::ScreenPicture(&host);   // painting asks for colours
    EXPECT_GT(c.requests, 0);
    EXPECT_EQ(CWnd::FromHandle(c.field.m_hWnd), &c.field) << "the combo box's own class took the field over";

    c.SetFocus();
    host.log.clear();
    PressKey(&c, 'B', L'b');
    CString text;
    c.GetWindowText(text);
    EXPECT_EQ(text, CString(L"b"));
    c.field.GetWindowText(text);
    EXPECT_EQ(text, CString(L"b"));
    EXPECT_EQ(host.Codes(1164), (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    c.SetCurSel(0);
    c.field.GetWindowText(text);
    EXPECT_EQ(text, CString(L"Alpha"));
}

TEST(ControlsListBox, SelectionByUserAndProgram)
{
    Host host;
    CListBox notify, quiet, multi;
    ASSERT_TRUE(notify.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, CRect(0, 0, 200, 200), &host, 1348));
    ASSERT_TRUE(quiet.Create(WS_CHILD | WS_VISIBLE | LBS_SORT, CRect(210, 0, 400, 200), &host, 2));
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL, CRect(0, 210, 200, 400), &host, 3));
    for (const wchar_t* s : {L"TREE", L"FENCE", L"CURB"}) {
        notify.AddString(s);
        quiet.AddString(s);
        multi.AddString(s);
    }
    CString text;
    quiet.GetText(0, text);
    EXPECT_EQ(text, CString(L"CURB"));
    EXPECT_EQ(notify.SetCurSel(1), 1);
    EXPECT_EQ(notify.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(notify.GetCurSel(), LB_ERR);
    EXPECT_TRUE(host.log.empty());

    CRect item;
    ASSERT_NE(notify.GetItemRect(2, &item), LB_ERR);
    Tap(&notify, item.CenterPoint());
    EXPECT_EQ(notify.GetCurSel(), 2);
    Tap(&notify, item.CenterPoint(), true);
    EXPECT_EQ(host.Codes(1348), (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
    BOOL outside = TRUE;
    EXPECT_EQ(notify.ItemFromPoint(item.CenterPoint(), outside), 2u);
    EXPECT_FALSE(outside);

    quiet.GetItemRect(1, &item);
    Tap(&quiet, item.CenterPoint());
    EXPECT_EQ(quiet.GetCurSel(), 1);
    EXPECT_TRUE(host.Codes(2).empty()) << "without LBS_NOTIFY no selection notices";

    EXPECT_EQ(multi.SetCurSel(0), LB_ERR);
    multi.SetSel(0);
    multi.SetSel(2);
    int picked[3] = {};
    EXPECT_EQ(multi.GetSelCount(), 2);
    EXPECT_EQ(multi.GetSelItems(3, picked), 2);
    EXPECT_EQ(picked[0], 0);
    EXPECT_EQ(picked[1], 2);
    multi.SetSel(-1, FALSE);
    EXPECT_EQ(multi.GetSelCount(), 0);

    notify.SetItemData(0, 99);
    EXPECT_EQ(notify.DeleteString(1), 2);
    EXPECT_EQ(notify.GetItemData(0), 99u);
    EXPECT_EQ(notify.FindStringExact(-1, L"curb"), 1);
    EXPECT_EQ(ClassOf(&notify), L"ListBox");
}

} // namespace
