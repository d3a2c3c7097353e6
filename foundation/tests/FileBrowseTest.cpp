// The file browser: its rules (sizes, save names, extensions), its layout,
// the folder tree down to an initial folder given in another letter case,
// the buttons in open, save and folder modes, viewing a file, and how it
// looks.
#include "FileBrowse.h"
#include "FileBrowseScript.h"
#include "FileBrowseVL.h"

#include "HiDpi.h"
#include "LoadStr.h"
#include "ViewerTestSupport.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::Tap;

class FileBrowseTest : public vl::test::ViewerTest {
protected:
    // Two projects (one with a subfolder) and a data folder with files.
    void MakeTree()
    {
        // Job2 needs a subfolder of its own: that is what gives it a placeholder in the tree
        // before it is read.
        MakeDeviceFolder("\\VL Projects\\Job1\\Sub");
        MakeDeviceFolder("\\VL Projects\\Job2\\Deep");
        // 1023 and 1024 bytes lie on either side of the kilobyte limit, so the list must show
        // "1023 bytes" and "1 KB". The mixed case of the names tests the sorting, and photo.jpg
        // tests the patterns.
        WriteDeviceFile("\\VL Projects\\Job1\\notes.txt", std::string(1023, 'n'));
        WriteDeviceFile("\\VL Projects\\Job1\\Points.csv", std::string(1024, 'p'));
        WriteDeviceFile("\\VL Projects\\Job1\\photo.jpg", "x");
        // The save tests type "points" in this folder and rely on this file being there to collide
        // with.
        WriteDeviceFile("\\Data\\points.txt", "P1,1,2,3\n");
    }

    // The cast is unchecked, so wnd must be the browser dialog itself, not another modal dialog
    // opened from it.
    static CFileBrowseVL* Browser(CWnd* wnd) { return static_cast<CFileBrowseVL*>(wnd); }
    static bool Enabled(CWnd* wnd, int id) { return wnd->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    // Looks at direct children only, compares the text exactly and answers null when none fits. It
    // does not expand anything, so children of an unread folder are not found.
    static HTREEITEM Child(CTreeCtrl& tree, HTREEITEM parent, const wchar_t* text)
    {
        for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h))
            if (tree.GetItemText(h) == text)
                return h;
        return nullptr;
    }
    static std::vector<CString> Children(CTreeCtrl& tree, HTREEITEM parent)
    {
        std::vector<CString> texts;
        for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h))
            texts.push_back(tree.GetItemText(h));
        return texts;
    }
    // Returns void because ASSERT_TRUE needs it; a failure leaves this helper only, and the
    // calling script goes on. The tap lands in the middle of the row's label.
    static void TapListRow(CFileBrowseVL* dlg, int row, bool twice = false)
    {
        CRect rc;
        ASSERT_TRUE(dlg->GetList().GetItemRect(row, &rc, LVIR_LABEL));
        Tap(&dlg->GetList(), rc.CenterPoint(), twice);
    }
    // TRUE asks for the rectangle of the text alone, so the tap misses the expand button. The call
    // fails for an item that is not visible, such as one under a collapsed parent.
    static void TapTreeItem(CFileBrowseVL* dlg, HTREEITEM item, bool twice = false)
    {
        CRect rc;
        ASSERT_TRUE(dlg->GetTree().GetItemRect(item, &rc, TRUE));
        Tap(&dlg->GetTree(), rc.CenterPoint(), twice);
    }
};

// Sizes: bytes below 1 KB, whole kilobytes below 1 MB, then whole
// megabytes. Times: the local short date and the time without seconds.
TEST_F(FileBrowseTest, FormatsSizesAndTimes)
{
    // The unit is chosen from the exact size and the number is rounded afterwards: 1536 bytes are
    // 1.5 KB and show as 2 KB, while 1048575 is one byte short of a megabyte and shows as 1024 KB,
    // not 1 MB. The largest DWORD checks that rounding does not overflow 32 bits, which would give
    // 0 MB.
    const std::pair<DWORD, const wchar_t*> cases[] = {
        {0, L"0 bytes"},          {1023, L"1023 bytes"}, {1024, L"1 KB"},  {1536, L"2 KB"},
        {1048575, L"1024 KB"},    {1048576, L"1 MB"},    {1572864, L"2 MB"},
        {0xFFFFFFFF, L"4096 MB"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(CFileBrowseVL::FormatSize(size), text) << size;

    SYSTEMTIME now{};
    now.wYear = 2024;
    now.wMonth = 3;
    now.wDay = 5;
    now.wHour = 12;
    // Windows defines the bias as UTC minus local time in minutes, hence -60 for one hour ahead.
    // Fixing it keeps the result independent of the machine's time zone.
    vl::time::ScopedClockForTests clock(now, -60);   // local time is UTC + 1 hour
    SYSTEMTIME written{};
    written.wYear = 2024;
    written.wMonth = 3;
    written.wDay = 5;
    written.wHour = 23;
    written.wMinute = 7;
    written.wSecond = 9;
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&written, &ft));
    // 23:07:09 UTC on 5 March plus 60 minutes is 00:07:09 on 6 March, so the day must move on too,
    // and midnight is written as 12 AM.
    EXPECT_EQ(CFileBrowseVL::FormatFileTime(ft), L"3/6/2024 12:07 AM");
}

// A typed name without an extension takes the first one of the patterns;
// names with forbidden characters are refused; the extension of a path is
// its text after the last "." in lower case.
TEST_F(FileBrowseTest, SaveNamesAndExtensions)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* patterns;
        const wchar_t* saved;
    };
    // Any extension already typed counts, even one outside the patterns, so "points.v2" stays as
    // it is. The patterns "*" and "*.*" name no extension and add nothing.
    const Case names[] = {
        {L"points", L"*.txt,*.csv", L"points.txt"},
        {L"points", L"*", L"points"},
        {L"points.v2", L"*.txt", L"points.v2"},
        {L"points", L"*.*", L"points"},
        {L"points", L"*.tpl", L"points.tpl"},
        {L"points", L"*.csv,*.txt", L"points.csv"},
    };
    for (const Case& t : names)
        EXPECT_EQ(CFileBrowseVL::ApplyDefaultExtension(t.name, t.patterns), t.saved)
            << vl::enc::ToUtf8(t.name) << " " << vl::enc::ToUtf8(t.patterns);

    // The apostrophe is a rule of the browser itself; Windows allows it in file names.
    for (const wchar_t* bad : {L"a*b", L"a?b", L"a\\b", L"a/b", L"a:b", L"a\"b", L"it's", L"a<b", L"a>b", L"a|b"})
        EXPECT_TRUE(CFileBrowseVL::HasInvalidNameChars(bad)) << vl::enc::ToUtf8(bad);
    EXPECT_FALSE(CFileBrowseVL::HasInvalidNameChars(L"Job 12-3 (copy).txt"));

    EXPECT_EQ(CFileBrowseVL::ExtensionOf(L"\\Data\\Points.CSV"), L"csv");
    EXPECT_EQ(CFileBrowseVL::ExtensionOf(L"\\Data\\README"), L"");
    // The blank after the comma must go, or the second pattern would begin with a space and match
    // no ordinary name.
    EXPECT_EQ(CFileBrowseVL::SplitPatterns(L"*.txt, *.csv"), (std::vector<CString>{L"*.txt", L"*.csv"}));
}

// Tree, list and name field in the content area, by screen and mode.
TEST_F(FileBrowseTest, Layout)
{
    const CHiDpi standard;
    // 192 dots per inch is twice the usual 96. Only the label's width follows it in the expected
    // values: 90 pixels (8 to 98) become 180 (8 to 188), while the margin of 8 and the row height
    // stay.
    const CHiDpi dense(192, 192);
    const CRect portrait(0, 20, 480, 608);
    const CRect landscape(0, 20, 640, 448);
    using M = CFileBrowseVL;
    struct Case {
        const char* name;
        CRect content;
        UINT mode;
        int landscape;
        const CHiDpi* dpi;
        // An empty rectangle means that the part must be hidden in this mode; the checks below
        // derive showList and showName from it.
        CRect tree, list, label, field;
    };
    // In portrait, tree and list get equal heights with one pixel between them. Opening gives 292
    // each (21 to 313 and 314 to 606); saving gives 281 each, because the name row takes 20 pixels
    // and two more for spacing. In landscape the tree is 320 wide, half of the content, and the
    // list takes the rest.
    const Case cases[] = {
        {"portrait open", portrait, M::MODE_OPEN, 0, &standard, {1, 21, 479, 313}, {1, 314, 479, 606}, {}, {}},
        {"portrait save", portrait, M::MODE_SAVE, 0, &standard, {1, 21, 479, 302}, {1, 303, 479, 584},
         {8, 585, 98, 605}, {98, 585, 479, 605}},
        {"portrait folder", portrait, M::MODE_FOLDER, 0, &standard, {1, 21, 479, 607}, {}, {}, {}},
        {"landscape open", landscape, M::MODE_OPEN, 1, &standard, {1, 21, 321, 447}, {322, 21, 639, 447}, {}, {}},
        {"landscape save", landscape, M::MODE_SAVE, 1, &standard, {1, 21, 321, 425}, {322, 21, 639, 425},
         {8, 426, 98, 446}, {98, 426, 639, 446}},
        {"landscape folder", landscape, M::MODE_FOLDER, 1, &standard, {1, 21, 639, 447}, {}, {}, {}},
        // The left edge enters the list's width and the field's width once more.
        {"landscape save, shifted", CRect(2, 20, 642, 448), M::MODE_SAVE, 1, &standard, {3, 21, 323, 425},
         {324, 21, 639, 425}, {10, 426, 100, 446}, {100, 426, 639, 446}},
        {"portrait save, dense", portrait, M::MODE_SAVE, 0, &dense, {1, 21, 479, 302}, {1, 303, 479, 584},
         {8, 585, 188, 605}, {188, 585, 479, 605}},
    };
    for (const Case& t : cases) {
        // The 20 is the height of the name row, seen in the expected fields as 585 to 605.
        const M::Layout layout = M::ComputeLayout(t.content, 20, t.mode, t.landscape, *t.dpi);
        EXPECT_EQ(layout.tree, t.tree) << t.name;
        EXPECT_EQ(layout.showList, !t.list.IsRectEmpty()) << t.name;
        // Rectangles of hidden parts are not compared, so the layout is free to leave anything in
        // them.
        if (layout.showList) {
            EXPECT_EQ(layout.list, t.list) << t.name;
        }
        EXPECT_EQ(layout.showName, !t.field.IsRectEmpty()) << t.name;
        if (layout.showName) {
            EXPECT_EQ(layout.label, t.label) << t.name;
            EXPECT_EQ(layout.name, t.field) << t.name;
        }
    }
}

// The tree is read down to the initial folder (found whatever its letter
// case) and lazily elsewhere; the list shows the matching files sorted
// without regard to case; the Open button follows the chosen file.
TEST_F(FileBrowseTest, OpenModeFromAnInitialFolderInAnotherCase)
{
    MakeTree();
    bool ran = false;
    // The script is only queued here and runs inside DoModal below, so it must be set up first.
    // The flag ran shows that it did run; otherwise the checks inside could be skipped unnoticed.
    AnswerNextModal(
        ModalScript()
            .Run([&](CWnd* wnd) {
                ran = true;
                CFileBrowseVL* dlg = Browser(wnd);
                CTreeCtrl& tree = dlg->GetTree();
                // The folder was given as "\vl projects\JOB1"; it comes back in the spelling found
                // on the device and with a closing backslash.
                EXPECT_EQ(dlg->GetFolder(), L"\\VL Projects\\Job1\\");
                HTREEITEM root = tree.GetRootItem();
                // A failed assertion inside the script leaves this lambda only; the dialog and the
                // rest of the test carry on.
                ASSERT_NE(root, nullptr);
                EXPECT_EQ(tree.GetItemText(root), CString(CLoadStr(CFileBrowseVL::IDS_ROOT)));
                EXPECT_EQ(tree.GetItemData(root), CFileBrowseVL::ITEM_ROOT);
                HTREEITEM projects = Child(tree, root, L"VL Projects");
                HTREEITEM data = Child(tree, root, L"Data");
                ASSERT_NE(projects, nullptr);
                ASSERT_NE(data, nullptr);
                EXPECT_EQ(tree.GetItemData(projects), CFileBrowseVL::ITEM_FOLDER);
                // Data does not lie on the way to the initial folder, so it stays unread. It has
                // no subfolder and therefore no placeholder either, which is why its child list is
                // empty.
                EXPECT_EQ(tree.GetItemData(data), CFileBrowseVL::ITEM_FOLDER_UNREAD);
                EXPECT_TRUE(Children(tree, data).empty());
                HTREEITEM job1 = Child(tree, projects, L"Job1");
                HTREEITEM job2 = Child(tree, projects, L"Job2");
                ASSERT_NE(job1, nullptr);
                ASSERT_NE(job2, nullptr);
                EXPECT_EQ(dlg->GetInitialItem(), job1);
                EXPECT_EQ(tree.GetSelectedItem(), job1);
                EXPECT_EQ(dlg->GetItemPath(job1), L"\\VL Projects\\Job1\\");
                EXPECT_EQ(Children(tree, job1), std::vector<CString>{L"Sub"});
                // Job2 is not read yet: a placeholder until it opens.
                EXPECT_EQ(Children(tree, job2), std::vector<CString>{L"More"});
                EXPECT_EQ(tree.GetItemData(tree.GetChildItem(job2)), CFileBrowseVL::ITEM_PLACEHOLDER);
                // Expanding is what triggers the reading: the placeholder "More" is replaced by
                // the real subfolders and the item's data changes from unread to read.
                tree.Expand(job2, TVE_EXPAND);
                EXPECT_EQ(Children(tree, job2), std::vector<CString>{L"Deep"});
                EXPECT_EQ(tree.GetItemData(job2), CFileBrowseVL::ITEM_FOLDER);
                EXPECT_EQ(dlg->GetItemPath(Child(tree, job2, L"Deep")), L"\\VL Projects\\Job2\\Deep\\");

                CListCtrl& list = dlg->GetList();
                // Of the three files in Job1, photo.jpg matches neither pattern. A comparison by
                // character code would put "Points.csv" first, since capital letters come before
                // small ones.
                ASSERT_EQ(list.GetItemCount(), 2);
                EXPECT_EQ(list.GetItemText(0, 0), L"notes.txt");
                EXPECT_EQ(list.GetItemText(0, 1), L"1023 bytes");
                EXPECT_EQ(list.GetItemText(1, 0), L"Points.csv");
                EXPECT_EQ(list.GetItemText(1, 1), L"1 KB");
                // The time is that of the file just written by this test, so only its presence can
                // be checked.
                EXPECT_FALSE(list.GetItemText(1, 2).IsEmpty());

                EXPECT_FALSE(Enabled(wnd, IDOK));
                TapListRow(dlg, 1);
                EXPECT_TRUE(Enabled(wnd, IDOK));
                EXPECT_EQ(dlg->GetPathName(), L"\\VL Projects\\Job1\\Points.csv");
                // A tap on the tree forgets nothing but takes Open away again.
                TapTreeItem(dlg, job1);
                EXPECT_FALSE(Enabled(wnd, IDOK));
                // The file is tapped once more because the tap on the tree disabled Open, and the
                // press of IDOK that follows needs it enabled.
                TapListRow(dlg, 1);
            })
            .Press(IDOK));
    CFileBrowse browse;
    browse.SetTitle(L"Import Points");
    browse.SetMode(CFileBrowseVL::MODE_OPEN);
    browse.SetFilter(L"*.txt,*.csv", L"Text (*.txt)|*.txt|CSV (*.csv)|*.csv||");
    // Differs from the real folder in letter case and lacks the closing backslash, so both must be
    // made good before the tree can be matched.
    browse.SetInitialPath(L"\\vl projects\\JOB1");
    EXPECT_EQ(browse.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    // The results stay readable after the dialog has closed, and the path is the folder and the
    // file name joined.
    EXPECT_EQ(browse.GetPathName(), L"\\VL Projects\\Job1\\Points.csv");
    EXPECT_EQ(browse.GetFileName(), L"Points.csv");
    EXPECT_EQ(browse.GetFolderPath(), L"\\VL Projects\\Job1\\");
    EXPECT_EQ(browse.GetExtension(), L"csv");
}

// Saving: the name field drives the Save button; an existing file is
// refused (or, with 0x10, replaced after a question); forbidden characters
// are refused; the pattern's extension is added.
TEST_F(FileBrowseTest, SaveModeRules)
{
    MakeTree();
    const CString exists = CLoadStr(CFileBrowseVL::IDS_EXISTS);
    const CString invalid = CLoadStr(CFileBrowseVL::IDS_INVALID_NAME);
    // One answer for each message expected in the first run: the existing file, then the forbidden
    // character.
    CPrompt::ScriptAnswer(0);
    CPrompt::ScriptAnswer(0);
    // A refused press leaves the dialog open, so one script can try several names in turn.
    // "points" becomes points.txt through the first pattern and collides, "a:b" is refused, an
    // empty name disables the button, and "survey" is accepted.
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* wnd) {
                            EXPECT_FALSE(Enabled(wnd, IDOK));
                            // A child window counts as visible only while its parent is, so the
                            // second condition lets the check hold when the dialog itself is not
                            // shown.
                            EXPECT_TRUE(wnd->GetDlgItem(CFileBrowseVL::IDC_NAME)->IsWindowVisible() ||
                                        !wnd->IsWindowVisible());
                        })
                        .SetText(CFileBrowseVL::IDC_NAME, L"points")
                        .Run([](CWnd* wnd) { EXPECT_TRUE(Enabled(wnd, IDOK)); })
                        .Press(IDOK)   // points.txt exists
                        .SetText(CFileBrowseVL::IDC_NAME, L"a:b")
                        .Press(IDOK)   // forbidden character
                        .SetText(CFileBrowseVL::IDC_NAME, L"")
                        .Run([](CWnd* wnd) { EXPECT_FALSE(Enabled(wnd, IDOK)); })
                        .SetText(CFileBrowseVL::IDC_NAME, L"survey")
                        .Press(IDOK));
    CFileBrowse browse;
    browse.SetMode(CFileBrowseVL::MODE_SAVE);
    browse.SetFilter(L"*.txt,*.csv", L"");
    browse.SetInitialPath(L"\\Data");
    EXPECT_EQ(browse.DoModal(), IDOK);
    // Exactly two messages: the accepted name "survey" must not raise a third.
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].message, exists);
    EXPECT_EQ(CPrompt::Shown()[1].message, invalid);
    EXPECT_EQ(browse.GetPathName(), L"\\Data\\survey.txt");
    EXPECT_EQ(browse.GetFileName(), L"survey.txt");

    // With 0x10 the question decides: No keeps the browser open, Yes saves.
    CPrompt::ResetTestHook();
    // Answers are used in order, 0 for No and then 1 for Yes. The second press finds "points"
    // still in the name field, so the same question comes again.
    CPrompt::ScriptAnswer(0);
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ModalScript()
                        .SetText(CFileBrowseVL::IDC_NAME, L"points")
                        .Press(IDOK)
                        .Run([](CWnd* wnd) { EXPECT_TRUE(wnd->IsWindowVisible()); })
                        .Press(IDOK));
    CFileBrowse replace;
    replace.SetMode(CFileBrowseVL::MODE_SAVE | CFileBrowseVL::MODE_OVERWRITE);
    replace.SetFilter(L"*.txt", L"");
    replace.SetInitialPath(L"\\Data\\");
    EXPECT_EQ(replace.DoModal(), IDOK);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(CLoadStr(CFileBrowseVL::IDS_OVERWRITE)));
    EXPECT_EQ(replace.GetPathName(), L"\\Data\\points.txt");

    // The written file is reported with its path, under the browser's title.
    CPrompt::ResetTestHook();
    replace.SetTitle(L"Export");
    // Uses the path left by the run that has just ended, so it belongs after a DoModal that
    // returned IDOK. The title is read at this moment too: "Export" was set only after the run.
    replace.ReportFileWritten();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    CString written;
    written.Format(CLoadStr(CFileBrowse::IDS_FILE_WRITTEN), L"\\Data\\points.txt");
    EXPECT_EQ(CPrompt::Shown()[0].message, written);
    EXPECT_EQ(CPrompt::Shown()[0].title, L"Export");
}

// The third button shows a small file in the results viewer and refuses a
// large one.
TEST_F(FileBrowseTest, ViewButtonShowsSmallFilesOnly)
{
    // Large enough to be refused, while small.txt has nine bytes. Sorting puts big.txt in row 0
    // and small.txt in row 1, which the taps below rely on, with points.txt not created in this
    // test.
    WriteDeviceFile("\\Data\\big.txt", std::string(500001, 'b'));
    WriteDeviceFile("\\Data\\small.txt", "P1,1,2,3\n");
    CPrompt::ScriptAnswer(0);
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* wnd) {
                            EXPECT_FALSE(Enabled(wnd, CKWDialog::IDC_THIRD_BUTTON));
                            TapListRow(Browser(wnd), 0);   // big.txt
                            EXPECT_TRUE(Enabled(wnd, CKWDialog::IDC_THIRD_BUTTON));
                        })
                        .Press(CKWDialog::IDC_THIRD_BUTTON)
                        .Run([](CWnd* wnd) { TapListRow(Browser(wnd), 1); })   // small.txt
                        .Press(CKWDialog::IDC_THIRD_BUTTON)
                        .Press(IDCANCEL));
    // The viewer opens while the browser is still running, so its script has to be queued second:
    // the browser takes the first one when it starts.
    AnswerNextModal(ModalScript().Press(IDCANCEL));   // the results viewer
    // The log is shared between tests; without this, a viewer opened earlier could satisfy the
    // search below.
    vl::ui::test::ClearModalLog();
    CFileBrowse browse;
    browse.SetMode(CFileBrowseVL::MODE_OPEN | CFileBrowseVL::MODE_VIEW);
    browse.SetFilter(L"*.txt", L"");
    browse.SetInitialPath(L"\\Data");
    EXPECT_EQ(browse.DoModal(), IDCANCEL);
    // One message for two files: the small one must open without any.
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CFileBrowseVL::IDS_TOO_LARGE)));
    bool viewed = false;
    // The log is searched for the viewer's template because the browser leaves a record there as
    // well, so a count alone would not prove that the viewer opened.
    for (const auto& record : vl::ui::test::ModalLog())
        if (record.templateId == 170)
            viewed = true;
    EXPECT_TRUE(viewed);
}

// Folder mode: no file list, Select enabled at once, a double tap on a
// folder accepts it.
TEST_F(FileBrowseTest, FolderModeAcceptsADoubleTappedFolder)
{
    MakeTree();
    // The script ends without a press, since the double tap itself has to close the dialog with
    // IDOK.
    AnswerNextModal(ModalScript().Run([](CWnd* wnd) {
        CFileBrowseVL* dlg = Browser(wnd);
        // The page is laid out when it is first painted, so a picture is taken before visibility
        // is checked and items are tapped.
        vl::ui::test::ScreenPicture(wnd);
        EXPECT_FALSE(dlg->GetList().IsWindowVisible());
        EXPECT_FALSE(wnd->GetDlgItem(CFileBrowseVL::IDC_NAME)->IsWindowVisible());
        EXPECT_TRUE(Enabled(wnd, IDOK));
        CString label;
        wnd->GetDlgItem(IDOK)->GetWindowText(label);
        EXPECT_EQ(label, CString(CLoadStr(CFileBrowseVL::IDS_CHOOSE_FOLDER)));
        CTreeCtrl& tree = dlg->GetTree();
        HTREEITEM data = Child(tree, tree.GetRootItem(), L"Data");
        ASSERT_NE(data, nullptr);
        // Selecting an item also opens its parents and scrolls it into view, so TapTreeItem can
        // get its rectangle.
        tree.SelectItem(data);
        TapTreeItem(dlg, data, true);
    }));
    CFileBrowse browse;
    browse.SetMode(CFileBrowseVL::MODE_FOLDER);
    EXPECT_EQ(browse.DoModal(), IDOK);
    EXPECT_EQ(browse.GetFolderPath(), L"\\Data\\");
    // A chosen folder is reported through GetFolderPath only; there is no file, so the path name
    // stays empty.
    EXPECT_EQ(browse.GetPathName(), L"");
}

// Each run is recorded as it was set up (the file-type text and filter index
// included, which our browser does not show); the scripted answer picks a
// listed file in an open chooser and types the name in a save chooser.
TEST_F(FileBrowseTest, RecordsEachRunAndScriptedChoices)
{
    MakeTree();
    // The records are kept for the class, not for one object, so runs of earlier tests would
    // otherwise be counted in the three expected below.
    CFileBrowse::ResetTestHook();
    // The three scripts are taken in this order by the three runs below: pick a listed file, type
    // a name, cancel.
    AnswerNextModal(ChooseFileScript(L"Points.csv"));
    AnswerNextModal(ChooseFileScript(L"report"));
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    {
        CFileBrowse open;
        open.SetTitle(L"Open");
        open.SetMode(CFileBrowseVL::MODE_OPEN);
        open.SetFilter(L"*.txt,*.csv", L"Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv ||");
        open.SetInitialPath(L"\\VL Projects\\Job1\\");
        EXPECT_EQ(open.DoModal(), IDOK);
        EXPECT_EQ(open.GetPathName(), L"\\VL Projects\\Job1\\Points.csv");
    }
    {
        CFileBrowse save;
        save.SetTitle(L"Save");
        save.SetHelpTopic(L"Save.htm");
        save.SetMode(CFileBrowseVL::MODE_SAVE | CFileBrowseVL::MODE_OVERWRITE);
        save.SetFilter(L"*.html", L" HTML (*.html)|*.html||");
        save.m_nFilterIndex = 3;
        save.SetInitialPath(L"\\Data\\");
        EXPECT_EQ(save.DoModal(), IDOK);
        // The pattern's extension is added to the typed "report". No such file exists in the
        // folder, so the overwrite mode asks nothing and no answer has to be queued.
        EXPECT_EQ(save.GetPathName(), L"\\Data\\report.html");
    }
    {
        CFileBrowse cancelled;
        cancelled.SetMode(CFileBrowseVL::MODE_OPEN);
        EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    }
    const auto& shown = CFileBrowse::Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, L"Open");
    // The text is kept exactly as passed, down to the blank before the closing bars.
    EXPECT_EQ(shown[0].fileTypes, L"Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv ||");
    EXPECT_EQ(shown[0].patterns, L"*.txt,*.csv");
    // No index was set for this run, so 1 is the default.
    EXPECT_EQ(shown[0].filterIndex, 1);
    EXPECT_EQ(shown[0].path, L"\\VL Projects\\Job1\\Points.csv");
    EXPECT_EQ(shown[1].helpTopic, L"Save.htm");
    // The overwrite flag 0x10 and the save mode 0x4 combined.
    EXPECT_EQ(shown[1].mode, 0x14u);
    EXPECT_EQ(shown[1].filterIndex, 3);
    EXPECT_EQ(shown[1].initialPath, L"\\Data\\");
    // A cancelled run is recorded too, with its result but without a path.
    EXPECT_EQ(shown[2].result, IDCANCEL);
    EXPECT_TRUE(shown[2].path.IsEmpty());
}

// Screens to look at: open and save in portrait and landscape, and folder
// mode.
TEST_F(FileBrowseTest, RendersAsHandheldScreens)
{
    MakeTree();
    // The length of the name sets the size so that the rows differ: "Job1.ini" has 8 characters
    // and gets 700 + 8 * 97 = 1476 bytes. The .ini and .raw files match none of the patterns used
    // below and must not appear in the list.
    for (const char* name : {"Job1.ini", "Job1.raw", "Job1_export.csv", "stakeout.txt", "control.csv"})
        WriteDeviceFile(std::string("\\VL Projects\\Job1\\") + name, std::string(700 + std::string(name).size() * 97, 'x'));
    const std::string folder = ShotFolder();
    struct Shot {
        const char* name;
        UINT mode;
        const wchar_t* title;
    };
    const Shot shots[] = {
        {"open", CFileBrowseVL::MODE_OPEN | CFileBrowseVL::MODE_VIEW, L"Import Points"},
        {"save", CFileBrowseVL::MODE_SAVE | CFileBrowseVL::MODE_OVERWRITE, L"Export Points"},
        {"folder", CFileBrowseVL::MODE_FOLDER, L"Choose Project Folder"},
    };
    for (auto [cx, cy] : {std::pair{480, 640}, std::pair{640, 480}}) {
        // Set before the browser is created, so that the dialog is built for this screen size.
        SetScreen(cx, cy);
        for (const Shot& s : shots) {
            const std::string path =
                folder + "/file_browser_" + s.name + "_" + std::to_string(cx) + "x" + std::to_string(cy) + ".png";
            // The script holds s and path by reference; that works because DoModal runs it within
            // the same pass of the loop.
            AnswerNextModal(ModalScript()
                                .Run([&](CWnd* wnd) {
                                    // The mode is tested as a bit because the view flag is
                                    // combined with it. A chosen row lets the picture show the
                                    // buttons enabled; save mode gets a file name instead, and
                                    // folder mode has no list.
                                    if (s.mode & CFileBrowseVL::MODE_OPEN)
                                        TapListRow(Browser(wnd), 1);
                                    EXPECT_TRUE(Shoot(wnd, path));
                                })
                                .Press(IDCANCEL));
            CFileBrowse browse;
            browse.SetTitle(s.title);
            browse.SetMode(s.mode);
            browse.SetFilter(L"*.csv,*.txt", L"");
            browse.SetInitialPath(L"\\VL Projects\\Job1\\");
            // The name is handed to the dialog object before DoModal creates its window, so it has
            // to be kept until the name field exists. The run is cancelled, so nothing is saved
            // under it.
            if (s.mode & CFileBrowseVL::MODE_SAVE)
                browse.GetDialog()->SetFileName(L"Job1_points.csv");
            browse.DoModal();
        }
    }
}

} // namespace
