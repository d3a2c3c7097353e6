// The feature-code library list and attribute dialogs: type-ahead, new codes,
// the validation, the pickers, the filter and the file they rewrite (read
// back by Python's csv module).
#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "AutomapImages.h"
#include "AutomapServices.h"
#include "DlgAutomapAttr.h"
#include "DlgAutomapList.h"

#include "ControlsEdit.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "WinFile.h"

#include "LangbaseTestSupport.h"
#include "../../foundation/tests/FoundationTestApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The fixture writes this file, loads the library from it and reads it back in ReadFile, so the
// tests compare what is really on disk and not what the library holds in memory.
constexpr wchar_t kCodesFile[] = L"\\VL Projects\\Codes\\Codes_automap.csv";

// Codes in file order; the grid lists them by exact text: EP, EPX, FENCE,
// TC, fence.
const std::string kCodeLines = "TC,Top of curb,,,,,,,,,,1,CURB,,1,,1,,,,5,0.5,1,0\n"
                               "EPX,Edge extra\n"
                               "FENCE,\"Wire, barbed\",,,,,,,,,,1,FENCES,,3\n"
                               "fence,lower case\n"
                               "EP,Edge of pavement,,,,,,,,,,1,PAVE,,2,,,,,,,,255,0\n";

// Takes the place of the application's services, so the tests can see what the dialogs ask of them
// without a topo bar: the description sent, and the number of relinks. It also supplies the
// new-code setting that a test chooses.
class RecordingAutomapServices : public CAutomapServices {
public:
    void SetTopoDescription(LPCTSTR text) override { topo = text; }
    int GetPromptNewDesc() override { return promptNewDesc; }
    // Counted rather than flagged, so that a test can tell one relink from several.
    void RelinkFeatures() override { ++relinks; }
    CString topo;
    int promptNewDesc = 0;
    int relinks = 0;
};

// Gives each test a new library of five codes loaded from disk, with the recording services
// installed. Google Test makes a new fixture object for each test, so the counters and the
// collection start afresh; the list's filter is static and has to be reset by hand.
class AutomapDialogsTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the rest would run on a screen or application that was not set up.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(vl::file::CreateDirectories(L"\\VL Projects\\Codes"));
        ASSERT_TRUE(vl::file::WriteFileAtomically(kCodesFile, std::string(CEdFcfDoc::kHeader) + kCodeLines));
        // Set before LoadFile, so the collection is within the document's reach during the load.
        // SetFeatureDoc below makes the link in the other direction.
        m_doc.SetAutomapSource([this] { return &m_automap; });
        ASSERT_EQ(m_doc.LoadFile(kCodesFile), 1);
        m_automap.SetFeatureDoc(&m_doc);
        // The filter outlives the list and the fixture. Left on by one test, it would make the
        // next one open with just the header row, as no points are stored here. It is cleared in
        // TearDown as well.
        CDlgAutomapList::SetFilter(0);
    }
    void TearDown() override
    {
        CDlgAutomapList::SetFilter(0);
        ScreenDialogTest::TearDown();
    }
    static std::string ReadFile()
    {
        std::string bytes;
        // EXPECT and not ASSERT, since the ASSERT macros cannot be used in a function that returns
        // a value. A failed read still fails the test.
        EXPECT_TRUE(vl::file::ReadAllBytes(kCodesFile, bytes));
        return bytes;
    }
    // The code edit's text and selection.
    static CString EditText(CWnd* dlg, int* selStart = nullptr, int* selEnd = nullptr)
    {
        auto* edit = static_cast<CEdit*>(dlg->GetDlgItem(CDlgAutomapList::IDC_CODE));
        CString text;
        edit->GetWindowText(text);
        int start = 0;
        int end = 0;
        edit->GetSel(start, end);
        if (selStart)
            *selStart = start;
        if (selEnd)
            *selEnd = end;
        return text;
    }
    // The first selected grid row, or -1 when none is selected. Row 0 is the header, so the codes
    // start at row 1.
    static int SelectedRow(CDlgAutomapList& list)
    {
        const std::vector<int> rows = list.GetGrid().GetSelectedRows(0);
        return rows.empty() ? -1 : rows.front();
    }

    RecordingAutomapServices m_services;
    // Declared after m_services and so destroyed before it: the pointer given here stays valid for
    // the whole life of this object.
    ScopedServices<CAutomapServices> m_installed{&m_services};
    AutomapCollectionVL m_automap;
    CEdFcfDoc m_doc;
};

// Typed letters appear upper-cased and complete to the first code in grid
// order, the completion selected; Backspace removes without completing.
TEST_F(AutomapDialogsTest, TypingUpperCasesAndCompletesInGridOrder)
{
    CDlgAutomapList list;
    list.SetCollection(&m_automap);
    // The script is just queued here. It runs while PickCode further down shows the dialog, so its
    // checks happen there and reach the list through the captured reference.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            auto& grid = list.GetGrid();
                            // The header and five codes. An ASSERT inside the lambda leaves the
                            // lambda, not the test.
                            ASSERT_EQ(grid.GetRowCount(), 6);
                            EXPECT_EQ(grid.GetItemText(1, 0), CString(L"EP"));
                            EXPECT_EQ(grid.GetItemText(3, 0), CString(L"FENCE"));
                            EXPECT_EQ(grid.GetItemText(3, 1), CString(L"Wire, barbed"));
                            // Order is by character value, where small letters come after
                            // capitals: fence is last, behind TC, and not beside FENCE in row 3.
                            EXPECT_EQ(grid.GetItemText(5, 0), CString(L"fence"));
                            EXPECT_EQ(grid.GetItemImage(1, 0), 2);   // the default symbol

                            CWnd* edit = dlg->GetDlgItem(CDlgAutomapList::IDC_CODE);
                            edit->SetFocus();
                            // Two codes begin with E. EPX comes first in the file but EP comes
                            // first in the grid, so EP is offered and row 1 selected.
                            vl::ui::test::PressKey(edit, 'E', L'e');
                            int start = 0;
                            int end = 0;
                            EXPECT_EQ(EditText(dlg, &start, &end), CString(L"EP"));
                            // The selection runs from 1 to 2: the E was typed, the P is the
                            // completion. Because it is selected, the next key overwrites it.
                            EXPECT_EQ(start, 1);
                            EXPECT_EQ(end, 2);
                            EXPECT_EQ(SelectedRow(list), 1);
                            // Typing on replaces the completion.
                            vl::ui::test::PressKey(edit, 'P', L'p');
                            // The typed P took the place of the selected one, leaving EP; X now
                            // makes EPX, which is row 2.
                            vl::ui::test::PressKey(edit, 'X', L'x');
                            EXPECT_EQ(EditText(dlg), CString(L"EPX"));
                            EXPECT_EQ(SelectedRow(list), 2);

                            // A lower-case code is never completed by typing.
                            dlg->SetDlgItemText(CDlgAutomapList::IDC_CODE, L"");
                            vl::ui::test::PressKey(edit, 'F', L'f');
                            EXPECT_EQ(EditText(dlg, &start, &end), CString(L"FENCE"));
                            EXPECT_EQ(start, 1);
                            // Positions 1 to 5 cover ENCE, all that was not typed.
                            EXPECT_EQ(end, 5);
                            // Backspace takes the completion away and completes nothing.
                            vl::ui::test::PressKey(edit, VK_BACK);
                            // Backspace deletes the selected ENCE. If the text were completed
                            // again at this point, ENCE would come straight back and the user
                            // could not shorten it. F alone is no code, so no row stays selected.
                            EXPECT_EQ(EditText(dlg), CString(L"F"));
                            EXPECT_EQ(SelectedRow(list), -1);
                            // No code starts with FQ, so the text stays as typed.
                            vl::ui::test::PressKey(edit, 'Q', L'q');
                            EXPECT_EQ(EditText(dlg), CString(L"FQ"));
                        })
                        .Press(IDCANCEL));
    // PickCode returns 2 after Cancel and 1 after OK, the values of IDCANCEL and IDOK. After
    // Cancel the topo bar must not have been given a code.
    EXPECT_EQ(list.PickCode(L""), 2);
    EXPECT_TRUE(m_services.topo.IsEmpty());

    // A given code is typed; the placeholder texts are no code.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            EXPECT_EQ(EditText(dlg), CString(L"TC"));
                            // Behind the header, EP, EPX and FENCE, TC is row 4.
                            EXPECT_EQ(SelectedRow(list), 4);
                        })
                        .Press(IDOK));
    EXPECT_EQ(list.PickCode(L"TC"), 1);
    EXPECT_EQ(list.GetCode(), CString(L"TC"));
    EXPECT_EQ(m_services.topo, CString(L"TC"));
    // The ids that CTopoToolbar1 names IDS_NO_CODE_VALUE and IDS_NO_CODE. The bar can hold the
    // placeholder as its description, so a list opened with either text has to start with an empty
    // edit.
    for (UINT placeholder : {22087u, 22088u}) {
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) { EXPECT_TRUE(EditText(dlg).IsEmpty()); }).Press(IDCANCEL));
        EXPECT_EQ(list.PickCode(CString(CLoadStr(placeholder))), 2);
    }
}

// OK on a code the library does not hold: "PromptNewDesc" 1 asks and adds it
// on yes; 0 (or no) adds nothing; the topo bar takes the code either way.
TEST_F(AutomapDialogsTest, UnknownCodeOnOkFollowsPromptNewDesc)
{
    struct Case {
        int setting;
        int answer;   // to the question, when asked
        bool asked;
        bool added;
    };
    int n = 0;
    // The first case scripts a yes that must go unused: with the setting at 0 no question is shown
    // and the code is not added. The other two are asked, and differ in the answer alone.
    for (const Case c : {Case{0, 1, false, false}, Case{1, 0, true, false}, Case{1, 1, true, true}}) {
        // Traces as 1, 10 and 11 for the three cases, which names the failing one.
        SCOPED_TRACE(c.setting * 10 + c.answer);
        // NEWA, NEWB and NEWC: a code of its own for each round, so none can be found because an
        // earlier round added it.
        const CString code = CString(L"NEW") + CString(wchar_t(L'A' + n++));
        m_services.promptNewDesc = c.setting;
        // Drops the answer the first round leaves unused, which would otherwise answer the second
        // round's question, and empties the list of shown prompts that is counted below.
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(c.answer);
        CDlgAutomapList list;
        list.SetCollection(&m_automap);
        CString typed = code;
        // Entered in small letters but expected in capitals: text set in one go is upper-cased
        // just as single keys are.
        typed.MakeLower();
        AnswerNextModal(ModalScript().SetText(CDlgAutomapList::IDC_CODE, typed.GetString()).Press(IDOK));
        EXPECT_EQ(list.PickCode(L""), 1);
        EXPECT_EQ(m_services.topo, code);
        EXPECT_EQ(CPrompt::Shown().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(m_automap.Lookup(code) != nullptr, c.added);
        // The line break before and the comma after tie the match to a whole first column. The
        // header line comes first, so a code's row has a line break before it.
        const bool inFile = ReadFile().find("\n" + vl::enc::ToUtf8(code.wstr()) + ",") != std::string::npos;
        EXPECT_EQ(inFile, c.added);
    }
}

// The attribute dialog's checks, first fault first.
TEST_F(AutomapDialogsTest, ValidationNamesTheFirstFault)
{
    struct Case {
        float size;
        int symbol, marker, line;
        const wchar_t* description;
        const wchar_t* layer;
        UINT text;   // 0: valid
    };
    // Rows with several faults fix the order of the checks: size, symbol, colours, description,
    // layer. The third row is wrong in size, symbol and both colours, yet reports the size text
    // 16230. Rows beside a limit fix the ranges: size 9.99 passes and 10 does not, symbol 26
    // passes and 27 does not, colour 255 passes and 256 does not.
    const Case cases[] = {
        {0.5f, 2, 255, 255, L"Oak, large", L"VEG", 0},   // 255 and a comma in a description pass
        {0.0f, 0, 0, 0, L"", L"0", 0},
        {-0.01f, 27, 256, 256, L"", L"0", 16230},
        {10.0f, 2, 1, 1, L"", L"0", 16230},
        {9.99f, 27, 256, 256, L"", L"0", 16231},
        {1.0f, -1, 1, 1, L"", L"0", 16231},
        {1.0f, 26, 256, 256, L"", L"0", 70400},
        {1.0f, 26, -1, 1, L"", L"0", 70400},
        {1.0f, 26, 1, 256, L"", L"0", 70401},
        {1.0f, 26, 1, 1, L"12\" pipe", L"0", 70403},
        {1.0f, 26, 1, 1, L"two\nlines", L"0", 70403},
        {1.0f, 26, 1, 1, L"", L"A,B", 70404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CDlgAutomapAttr dlg;
        dlg.m_fMarkerSize = c.size;
        dlg.m_nMarkerSymbol = c.symbol;
        dlg.m_nMarkerColour = c.marker;
        dlg.m_nLineColour = c.line;
        dlg.m_strDescription = c.description;
        dlg.m_strLayer = c.layer;
        // Filled beforehand, so a valid entry has to clear the message and not merely leave it
        // alone.
        CString message = L"stale";
        EXPECT_EQ(dlg.Validate(&message), c.text ? 0 : 1);
        EXPECT_EQ(message, c.text ? CString(CLoadStr(c.text)) : CString());
    }

    // OK on a bad size shows the fault under its title and stays open.
    CPrompt::ScriptAnswer(1);
    CDlgAutomapAttr dlg;
    AnswerNextModal(ModalScript()
                        .SetText(CDlgAutomapAttr::IDC_MARKER_SIZE, L"12")
                        .Press(IDOK)
                        .Run([](CWnd*) {
                            // The script is still running after OK, which shows that the dialog
                            // stayed open. 12 lies above the size limit; the scripted answer
                            // closed the message, and the second OK, with 1.5, closes the dialog.
                            ASSERT_EQ(CPrompt::Shown().size(), 1u);
                            EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(16230)));
                            EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(70402)));
                        })
                        .SetText(CDlgAutomapAttr::IDC_MARKER_SIZE, L"1.5")
                        .Press(IDOK));
    EXPECT_EQ(dlg.EditEntry(m_automap.Lookup(L"TC")), 1);
    EXPECT_FLOAT_EQ(dlg.m_fMarkerSize, 1.5f);
}

// A colour index of 255 shows swatch 0; the pickers offer 27 symbols and
// colours 0 to 254, and a tap takes the index back to the attribute page.
TEST_F(AutomapDialogsTest, PickersAndSwatches)
{
    AutomapObjectVL* ep = m_automap.Lookup(L"EP");
    ASSERT_NE(ep, nullptr);
    // A precondition for the swatch checks below: with another colour in the file, image 0 on the
    // button would say nothing about 255.
    ASSERT_EQ(ep->GetFeature()->m_nMarkerColour, 255);
    EXPECT_EQ(automap::SwatchIndex(255), 0);
    // White would vanish into the mask: it is filled near-white.
    EXPECT_EQ(automap::SwatchColour(7), COLORREF(0x00F0FFFF));

    CDlgAutomapAttr dlg;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd*) {
                            EXPECT_EQ(dlg.GetButtonImage(CDlgAutomapAttr::IDC_MARKER_COLOUR), 0);
                            // The 2 comes from EP's line in the file. EP names no symbol, so its
                            // symbol button shows the default, also 2.
                            EXPECT_EQ(dlg.GetButtonImage(CDlgAutomapAttr::IDC_LINE_COLOUR), 2);
                            EXPECT_EQ(dlg.GetButtonImage(CDlgAutomapAttr::IDC_SYMBOL), 2);
                        })
                        .Press(CDlgAutomapAttr::IDC_MARKER_COLOUR)
                        .Run([&](CWnd*) {
                            EXPECT_EQ(dlg.GetPage(), CDlgAutomapAttr::PAGE_MARKER_COLOUR);
                            // Colours 0 to 254 make 255 items. Index 255 is valid in an entry but
                            // is not offered here.
                            EXPECT_EQ(dlg.GetPicker().GetItemCount(), 255);
                            // A tap is imitated in two steps: mark the last item, then send the
                            // click notice. The NMHDR carries no item number, so the dialog has to
                            // get the index from the control. SendMessage returns after the notice
                            // is handled, and the page can be checked at once.
                            dlg.GetPicker().SetSelectionMark(254);
                            NMHDR tap{dlg.GetPicker().GetSafeHwnd(), CDlgAutomapAttr::IDC_PICKER,
                                      static_cast<UINT>(NM_CLICK)};
                            dlg.SendMessage(WM_NOTIFY, CDlgAutomapAttr::IDC_PICKER, reinterpret_cast<LPARAM>(&tap));
                            EXPECT_EQ(dlg.GetPage(), CDlgAutomapAttr::PAGE_ATTRIBUTES);
                            EXPECT_EQ(dlg.GetButtonImage(CDlgAutomapAttr::IDC_MARKER_COLOUR), 254);
                        })
                        .Press(CDlgAutomapAttr::IDC_SYMBOL)
                        .Run([&](CWnd*) { EXPECT_EQ(dlg.GetPicker().GetItemCount(), 27); })
                        .Press(IDCANCEL));
    // Cancel returns 0, yet the dialog's member keeps the picked 254. A caller has to go by the
    // return value before using the members.
    EXPECT_EQ(dlg.EditEntry(ep), 0);
    EXPECT_EQ(dlg.m_nMarkerColour, 254);
}

// The filter lists only codes that points use, and a new list opens with
// the filter as it was last left.
TEST_F(AutomapDialogsTest, FilterIsRemembered)
{
    {
        // This list is destroyed at the end of the block, so the second one can know the filter
        // from nothing but the static value.
        CDlgAutomapList list;
        list.SetCollection(&m_automap);
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd*) {
                                EXPECT_EQ(list.GetGrid().GetRowCount(), 6);
                                EXPECT_FALSE(list.GetGrid().IsEmptyHintShown());
                            })
                            .Check(CDlgAutomapList::IDC_FILTER)
                            .Run([&](CWnd*) {
                                // The remaining row is the header.
                                EXPECT_EQ(list.GetGrid().GetRowCount(), 1);   // no points
                                // The empty list says why it is empty.
                                EXPECT_EQ(list.GetGrid().GetEmptyHint(), CString(CLoadStr(63121)));
                                EXPECT_TRUE(list.GetGrid().IsEmptyHintShown());
                            })
                            .Press(IDCANCEL));
        list.PickCode(L"");
    }
    // The list was closed with Cancel, and the filter is kept all the same: it is not part of what
    // Cancel takes back.
    EXPECT_EQ(CDlgAutomapList::GetFilter(), 1);
    CDlgAutomapList again;
    again.SetCollection(&m_automap);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            // Both are checked, since a ticked box over an unfiltered list would
                            // also be wrong.
                            EXPECT_EQ(dlg->IsDlgButtonChecked(CDlgAutomapList::IDC_FILTER), BST_CHECKED);
                            EXPECT_EQ(again.GetGrid().GetRowCount(), 1);
                        })
                        .Press(IDCANCEL));
    again.PickCode(L"");
}

// A new code: refused with a comma, known codes told; Cancel in its
// attributes takes it out again; OK writes it with its attributes in one
// write, and Python's csv module reads the file to the same columns.
TEST_F(AutomapDialogsTest, NewCodesAndTheFileTheyWrite)
{
    // Kept to compare the whole file after the refused codes: not a byte may have changed.
    const std::string before = ReadFile();
    CDlgAutomapList list;
    list.SetCollection(&m_automap);

    // Refused and known codes.
    CPrompt::ScriptAnswer(1, L"A,B");
    // Each press of New uses two answers, the code typed into the question and then one to close
    // the message that refuses it.
    CPrompt::ScriptAnswer(1);
    // Has to be upper-cased before the lookup. The library tells fence from FENCE, so tc taken as
    // typed would pass for a new code.
    CPrompt::ScriptAnswer(1, L"tc");
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(
        ModalScript().Press(CDlgAutomapList::IDC_NEW).Press(CDlgAutomapList::IDC_NEW).Press(IDCANCEL));
    list.PickCode(L"");
    // Two prompts for each press: entries 0 and 2 are the questions, 1 and 3 the messages checked
    // here.
    ASSERT_EQ(CPrompt::Shown().size(), 4u);
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(CLoadStr(21031)));
    EXPECT_EQ(CPrompt::Shown()[3].message, CString(CLoadStr(21032)));
    EXPECT_EQ(ReadFile(), before);

    // Cancel in the attributes of a new code.
    CPrompt::ScriptAnswer(1, L"wall");
    AnswerNextModal(ModalScript().Press(CDlgAutomapList::IDC_NEW).Press(IDCANCEL));
    // Second in the queue. The attribute dialog opens while the list's script is still pressing
    // New, takes this answer and closes; the list's script then goes on to its own Cancel.
    AnswerNextModal(IDCANCEL);   // the attribute dialog
    list.PickCode(L"");
    EXPECT_EQ(m_automap.Lookup(L"WALL"), nullptr);
    // Forces a write, so that a code left behind in the collection would show up in the file.
    m_automap.WriteFile();
    EXPECT_EQ(ReadFile().find("WALL"), std::string::npos);

    // OK: the attributes go into the file with one write.
    const int writes = m_automap.GetWriteCount();
    CPrompt::ScriptAnswer(1, L"hedge");
    AnswerNextModal(ModalScript()
                        .Press(CDlgAutomapList::IDC_NEW)
                        .Run([&](CWnd* dlg) {
                            EXPECT_EQ(EditText(dlg), CString(L"HEDGE"));
                            // This step runs after the attribute dialog has closed, so the grid
                            // must already show the new row with the description entered there.
                            EXPECT_EQ(list.GetGrid().GetItemText(SelectedRow(list), 1), CString(L"Hedge, clipped"));
                        })
                        .Press(IDOK));
    AnswerNextModal(ModalScript()
                        .SetText(CDlgAutomapAttr::IDC_DESCRIPTION, L"Hedge, clipped")
                        .SetText(CDlgAutomapAttr::IDC_LAYER, L"VEG")
                        .Check(CDlgAutomapAttr::IDC_CONNECT)
                        .Check(CDlgAutomapAttr::IDC_DTM_EXCLUDE)
                        .SetText(CDlgAutomapAttr::IDC_MARKER_SIZE, L"1.25")
                        .Press(IDOK));
    EXPECT_EQ(list.PickCode(L""), 1);
    // The code and its attributes together cost one write; adding the code may not write the file
    // by itself before the attributes are known.
    EXPECT_EQ(m_automap.GetWriteCount(), writes + 1);
    // Counted over the whole test: the refused, the known and the cancelled code have caused no
    // relink, the accepted one a single relink.
    EXPECT_EQ(m_services.relinks, 1);

    const std::string script = vl::test::BuildDir() + "/automap_columns.py";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The utf-8-sig codec drops a byte order mark if there is one, and newline='' leaves line
        // breaks to the csv module. The header row is skipped. The character U+0080 is printed as
        // <80> so that it can be matched as plain text.
        std::fputs("import csv,sys\n"
                   "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')))\n"
                   "for r in rows[1:]: print(len(r),r[0],r[1].replace('\\x80','<80>'),r[11],r[12],r[21],r[23],sep='|')\n",
                   f);
        std::fclose(f);
    }
    bool ok = false;
    const std::string out =
        vl::test::RunCommand("/usr/bin/python3 '" + script + "' '" + vl::test::HostPath(kCodesFile) + "'", ok);
    ASSERT_TRUE(ok) << out;
    // Short lines such as FENCE's are filled up to 32 columns. FENCE keeps its quoted comma, while
    // the comma typed for HEDGE is stored as U+0080. The new size is written with six decimals,
    // and TC's 0.5 stays as it was in the file.
    EXPECT_NE(out.find("32|FENCE|Wire, barbed|1|FENCES||\n"), std::string::npos) << out;
    EXPECT_NE(out.find("32|HEDGE|Hedge<80> clipped|1|VEG|1.250000|1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("32|TC|Top of curb|1|CURB|0.5|0\n"), std::string::npos) << out;

    // Read again, the description has its comma back.
    AutomapCollectionVL readBack;
    // A second document with its own collection, so the values checked below come from the file
    // and not from what m_automap still holds.
    CEdFcfDoc again;
    again.SetAutomapSource([&] { return &readBack; });
    ASSERT_EQ(again.LoadFile(kCodesFile), 1);
    const FeatureControl* hedge = again.FindFeatNotDefault(L"HEDGE");
    ASSERT_NE(hedge, nullptr);
    EXPECT_EQ(hedge->m_strDescription, CString(L"Hedge, clipped"));
    EXPECT_EQ(hedge->m_strLineLayer, CString(L"VEG"));
    // The connect column holds 1 in the file and becomes the letter y in memory.
    EXPECT_EQ(hedge->m_cConnect, L'y');
    EXPECT_EQ(hedge->m_nDtmExclude, 1);
    EXPECT_FLOAT_EQ(hedge->m_fMarkerSize, 1.25f);
}

// The list and the attribute pages on both screens, for a look.
TEST_F(AutomapDialogsTest, LooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    for (const auto& [cx, cy] : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(cx, cy);
        const std::string size = std::to_string(cx) + "x" + std::to_string(cy);
        // Emptied for each screen size, so the entries looked at below belong to this pass.
        vl::ui::test::ClearModalLog();
        CDlgAutomapList list;
        list.SetCollection(&m_automap);
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            // Lets pending painting finish before the picture is taken.
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/automap_list_" + size + ".png"));
        }).Press(IDCANCEL));
        list.PickCode(L"E");
        // The last entry is the list just closed, as the attribute dialog has not been opened yet
        // in this pass. A screen wider than it is high calls for the landscape template.
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId,
                  cx > cy ? CDlgAutomapList::IDD_LANDSCAPE : CDlgAutomapList::IDD);

        CDlgAutomapAttr dlg;
        auto shot = [&](const char* name) {
            // The returned step runs later, when the parameter is gone, so name is captured by
            // value. The folder and size are still alive then and go by reference.
            return [&, name](CWnd* wnd) {
                vl::ui::test::ProcessEvents();
                EXPECT_TRUE(vl::ui::RenderToPng(wnd, folder + "/automap_" + name + "_" + size + ".png"));
            };
        };
        // OK on the symbol page leads back to the attributes and leaves the dialog open, which is
        // why the script can go on to press the line colour button.
        AnswerNextModal(ModalScript()
                            .Run(shot("attributes"))
                            .Press(CDlgAutomapAttr::IDC_SYMBOL)
                            .Run(shot("symbols"))
                            .Press(IDOK)
                            .Press(CDlgAutomapAttr::IDC_LINE_COLOUR)
                            .Run(shot("colours"))
                            .Press(IDCANCEL));
        dlg.EditEntry(m_automap.Lookup(L"TC"));
        // The newest entry is now the attribute dialog, which has to follow the screen's shape as
        // the list does.
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId,
                  cx > cy ? CDlgAutomapAttr::IDD_LANDSCAPE : CDlgAutomapAttr::IDD);
    }
}

} // namespace
