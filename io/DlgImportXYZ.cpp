/*
 * Reads a delimited text file line by line and stores each usable line as a survey point. OnBrowse
 * picks the file and enables OK; OnOK turns the dialog's choices into m_nLayout and m_cDelimiter,
 * runs ImportFile and reports the number stored. ImportFile splits a line into columns, works out
 * grid coordinates from geodetic ones where needed, stores the point and writes raw records. While
 * it runs it changes the flush setting of the point collection and the time stamp of the raw file,
 * and puts both back at its end.
 */
#include "DlgImportXYZ.h"

#include "AutomapFile.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "FileBrowse.h"
#include "FrameKitRuntime.h"
#include "G2.h"
#include "GPSPosition.h"
#include "InputLimits.h"
#include "LoadStr.h"
#include "ProgressWnd.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "SimaFile.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TextFields.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "WinFile.h"
#include "WinTime.h"

#include <cwctype>

namespace {

constexpr int kPromptSound = 4;
constexpr UINT kIconOk = 594;
constexpr UINT kIconOkDisabled = 628;
constexpr int kChooserMode = 0x22;
constexpr int kDefaultRole = 6;
// Marks a value the line did not give. It is compared with ==, so it has to be assigned as it is
// and not come out of a calculation.
constexpr double kUnset = -99999999.0;
constexpr const wchar_t* kHelpTopic = L"ascii_coordinate_file_import.htm";
// kFilter and kPatterns go to the file chooser together and name the same four extensions, so a
// change to one needs the same change in the other.
constexpr const wchar_t* kFilter =
    L"Text Files(*.txt)|*.txt| Text Files(*.asc)|*.asc| Text Files(*.csv)|*.csv| Text Files(*.xyz)|*.xyz||";
constexpr const wchar_t* kPatterns = L"*.txt,*.asc,*.csv,*.xyz";
// The order of the roles in the combo box; each role number is also stored as the item's data, so
// reordering does not change what a choice means.
constexpr int kRoles[] = {1, 2, 3, 8, 4, 5, 6, 7};

// Tests the characters, not the form: "-12.5" passes and "1e5" does not. Empty and blank text
// passes too, which is why callers also ask IsBlankField before they convert.
bool IsNumericField(const std::wstring& s)
{
    return s.find_first_not_of(L"+-1234567890. ") == std::wstring::npos;
}

bool IsBlankField(const std::wstring& s)
{
    return s.find_first_not_of(L' ') == std::wstring::npos;
}

std::wstring Trimmed(const std::wstring& s)
{
    const std::size_t a = s.find_first_not_of(L" \t");
    if (a == std::wstring::npos)
        return std::wstring();
    const std::size_t b = s.find_last_not_of(L" \t");
    return s.substr(a, b - a + 1);
}

// The feature-code description splitter: the code is the text before the
// first comma or blank, the note what follows it (without leading blanks).
void SplitDescription(const std::wstring& text, std::wstring& code, std::wstring& note)
{
    // "EP, edge of road" gives the code "EP" and the note "edge of road". Text that starts with a
    // comma gives an empty code, a case the caller handles.
    const std::size_t cut = text.find_first_of(L", ");
    code = text.substr(0, cut);
    note = cut == std::wstring::npos ? std::wstring() : Trimmed(text.substr(cut + 1));
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? dynamic_cast<CSurveyUtility*>(app->UtilBase()) : nullptr;
}

// Pairs with FromMetres, which swaps the two unit arguments. Without the utility object both
// return the value unchanged.
double ToMetres(double value)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(value, 0, LEN_METERS) : value;
}

double FromMetres(double value)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(value, LEN_METERS, 0) : value;
}

// First grid coordinate is the northing for coordinate orders 1 and 4.
bool NorthingFirst()
{
    // Without the utility object order 1 is assumed, so the northing comes first.
    CSurveyUtility* util = Util();
    const int order = util ? util->GetCoordinateOrder() : 1;
    return order == 1 || order == 4;
}

double LocalTimeNumber()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Packs the time into one number as hhmmss: 14:05:09 becomes 140509.
    return now.wHour * 10000.0 + now.wMinute * 100.0 + now.wSecond;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgImportXYZ, CKWDialog)
    ON_BN_CLICKED(CDlgImportXYZ::IDC_BROWSE, &CDlgImportXYZ::OnBrowse)
END_MESSAGE_MAP()

CDlgImportXYZ::CDlgImportXYZ(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
}

CDlgImportXYZ::~CDlgImportXYZ() = default;

void CDlgImportXYZ::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ROLE, m_cbRole);
    DDX_Control(pDX, IDC_DELIMITER, m_cbDelimiter);
    DDX_Control(pDX, IDC_FILE, m_edFile);
    DDX_Control(pDX, IDC_LAYOUT, m_cbLayout);
    DDX_Check(pDX, IDC_OVERWRITE, m_bOverwrite);
    DDX_Check(pDX, IDC_RAW_RECORDS, m_bRawRecords);
    DDX_Text(pDX, IDC_FILE, m_strFileName);
}

BOOL CDlgImportXYZ::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetOkButton(CString(CLoadStr(IDS_IMPORT)), -1, -1);
    SetHelpTopic(kHelpTopic);
    CKWDialog::OnInitDialog();
    m_btnBrowse.Initialize(this, IDC_BROWSE, 0, CString(CLoadStr(IDS_BROWSE)), 0, 32, 1);
    SetDlgItemText(IDC_FILE_LABEL, CString(CLoadStr(IDS_FILE_LABEL)));
    SetDlgItemText(IDC_LAYOUT_LABEL, CString(CLoadStr(IDS_LAYOUT_LABEL)));
    SetDlgItemText(IDC_DELIMITER_LABEL, CString(CLoadStr(IDS_DELIMITER_LABEL)));
    SetDlgItemText(IDC_ROLE_LABEL, CString(CLoadStr(IDS_ROLE_LABEL)));
    SetDlgItemText(IDC_OVERWRITE, CString(CLoadStr(IDS_OVERWRITE)));
    SetDlgItemText(IDC_RAW_RECORDS, CString(CLoadStr(IDS_RAW_RECORDS)));
    m_cbRole.ResetContent();
    for (int role : kRoles)
        m_cbRole.AddStringWithData(CVLBaseApp::GetCgPntStringRole(role), role);
    m_cbRole.SelectByData(kDefaultRole);
    m_cbDelimiter.ResetContent();
    m_cbDelimiter.AddStringWithData(CString(CLoadStr(IDS_COMMA)), 0);
    m_cbDelimiter.AddStringWithData(CString(CLoadStr(IDS_BLANK)), 1);
    m_cbDelimiter.SetCurSel(0);
    m_cbLayout.ResetContent();
    // The four layout texts have consecutive ids, so the index added to IDS_LAYOUT_FIRST finds the
    // text. The same index is the layout number that ImportFile tests.
    for (int i = 0; i < 4; ++i)
        m_cbLayout.AddStringWithData(CString(CLoadStr(IDS_LAYOUT_FIRST + static_cast<UINT>(i))), i);
    m_cbLayout.SetCurSel(3);
    m_bOverwrite = FALSE;
    m_bRawRecords = TRUE;
    // Sends the two check box defaults set above to the controls; without it they would stay in
    // the members alone.
    UpdateData(FALSE);
    m_edFile.Init(256);
    m_edFile.SetReadOnly(TRUE);
    // The path can be set by OnBrowse alone, and OK stays disabled until a file has been picked
    // there.
    m_edFile.EnableWindow(FALSE);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    return TRUE;
}

void CDlgImportXYZ::OnBrowse()
{
    // Takes over the check boxes as they stand now. Otherwise UpdateData(FALSE) below would set
    // them back to the values the members held before.
    UpdateData(TRUE);
    CFileBrowse browse;
    browse.SetTitle(GetTitle());
    browse.SetMode(kChooserMode);
    browse.SetFilter(kPatterns, kFilter);
    browse.SetInitialPath(m_strFolder);
    if (browse.DoModal() != IDOK)
        return;
    m_strFileName = browse.GetPathName();
    // For "C:\Data\pts.csv" the folder becomes "C:\Data\", with its last backslash, and the next
    // browse starts there.
    const int slash = m_strFileName.ReverseFind(L'\\');
    if (slash >= 0)
        m_strFolder = m_strFileName.Left(slash + 1);
    UpdateData(FALSE);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
    // The end of the path shows.
    m_edFile.SetSel(m_strFileName.GetLength(), m_strFileName.GetLength());
}

void CDlgImportXYZ::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Without a selection the layout falls back to 3, the same one OnInitDialog selects.
    m_nLayout = m_cbLayout.GetCurSel() < 0 ? 3 : m_cbLayout.GetCurSel();
    m_cDelimiter = m_cbDelimiter.GetCurSel() == 1 ? L' ' : L',';
    const int stored = ImportFile();
    CString message;
    message.Format(CString(CLoadStr(IDS_STORED)), stored);
    CPrompt prompt(GetTitle(), nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(message, CString(), L"", kIconOk, kIconOkDisabled);
    CKWDialog::OnOK();
}

// The counter is raised before use, so the first name tried is "VL_Auto_1". Without a point store
// the numbered name is taken unchecked.
int CDlgImportXYZ::MakeAutoId(CString& id)
{
    ++m_nAutoId;
    id.Format(L"VL_Auto_%d", m_nAutoId);
    CVLBaseApp* app = GetVLBaseApp();
    if (CSvPnts* points = app ? app->GetPnts() : nullptr)
        id = points->NextFreeName(id);
    return 1;
}

bool CDlgImportXYZ::AskGoOn(const CString& message)
{
    CPrompt prompt(CString(CLoadStr(IDS_LINE_TITLE)), nullptr, kPromptSound, 0);
    return prompt.AskTwoChoices(message, 1, CString()) == 1;
}

// Works in three stages: prepare the stores, loop over the lines, then finish. Once the file is
// open there is no return before the last line; the loop ends through stop or the end of the file.
// Keep it so, because the finishing steps restore settings that outlive this import.
int CDlgImportXYZ::ImportFile()
{
    using namespace vl::textfields;
    // The byte order mark selects how the stream decodes its text; a file with neither of the two
    // marks is opened in plain text mode.
    const int bom = CProjectFiles::CheckBOM(m_strFileName);
    const wchar_t* mode = bom == CProjectFiles::BOM_UTF8      ? L"r,ccs=UTF-8"
                          : bom == CProjectFiles::BOM_UTF16LE ? L"r,ccs=UTF-16LE"
                                                              : L"r";
    // An empty name or a failed open returns 0 before any shared setting is changed, so there is
    // nothing to restore.
    FILE* file = m_strFileName.IsEmpty() ? nullptr : _tfopen(m_strFileName, mode);
    if (!file)
        return 0;

    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* points = app ? app->GetPnts() : nullptr;
    CgPointsVL* collection = points ? points->GetCollection() : nullptr;
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (collection)
        collection->SetFlush(0);
    // Kept because the stamp is set to 0 for the import's records. The job header test further
    // down needs the old value, so it has to come before that line.
    const int keptTimeStamp = raw ? raw->m_TimeStamp : 0;
    if (raw) {
        // One group of records: opened for appending, no flush after each
        // line and no sync per buffer; the group's end syncs once.
        raw->BeginRecordGroup();
        raw->WriteCommentString(L"Import Coordinate File: " + m_strFileName);
        if (raw->m_TimeStamp)
            raw->WriteJobHeader(0);
        raw->m_TimeStamp = 0;
    }
    vl::file::FileInfo info;
    const long long fileLength = vl::file::GetInfo(m_strFileName, info) ? static_cast<long long>(info.size) : 0;
    CProgressWnd progress(app ? app->GetMainWnd() : nullptr, GetTitle());
    // The progress control takes int values, so length and position are both limited to
    // 0x7fffffff.
    progress.SetRange(0, static_cast<int>(std::min<long long>(fileLength, 0x7fffffff)));
    long long amountRead = 0, amountShown = 0;

    const bool longLayout = m_nLayout == 0 || m_nLayout == 1;
    const int columnLimit = longLayout ? kLongColumns : kShortColumns;
    int stored = 0;
    int lineCount = 0;
    bool nonAscii = false;
    CString nextId, lastStored;
    std::wstring line;
    bool stop = false;
    // Layouts 0 and 2 start with a heading line. It is read and dropped, but still counts towards
    // the progress.
    if (m_nLayout == 0 || m_nLayout == 2) {
        ReadLine(file, line, vl::limits::kLineChars);
        amountRead += static_cast<long long>(line.size()) + 1;
    }
    // Without a combo box window the default role is used.
    const int roleOfPoints = m_cbRole.GetSafeHwnd() ? static_cast<int>(m_cbRole.GetSelectedData()) : kDefaultRole;
    while (!stop) {
        const LineRead got = ReadLine(file, line, vl::limits::kLineChars);
        if (got == LineRead::End)
            break;
        amountRead += static_cast<long long>(line.size()) + 1;
        // Empty lines are skipped before the count, so the line number in messages counts neither
        // them nor the heading. A line that is too long is not skipped here and ends up as a bad
        // line.
        if (got == LineRead::Line && line.empty())
            continue;
        ++lineCount;
        bool bad = got == LineRead::TooLong;
        Pnt point;
        point.Clear();
        double lat = kUnset, lon = kUnset, height = kUnset;
        double precision[3] = {0.0, 0.0, 0.0};
        int columns = 0;
        if (!bad) {
            if (longLayout)
                ::FillEmptyFields(line);
            // The short layouts cut their description out of this copy at f.start, so it has to
            // hold the same text that SplitFields is given.
            const std::wstring copy = line;
            const std::vector<Field> fields = SplitFields(line, m_cDelimiter, longLayout);
            const bool northFirst = NorthingFirst();
            for (const Field& f : fields) {
                // Fields past the limit are ignored. With 12 columns the highest index is 11, and
                // precision[11 - 9] is the last of its three elements; a higher limit would need a
                // larger array.
                if (columns >= columnLimit)
                    break;
                const std::wstring& text = f.text;
                const bool numeric = IsNumericField(text);
                const bool blank = IsBlankField(text);
                const double value = numeric && !blank ? tatof(text.c_str()) : 0.0;
                // A field of blanks leaves its value unset.
                const bool hasValue = numeric && !blank;
                // The long layouts take the field alone. The short ones take everything from the
                // field to the end of the line, delimiters included, so in "7,100,200,5,EP, edge
                // of road" column 4 gives the code "EP" and the note "edge of road".
                auto description = [&]() {
                    if (longLayout) {
                        point.SetDesc(Trimmed(text).c_str());
                        return;
                    }
                    std::wstring rest = Trimmed(copy.substr(f.start));
                    if (rest.size() > static_cast<std::size_t>(kDescriptionChars))
                        rest.resize(kDescriptionChars);
                    std::wstring code, note;
                    SplitDescription(rest, code, note);
                    if (!code.empty()) {
                        point.SetDesc(code.c_str());
                        point.SetNote(note.c_str());
                    } else {
                        // The text started with a comma, so there is no code and what follows
                        // becomes the description.
                        point.SetDesc(note.c_str());
                    }
                };
                switch (columns) {
                case 0: {
                    CString id(Trimmed(text));
                    bool wide = false;
                    // One character above 127 is enough for the id to be replaced by an automatic
                    // one. The user is told once, after the import, and not for each line.
                    for (wchar_t c : text)
                        wide = wide || c > 127;
                    if (wide)
                        nonAscii = true;
                    if (blank || wide)
                        MakeAutoId(id);
                    id.Trim();
                    point.SetIdTxt(id);
                    break;
                }
                case 1:
                case 2:
                    if (numeric) {
                        if (hasValue) {
                            // With the northing first, column 1 gives true == true and goes to y,
                            // and column 2 gives false == true and goes to x. With the easting
                            // first both results turn round.
                            const bool north = (columns == 1) == northFirst;
                            (north ? point.y : point.x) = value;
                        }
                    } else if (!longLayout) {
                        // Text in a coordinate column spoils a short line. A long line goes on
                        // with the value unset, since its geodetic columns may still supply it.
                        bad = true;
                    }
                    break;
                case 3:
                    if (numeric) {
                        // A lone "." passes as numeric but stands for no height; without this test
                        // it would be converted as a number.
                        if (hasValue && Trimmed(text) != L".")
                            point.z = value;
                    } else {
                        // A short line may leave out the height: in "7,100,200,EP" column 3 is not
                        // numeric and is taken as the description.
                        description();
                    }
                    break;
                case 4:
                    description();
                    break;
                case 5:
                    point.SetNote(Trimmed(text).c_str());
                    break;
                default:
                    if (hasValue) {
                        if (columns == 6) lat = value;
                        else if (columns == 7) lon = value;
                        else if (columns == 8) height = value;
                        else precision[columns - 9] = value;
                    }
                    break;
                }
                ++columns;
            }
        }
        // All three geodetic values are needed; one missing value makes the line an ordinary grid
        // point.
        const bool gnss = lat != kUnset && lon != kUnset && height != kUnset;
        // Conversion runs when at least one grid coordinate is missing, so a line that gives both
        // keeps them. The test relies on Clear leaving kUnset in coordinates the line did not
        // fill.
        if (!bad && longLayout && gnss && (point.y == kUnset || point.x == kUnset)) {
            G2* g2 = app ? app->GetG2() : nullptr;
            CGPSPosition* converter = g2 ? g2->GetPosition() : nullptr;
            if (!converter || !converter->OpenCoordSysDictionaries(IDS_TITLE)) {
                bad = true;
            } else if (converter->SetupCoordinateSystem(1, 0) == 1) {
                double n = 0, e = 0, z = 0;
                // The converter works in metres, so the height is converted on the way in and all
                // three results on the way back.
                const int answer = converter->GeodeticToGrid(lat, lon, ToMetres(height), &n, &e, &z);
                if (answer == 4) {
                    bad = true;
                } else {
                    point.y = FromMetres(n);
                    point.x = FromMetres(e);
                    point.z = FromMetres(z);
                }
            }
        }
        // An id and two coordinates are the least a point needs. The continue leads back to the
        // loop condition, which ends the import if the user chose to stop.
        if (bad || columns < 3) {
            stop = !AskGoOn(CString(CLoadStr(IDS_BAD_LINE)));
            continue;
        }
        if (point.Is2d())
            point.z = 0.0;
        // The surface attribute follows the description's code: the text up
        // to its first comma or blank.
        const CString description = point.GetDesc();
        const int codeEnd = description.FindOneOf(L", ");
        const int dtm = DtmAttributeByFeature(codeEnd >= 0 ? description.Left(codeEnd) : description);
        // A result other than 1 means the point was not stored. A missing point store takes the
        // same path and ends in the question below.
        if (!points ||
            points->StorePoint(point, m_bOverwrite ? 1 : 0, 0, roleOfPoints, dtm, 0, 1, 0, 0, 0, 1, L"") != 1) {
            // Another reason than an id that exists (a database that cannot
            // be written) would refuse every further line: the import stops
            // and says why.
            if (points && !points->GetStoreFailure().IsEmpty()) {
                vl::io::TellPointNotStored(CString(CLoadStr(IDS_LINE_TITLE)), lineCount, points->GetStoreFailure());
                stop = true;
                continue;
            }
            CString message;
            message.Format(CString(CLoadStr(IDS_NOT_STORED)), lineCount);
            stop = !AskGoOn(message);
            continue;
        }
        if (gnss) {
            // The geodetic values are attached to the stored point, so this has to follow
            // StorePoint. It takes heights and precisions in metres, while the epoch record below
            // gets them as read.
            if (CgPoint* storedPoint = points->FindPoint(point.GetIdTxt()))
                storedPoint->SetGeodetic(lat, lon, ToMetres(height), ToMetres(precision[0]), ToMetres(precision[1]),
                                         ToMetres(precision[2]));
            if (raw && m_bRawRecords) {
                raw->WriteEpoch(LocalTimeNumber(), lat, lon, height, precision[0], precision[1], precision[2], 0.0,
                                0.0, 1);
                raw->WriteGnssStorePoint(point);
            }
        } else if (raw && m_bRawRecords) {
            raw->WriteStorePoint(point);
        }
        ++stored;
        // The bar moves after more than a twentieth of the file: with a length of 100000, once
        // over 5000 have been read since the last update. This keeps window work out of most
        // lines.
        if (amountRead - amountShown > fileLength / 20) {
            amountShown = amountRead;
            progress.SetPos(static_cast<int>(std::min<long long>(amountRead, 0x7fffffff)));
            progress.PeekAndPump();
        }
        // Cancel ends the loop after the current point, and the points stored so far remain.
        // lastStored is still set below, so the next id follows that point.
        if (progress.Cancelled())
            stop = true;
        lastStored = point.GetIdTxt();
    }
    // The id after the last point stored: the store is as it was then.
    if (points && !lastStored.IsEmpty())
        nextId = points->NextFreeName(lastStored);

    // The finishing step, on every way out. A point the database refused
    // during the import stops only this import from adding points.
    if (points)
        points->SetAddRefused(0);
    // Hands the next free id to the traverse control; if no point was stored, nextId is empty and
    // the control keeps its id.
    if (app && !nextId.IsEmpty())
        if (TraverseCtrlBase* traverse = app->GetTraverseCtrlBase())
            traverse->SetPointId(nextId, 1, 1);
    std::fclose(file);
    if (raw) {
        // The group's records synced once; a file that was open before the
        // import is closed too (the next record reopens it).
        raw->EndRecordGroup();
        raw->Close();
    }
    // Undoes SetFlush(0) from the start, which held for the whole loop.
    if (collection)
        collection->SetFlush(1);
    if (raw)
        raw->m_TimeStamp = keptTimeStamp;
    // The progress window goes before the notice is shown.
    progress.DestroyWindow();
    if (nonAscii) {
        CPrompt notice(CString(CLoadStr(IDS_NON_ASCII_TITLE)), nullptr, kPromptSound, 0);
        notice.ShowSingleButton(CString(CLoadStr(IDS_NON_ASCII)), CString(), L"", kIconOk, kIconOkDisabled);
    }
    return stored;
}
