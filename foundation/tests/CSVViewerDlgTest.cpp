// The CSV viewer: splitting lines into fields, the decimals rule, reading
// files in their encodings, the grid it fills, the failure to open, and how
// it looks.
#include "CSVViewerDlg.h"

#include "HiDpi.h"
#include "LoadStr.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class CSVViewerTest : public vl::test::ViewerTest {};

std::vector<CString> Fields(CCSVViewerDlg& dlg, CString line)
{
    std::vector<CString> fields;
    const int n = dlg.CountFields(line);
    for (int i = 0; i < n; ++i) {
        CString field;
        EXPECT_EQ(dlg.GetField(line, i, &field), 1);
        fields.push_back(field);
    }
    CString none;
    EXPECT_EQ(dlg.GetField(line, n, &none), 0);
    return fields;
}

// Empty fields show as one space, a trailing separator adds no field, a
// blank line is one empty field (it used to make the count run forever),
// and long lines and fields are kept whole.
TEST_F(CSVViewerTest, SplitsLinesIntoFields)
{
    const std::wstring longField(1500, L'x');
    struct Case {
        const char* name;
        wchar_t separator;
        std::wstring line;
        std::vector<std::wstring> fields;
    };
    const Case cases[] = {
        {"two separators in a row", L',', L"a,,c", {L"a", L" ", L"c"}},
        {"separator first", L',', L",b,c", {L" ", L"b", L"c"}},
        {"several empty fields", L',', L"1,,,4", {L"1", L" ", L" ", L"4"}},
        {"trailing separator", L',', L"a,b,", {L"a", L"b"}},
        {"line end removed", L',', L"P1,100.5\r\n", {L"P1", L"100.5"}},
        {"blank line", L',', L"", {L""}},
        {"only a line end", L',', L"\r\n", {L""}},
        {"semicolons", L';', L"N;E;;Z", {L"N", L"E", L" ", L"Z"}},
        {"spaces collapse", L' ', L"  10  20 30", {L"10", L"20", L"30"}},
        {"long fields", L',', longField + L"," + longField + L"," + longField, {longField, longField, longField}},
    };
    for (const Case& t : cases) {
        CCSVViewerDlg dlg(nullptr);
        dlg.SetFile(L"\\x.csv", t.separator, 0, -1);
        std::vector<CString> expected(t.fields.begin(), t.fields.end());
        EXPECT_EQ(Fields(dlg, CString(t.line)), expected) << t.name;
    }
    // The line is rewritten in place, as the fields show it.
    CCSVViewerDlg dlg(nullptr);
    CString line = L",a,,c";
    CString field;
    EXPECT_EQ(dlg.GetField(line, 1, &field), 1);
    EXPECT_EQ(line, L" ,a, ,c");
}

// With decimals 0 or more, fields that look numeric are written with that
// many decimals; others stay; below 0 nothing changes.
TEST_F(CSVViewerTest, FormatsNumericFields)
{
    struct Case {
        int decimals;
        const wchar_t* field;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {3, L"12.5", L"12.500"},
        {3, L"-", L"0.000"},
        {3, L"", L"0.000"},
        {3, L"+7", L"7.000"},
        {3, L".25", L"0.250"},
        {3, L"1e3", L"1000.000"},
        {3, L"12.5m", L"12.500"},
        {3, L"Pt12", L"Pt12"},
        {3, L" ", L" "},          // an empty field shown as a space
        {3, L"+inf", L"+inf"},    // no number to show
        {0, L"2.6", L"3"},
        {-1, L"12.5", L"12.5"},
    };
    for (const Case& t : cases) {
        CCSVViewerDlg dlg(nullptr);
        dlg.SetFile(L"\\x.csv", L',', 0, t.decimals);
        CString field = t.field;
        dlg.FormatNumber(field);
        EXPECT_EQ(field, t.shown) << vl::enc::ToUtf8(t.field) << " with " << t.decimals;
    }
}

// The byte-order mark chooses the encoding; without one the file is 8-bit
// text. Rows count the lines, columns the most fields of a line.
TEST_F(CSVViewerTest, ReadsFilesInTheirEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string utf16 = std::string("\xFF\xFE", 2) +
                              vl::enc::ToUtf16LE(L"Id,Name\r\nP1,Stra\u00DFe\r\n\r\nP3,\u00C4,x\r\n");
    const Case cases[] = {
        {"UTF-8", "\xEF\xBB\xBFId,Name\r\nP1,Stra\xC3\x9F" "e\r\n\r\nP3,\xC3\x84,x\r\n"},
        {"UTF-16LE", utf16},
        {"8-bit", "Id,Name\r\nP1,Stra\xDF" "e\r\n\r\nP3,\xC4,x"},
    };
    for (const Case& t : cases) {
        WriteDeviceFile("\\Data\\points.csv", t.bytes);
        CCSVViewerDlg dlg(nullptr);
        dlg.SetFile(L"\\Data\\points.csv", L',', 1, -1);
        ASSERT_EQ(dlg.OpenFile(), 1) << t.name;
        EXPECT_EQ(dlg.GetRowCount(), 4) << t.name;
        EXPECT_EQ(dlg.GetColumnCount(), 3) << t.name;
        dlg.FillGrid();
        CGridCtrl& grid = dlg.GetGrid();
        EXPECT_EQ(grid.GetRowCount(), 4) << t.name;
        EXPECT_EQ(grid.GetFixedRowCount(), 1) << t.name;
        EXPECT_EQ(grid.GetItemText(1, 1), L"Stra\u00DFe") << t.name;
        EXPECT_EQ(grid.GetItemText(2, 0), L"") << t.name;
        EXPECT_EQ(grid.GetItemText(3, 1), L"\u00C4") << t.name;
        EXPECT_EQ(grid.GetItemText(3, 2), L"x") << t.name;
        EXPECT_EQ(grid.GetItemText(1, 2), L"") << t.name;   // a short line leaves cells empty
        EXPECT_TRUE(grid.GetHeaderSort()) << t.name;
        EXPECT_FALSE(grid.IsEditable()) << t.name;
    }
}

// The running viewer: title, one Close button, the grid over the content
// area with columns as wide as their texts, and a tap on the header row
// sorting the rows.
TEST_F(CSVViewerTest, ShowsTheFileAndSortsOnAHeaderTap)
{
    WriteDeviceFile("\\Data\\job.csv", "Id,North,East\nP2,100.5,20\nP10,99.25,21\nP1,101,22\n");
    CCSVViewerDlg dlg(nullptr);
    dlg.SetFile(L"\\Data\\job.csv", L',', 1, 3);
    EXPECT_EQ(dlg.GetTitle(), L"job.csv");
    bool ran = false;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            ran = true;
                            auto* d = static_cast<CCSVViewerDlg*>(wnd);
                            vl::ui::test::ScreenPicture(wnd);   // the first paint lays the page out
                            CGridCtrl& grid = d->GetGrid();
                            EXPECT_EQ(grid.GetDlgCtrlID(), 1150);
                            EXPECT_EQ(d->GetButtonMode(), 2);
                            EXPECT_EQ(d->GetButtonLabel(1), CString(CLoadStr(26296)));
                            EXPECT_EQ(grid.GetItemText(1, 1), L"100.500");
                            EXPECT_EQ(grid.GetItemText(0, 1), L"North");
                            // Placement inside the content area.
                            CRect client;
                            wnd->GetClientRect(&client);
                            CRect content = CKWDialog::ComputeContentRect(client, 2, *m_app.GetHiDpi());
                            CRect placed;
                            grid.GetWindowRect(&placed);
                            wnd->ScreenToClient(&placed);
                            EXPECT_EQ(placed, CRect(content.left + 2, content.top + 1, content.right - 2,
                                                    content.bottom - 1));
                            // Columns: the widest text plus 12 scaled pixels.
                            CClientDC dc(&grid);
                            CFont* font = grid.GetFont();
                            CFont* old = font ? dc.SelectObject(font) : nullptr;
                            const int widest = dc.GetTextExtent(CString(L"100.500")).cx;
                            if (old)
                                dc.SelectObject(old);
                            EXPECT_EQ(grid.GetColumnWidth(1), widest + m_app.GetHiDpi()->ScaleX(12));
                            // A tap on the heading sorts the rows below it.
                            CRect head;
                            grid.GetCellRect(0, 0, &head);
                            vl::ui::test::Tap(&grid, head.CenterPoint());
                            EXPECT_EQ(grid.GetItemText(1, 0), L"P1");
                            EXPECT_EQ(grid.GetItemText(2, 0), L"P10");
                            EXPECT_EQ(grid.GetItemText(3, 0), L"P2");
                            EXPECT_EQ(grid.GetItemText(0, 0), L"Id");
                        })
                        .Press(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran);
}

// On device 1947 the viewer has its own template and its columns widen to
// fill the grid.
TEST_F(CSVViewerTest, Device1947WidensColumnsToTheGrid)
{
    WriteDeviceFile("\\Data\\short.csv", "a,b\n1,2\n");
    m_app.SetDeviceType(1947);
    bool ran = false;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            ran = true;
                            vl::ui::test::ScreenPicture(wnd);
                            CGridCtrl& grid = static_cast<CCSVViewerDlg*>(wnd)->GetGrid();
                            EXPECT_EQ(grid.GetVirtualWidth(), grid.GetCellArea().Width());
                        })
                        .Press(IDCANCEL));
    CCSVViewerDlg dlg(nullptr);
    EXPECT_EQ(dlg.GetTemplateId(), static_cast<UINT>(CCSVViewerDlg::IDD_CSV_VIEWER_1947));
    dlg.SetFile(L"\\Data\\short.csv", L',', 1, -1);
    dlg.DoModal();
    EXPECT_TRUE(ran);
    m_app.SetDeviceType(0);
}

// A file that cannot be opened is reported with its name and the viewer
// closes at once with 2.
TEST_F(CSVViewerTest, MissingFileIsReportedAndClosesTheViewer)
{
    CPrompt::ScriptAnswer(0);
    AnswerNextModal(ModalScript().Keep());
    CCSVViewerDlg dlg(nullptr);
    dlg.SetFile(L"\\Data\\gone.csv", L',', 1, -1);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record& shown = CPrompt::Shown().back();
    EXPECT_EQ(shown.title, CString(CLoadStr(20826)));
    EXPECT_EQ(shown.message, CString(CLoadStr(20827)) + L"gone.csv'");
}

// A screen to look at, in portrait and landscape.
TEST_F(CSVViewerTest, RendersAsHandheldScreens)
{
    std::string csv = "Point,Northing,Easting,Elevation,Code\n";
    for (int i = 1; i <= 40; ++i)
        csv += "P" + std::to_string(i) + "," + std::to_string(5021000 + i * 7) + ".4123," +
               std::to_string(431200 + i * 3) + ".118," + std::to_string(100 + i % 9) + ".5,TOPO\n";
    WriteDeviceFile("\\VL Projects\\Job1\\Job1_export.csv", csv);
    const std::string folder = ShotFolder();
    for (auto [cx, cy] : {std::pair{480, 640}, std::pair{640, 480}}) {
        SetScreen(cx, cy);
        CCSVViewerDlg dlg(nullptr);
        dlg.SetFile(L"\\VL Projects\\Job1\\Job1_export.csv", L',', 1, 3);
        const std::string name = folder + "/csv_viewer_" + std::to_string(cx) + "x" + std::to_string(cy) + ".png";
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* wnd) {
                                EXPECT_TRUE(Shoot(wnd, name));
                            })
                            .Press(IDCANCEL));
        dlg.DoModal();
    }
}

} // namespace
