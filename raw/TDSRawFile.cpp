// File layer of the raw file object: reset, opening (with the one-time
// conversion of an older file without byte-order mark), writing one record,
// reading one record back, and rewriting an edited file behind a numbered
// backup.
#include "TDSRaw.h"

#include "BlowFish.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "ProjectFiles.h"
#include "RawToolbar.h"
#include "Prompt.h"
#include "RawServices.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <stdio_ext.h>

namespace {

bool EndsWithNoCase(const CString& text, const wchar_t* ending)
{
    const int n = static_cast<int>(std::wcslen(ending));
    return text.GetLength() >= n && text.Right(n).CompareNoCase(ending) == 0;
}

enum : UINT {
    IDS_TORN_END_SET_ASIDE = 62975,
    IDS_TORN_END_NOT_SET_ASIDE = 62976,
};

// Bytes of a plain raw file up to the end of its last line: after the last
// line feed (a UTF-16LE unit 0x000A where the file has that byte-order mark).
std::size_t WholePlainBytes(const std::string& bytes)
{
    const bool utf16 = bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0;
    const std::size_t start = utf16 ? 2 : bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (!utf16) {
        const std::size_t last = bytes.rfind('\n');
        return last == std::string::npos || last < start ? std::min(start, bytes.size()) : last + 1;
    }
    for (std::size_t end = start + (bytes.size() - start) / 2 * 2; end >= start + 2; end -= 2)
        if (bytes[end - 2] == '\n' && bytes[end - 1] == '\0')
            return end;
    return std::min(start, bytes.size());
}

// Bytes of an enciphered raw file up to the end of its last whole block: a
// two-byte length (little-endian) and that many bytes, a whole number of
// cipher blocks.
std::size_t WholeBlockBytes(const std::string& bytes, int maxBlockBytes, int cipherBlock)
{
    std::size_t at = 0;
    while (bytes.size() - at >= 2) {
        const int length = static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (length > maxBlockBytes || length % cipherBlock != 0 ||
            bytes.size() - at - 2 < static_cast<std::size_t>(length))
            break;
        at += 2 + static_cast<std::size_t>(length);
    }
    return at;
}

} // namespace

CTDSRaw::CTDSRaw()
{
    ResetAll();
}

CTDSRaw::~CTDSRaw() = default;

void CTDSRaw::Reset()
{
    m_strFile.Empty();
    m_LastAntennaName.Empty();
    m_LastInstrumentComment.Empty();
    m_LastPointName.Empty();
    m_StatsPointName.Empty();
    m_nEncoding = -1;
    m_Reprocess = m_Overwrite = m_RecomputeGnss = m_RawList = m_StakeReport = 0;
    m_Export = m_ExportKvx = m_StatsSearch = m_Consumer = m_PointListMode = m_SurveySection = 0;
    m_SecondPassNeeded = m_PassIndex = m_EndMessage = 0;
    m_AveragingComment = 0;
    m_pConsumer = nullptr;
    m_pReportFile = nullptr;
    m_LastInstrumentHeight = m_LastTargetHeight = kUnset;
    m_LastAntennaHeight = m_LastInstrumentConstant = kUnset;
    m_LastInstrumentTargetMode = 1;
    m_ReportKind = 1;
    // "EP+Record" is a program setting like "TimeStamp": opening a project
    // keeps the surveyor's choice (ResetAll gives the default).
    m_FlushEachLine = 1;
    m_pFile = nullptr;
}

void CTDSRaw::ResetAll()
{
    Reset();
    m_TimeStamp = 0;
    m_IncludeNotes = 1;
    m_EPRecord = 1;
    m_Encipher = 0;
    m_pCipher.reset();
}

bool CTDSRaw::IsUsableCipherKey(const CString& key)
{
    const std::size_t bytes = key.ToUtf8().size();
    return bytes >= static_cast<std::size_t>(CBlowFish::kMinKeyBytes) &&
           bytes <= static_cast<std::size_t>(CBlowFish::kMaxKeyBytes);
}

bool CTDSRaw::SetCipherKey(const CString& key)
{
    // A key the cipher cannot take would make every enciphered write fail.
    if (!IsUsableCipherKey(key))
        return false;
    if (key == m_CipherKey)
        return true;
    m_CipherKey = key;
    // The next open of an enciphered file makes the cipher with this key.
    if (!m_pFile)
        m_pCipher.reset();
    return true;
}

int CTDSRaw::IsEnciphered() const
{
    return m_Encipher || EndsWithNoCase(m_strFile, L".rae") ? 1 : 0;
}

int CTDSRaw::EncodingSetting() const
{
    const int encoding = m_pServices ? m_pServices->GetEncoding() : 2;
    return encoding == 3 ? 3 : 2;
}

void CTDSRaw::GetNow(SYSTEMTIME& now) const
{
    now = SYSTEMTIME{};
    if (m_Clock)
        m_Clock(&now);
    else
        GetLocalTime(&now);
}

int CTDSRaw::Open(int append, bool commit)
{
    if (m_pFile)
        return 1;
    if (m_strFile.IsEmpty())
        return 0;
    const bool enciphered = IsEnciphered() != 0;
    // Without the cipher's library an enciphered file is neither read nor
    // written (nor emptied by a fresh open): the open fails.
    if (enciphered && !m_pCipher && !CBlowFish::Available())
        return 0;
    CString mode = enciphered ? (append ? L"ab+" : L"wb+") : (append ? L"a+" : L"w+");
    if (commit)
        mode += L"c";
    if (vl::file::Exists(m_strFile)) {
        if (append && m_EndChecked.CompareNoCase(m_strFile) != 0 && !SetAsideTornEnd())
            return 0;
        if (m_nEncoding == -1) {
            m_nEncoding = CProjectFiles::CheckBOM(m_strFile);
            if (m_nEncoding == CProjectFiles::BOM_NONE)
                ConvertAnsiToUtf8();
        }
        if (m_nEncoding == CProjectFiles::BOM_UTF8)
            mode += L",ccs=UTF-8";
        else if (m_nEncoding == CProjectFiles::BOM_UTF16LE)
            mode += L",ccs=UTF-16LE";
    } else {
        mode += EncodingSetting() == 3 ? L",ccs=UTF-16LE" : L",ccs=UTF-8";
    }
    m_pFile = _wfopen(m_strFile, mode);
    std::uint64_t size = 0;
    m_WholeBytes = m_pFile && vl::file::GetSize(m_strFile, size) ? static_cast<long long>(size) : -1;
    if (m_pFile && enciphered && !m_pCipher) {
        // The key's characters as bytes (UTF-8), as the format has always
        // taken the 8 ASCII bytes of its default key.
        const std::string key = m_CipherKey.ToUtf8();
        m_pCipher = std::make_unique<CBlowFish>(reinterpret_cast<const unsigned char*>(key.data()),
                                                static_cast<int>(key.size()), 0u, 0u);
    }
    return m_pFile ? 1 : 0;
}

bool CTDSRaw::SetAsideTornEnd()
{
    std::string bytes;
    if (!vl::file::ReadAllBytes(m_strFile, bytes))
        return true;   // the open that follows reports what is wrong
    const std::size_t whole = IsEnciphered() ? WholeBlockBytes(bytes, kMaxCipherBytes, CBlowFish::kBlock)
                                             : WholePlainBytes(bytes);
    if (whole < bytes.size()) {
        // The whole file is kept beside it before the torn end is cut off;
        // without that copy nothing is cut and nothing is added.
        std::wstring why;
        const std::wstring copy = vl::file::KeepDamagedCopy(m_strFile, &why);
        if (copy.empty() || !vl::file::TruncateFile(m_strFile, whole)) {
            if (copy.empty() && m_EndWarned.CompareNoCase(m_strFile) != 0 && m_pServices) {
                m_EndWarned = m_strFile;
                CString text;
                text.Format(CLoadStr(IDS_TORN_END_NOT_SET_ASIDE), m_strFile, why.c_str());
                m_pServices->ShowWarning(text);
            }
            return false;
        }
        if (m_pServices) {
            CString text;
            text.Format(CLoadStr(IDS_TORN_END_SET_ASIDE), m_strFile, copy.c_str());
            m_pServices->ShowWarning(text);
        }
    }
    m_EndChecked = m_strFile;
    return true;
}

void CTDSRaw::CutBackToWhole(bool reopen, long readPosition)
{
    // The stream goes with whatever it still holds: anything its close
    // writes is cut off with the rest of the failed record.
    if (m_pFile) {
        fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (m_WholeBytes < 0 || !vl::file::TruncateFile(m_strFile, static_cast<std::uint64_t>(m_WholeBytes)))
        m_EndChecked.Empty();   // checked again at the next open
    // A file that was held open (a reading run) is open again, and the run
    // reads on where it was.
    if (reopen && Open(1, !m_GroupOpened) && readPosition >= 0)
        fseek(m_pFile, readPosition, SEEK_SET);
}

int CTDSRaw::Close()
{
    if (!m_pFile)
        return 0;
    fflush(m_pFile);
    const int result = fclose(m_pFile);
    m_pFile = nullptr;
    return result;
}

void CTDSRaw::DetachFile()
{
    Close();
    m_strFile.Empty();
    m_nEncoding = -1;
}

void CTDSRaw::SetFlushEachLine(int on)
{
    m_FlushEachLine = on;
    if (on && m_pFile)
        fflush(m_pFile);
}

void CTDSRaw::BeginRecordGroup()
{
    if (m_GroupDepth++ > 0 || m_pFile)
        return;
    // Not opened (no file, or it cannot be opened): each record opens it and
    // reports its own failure as without a group. The group's stream is not
    // committed: its buffer goes to the file as it fills, unsynced, and the
    // group's end syncs once (rather than once per buffer).
    if (!Open(1, false))
        return;
    m_GroupOpened = true;
    m_GroupFlush = m_FlushEachLine;
    m_FlushEachLine = 0;
}

int CTDSRaw::EndRecordGroup()
{
    if (m_GroupDepth == 0 || --m_GroupDepth > 0 || !m_GroupOpened)
        return 1;
    m_GroupOpened = false;
    m_FlushEachLine = m_GroupFlush;
    if (!m_pFile)
        return 1;   // a failed record closed it and has been reported
    // The rest of the group's records written and the file synced once; a
    // failure leaves the file as it was before the group.
    bool ok = vl::file::Sync(m_pFile);
    if (ok) {
        ok = Close() == 0;
    }
    if (!ok) {
        CutBackToWhole(false, -1);
        ShowWriteFailure(true);
        return 0;
    }
    return 1;
}

int CTDSRaw::SetFile(LPCTSTR path, int mode)
{
    Close();
    Reset();
    m_strFile = path ? path : L"";
    m_nEncoding = -1;
    // Opening a project checks the end of its file again.
    m_EndChecked.Empty();
    m_EndWarned.Empty();
    // Edits saved through a temporary file that failed or were killed
    // before their rename may have left it beside the file.
    vl::file::RemoveStaleTemporaries(m_strFile);
    if (!Open(1)) {
        m_strFile.Empty();
        m_nEncoding = -1;
        return 0;
    }
    m_FilesSet.emplace_back(CString(path), mode);
    ProcessFile(mode, CString(), 1);
    Close();
    return 1;
}

int CTDSRaw::ProcessFile(int mode, CString outputName, int value)
{
    (void)mode;
    (void)outputName;
    (void)value;
    return 0;
}

int CTDSRaw::BuildSurveySection()
{
    return 0;
}

int CTDSRaw::InterpretRecord(LPCTSTR line, TscStat* context)
{
    (void)line;
    (void)context;
    return 0;
}

int CTDSRaw::ApplyEditedRecord(const CString& line)
{
    (void)line;
    return 0;
}

void CTDSRaw::AddViewerLine(const CString& line)
{
    if (CRawToolbar* viewer = CRawToolbar::s_pRawToolbar) {
        viewer->AddLine(line);
        return;
    }
    CString text = line;
    text.TrimRight(L'\n');
    text.TrimRight(L'\r');
    m_ViewerLines.push_back(text);
}

std::vector<CString> CTDSRaw::GetViewerLines()
{
    if (CRawToolbar* viewer = CRawToolbar::s_pRawToolbar)
        return viewer->GetLines();
    return m_ViewerLines;
}

int CTDSRaw::ConvertAnsiToUtf8()
{
    SYSTEMTIME now;
    GetNow(now);
    CString stamp;
    stamp.Format(L"%d%d%d%d%d%d", static_cast<int>(now.wYear), static_cast<int>(now.wMonth),
                 static_cast<int>(now.wDay), static_cast<int>(now.wHour), static_cast<int>(now.wMinute),
                 static_cast<int>(now.wSecond));
    m_strFile.MakeLower();
    if (m_strFile.Find(L".rae", 1) >= 1)
        return 1;   // enciphered files are never converted
    CString backup = m_strFile;
    backup.Replace(L".raw", stamp + L".raw1");
    if (backup == m_strFile || !MoveFile(m_strFile, backup))
        return 0;
    FILE* in = _wfopen(backup, L"r");
    FILE* out = in ? _wfopen(m_strFile, L"wc,ccs=UTF-8") : nullptr;
    bool written = in && out;
    if (written) {
        std::wstring line;
        while (written && vl::file::ReadLine(in, line))
            written = _ftprintf(out, L"%s\n", line) >= 0;
        written = written && !ferror(in) && vl::file::Sync(out);
    }
    if (out && fclose(out) != 0)
        written = false;
    if (in)
        fclose(in);
    if (written) {
        m_nEncoding = CProjectFiles::BOM_UTF8;
        DeleteFile(backup);
        return 1;
    }
    // Not converted: the file goes back under its own name, unchanged.
    if (out)
        DeleteFile(m_strFile);
    MoveFile(backup, m_strFile);
    return 0;
}

void CTDSRaw::CleanRecord(std::wstring& text)
{
    // A value can never start a second record: line breaks and NUL become
    // blanks, and the record is cut to the longest one a reader takes.
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n' || c == L'\0')
            c = L' ';
    if (text.size() > static_cast<std::size_t>(kMaxRecordChars)) {
        std::size_t cut = kMaxRecordChars;
        if (text[cut - 1] >= 0xD800 && text[cut - 1] < 0xDC00)
            --cut;   // never half a surrogate pair
        text.resize(cut);
    }
}

bool CTDSRaw::KeepRecordsWhole(std::size_t bytes)
{
    if (!m_GroupOpened)
        return true;
    // The C library writes a full buffer out wherever it ends, which may be
    // inside a record; written out before that, the file always ends on a
    // whole record. Unsynced: the group's end syncs. (No buffer yet: the
    // first write makes one far larger than a record.)
    const std::size_t size = __fbufsize(m_pFile);
    if (size > 0 && __fpending(m_pFile) + bytes > size && fflush(m_pFile) != 0)
        return false;
    return true;
}

bool CTDSRaw::PutRecord(const std::wstring& text)
{
    // What the record takes in the stream's buffer at most: its UTF-8 (up
    // to 3 bytes a UTF-16 unit) and the line end, or the enciphered block
    // and its length.
    const std::size_t most = IsEnciphered() ? 2 + static_cast<std::size_t>(kMaxCipherBytes) : 3 * text.size() + 1;
    if (!KeepRecordsWhole(most))
        return false;
    bool ok = IsEnciphered() ? AppendEnciphered(text) : _ftprintf(m_pFile, L"%s\n", text) >= 0;
    if (m_FlushEachLine && fflush(m_pFile) != 0)
        ok = false;
    return ok;
}

int CTDSRaw::WriteRecord(std::wstring text)
{
    CleanRecord(text);
    const bool openedHere = m_pFile == nullptr;
    if (openedHere && !Open(1)) {
        ShowWriteFailure(true);
        return 0;
    }
    // A write during a reading run appends and the run reads on where it was.
    // A record group's stream is only written: asking or setting its
    // position would hand the buffered records to the file one by one.
    const long readPosition = openedHere || m_GroupOpened ? -1 : ftell(m_pFile);
    bool ok = PutRecord(text);
    if (openedHere && Close() != 0)
        ok = false;
    if (!ok) {
        // Nothing of a record that did not reach the file whole stays in it:
        // the next record that succeeds must not be glued onto its bytes.
        CutBackToWhole(!openedHere, readPosition);
        ShowWriteFailure(true);
        return 0;
    }
    ShowWriteFailure(false);
    if (!openedHere) {
        std::uint64_t size = 0;
        if (m_FlushEachLine && vl::file::GetSize(m_strFile, size))
            m_WholeBytes = static_cast<long long>(size);
        if (readPosition >= 0)
            fseek(m_pFile, readPosition, SEEK_SET);
    }
    return 1;
}

void CTDSRaw::ShowWriteFailure(bool failed)
{
    // Once per run of failures: a surveyor storing point after point sees one
    // notice, and the next after a write has worked again. Without a raw file
    // (no project) there is nothing to tell.
    if (!failed || m_strFile.IsEmpty()) {
        m_WriteFailureShown = false;
        return;
    }
    if (m_WriteFailureShown)
        return;
    m_WriteFailureShown = true;
    CString message;
    message.Format(CLoadStr(IDS_WRITE_FAILED), m_strFile);
    CPrompt prompt(IDS_RAW_FILE_TITLE, nullptr, 4, 0);
    prompt.ShowSingleButton(message, CString(), _T(""), 594, 628);
}

bool CTDSRaw::AppendEnciphered(const std::wstring& text)
{
    if (!m_pCipher || !m_pCipher->IsValid())
        return false;
    unsigned char buffer[kMaxCipherBytes];
    const int n = CBlowFish::Convert2(text, buffer, kMaxCipherBytes);
    const int length = CBlowFish::Pad(buffer, n);
    if (!m_pCipher->Encrypt(buffer, length, 0))
        return false;
    const unsigned char prefix[2] = {static_cast<unsigned char>(length & 0xFF),
                                     static_cast<unsigned char>((length >> 8) & 0xFF)};
    // A reading run's stream reads on after the write; a record group's is
    // only written, and its records stay buffered until the group ends.
    if (!m_GroupOpened)
        fseek(m_pFile, 0, SEEK_END);
    return fwrite(prefix, 1, 2, m_pFile) == 2 &&
           fwrite(buffer, 1, static_cast<size_t>(length), m_pFile) == static_cast<size_t>(length);
}

bool CTDSRaw::ReadEnciphered(std::wstring& line)
{
    unsigned char prefix[2];
    if (!m_pCipher || fread(prefix, 1, 2, m_pFile) != 2)
        return false;
    const int length = prefix[0] | (prefix[1] << 8);
    // A length this layer never writes marks a damaged file: its end.
    if (length > kMaxCipherBytes || length % CBlowFish::kBlock != 0)
        return false;
    unsigned char buffer[kMaxCipherBytes + 1];
    if (fread(buffer, 1, static_cast<size_t>(length), m_pFile) != static_cast<size_t>(length))
        return false;
    if (!m_pCipher->Decrypt(buffer, length, 0))
        return false;
    buffer[length] = 0;
    line = CBlowFish::Convert1(buffer, CBlowFish::PadRemove(buffer, length));
    return true;
}

bool CTDSRaw::ReadPlain(std::wstring& line)
{
    // One whole line with its line break: the longest record and its break
    // fit one read. A longer line (written by another program) is still one
    // record, cut to the longest length; the rest of it is skipped.
    wchar_t buffer[kMaxRecordChars + 2];
    line.clear();
    bool read = false;
    while (_fgetts(buffer, kMaxRecordChars + 2, m_pFile)) {
        read = true;
        const std::wstring_view piece(buffer);
        const bool ends = !piece.empty() && piece.back() == L'\n';
        if (line.size() < static_cast<std::size_t>(kMaxRecordChars + 1))
            line.append(piece.substr(0, std::min(piece.size(), kMaxRecordChars + 1 - line.size())));
        if (ends) {
            if (line.back() != L'\n')
                line.back() = L'\n';
            break;
        }
    }
    return read;
}

int CTDSRaw::ReadNextRecord(TscStat* context, long* offset)
{
    if (!m_pFile)
        return 0;
    if (offset) {
        const long position = ftell(m_pFile);
        if (position < 0)
            return 0;
        *offset = position;
    }
    std::wstring line;
    const bool read = IsEnciphered() ? ReadEnciphered(line) : ReadPlain(line);
    if (!read) {
        if (m_ReportKind == 20)
            WriteStakeReportLine(context, 1);
        return 0;
    }
    const CString text(line);
    if (m_RawList)
        AddViewerLine(text);
    else if (m_Export)
        ConvertToKvx58(text);
    else if (m_Consumer) {
        if (m_pConsumer)
            m_pConsumer->Write(text);
    } else
        InterpretRecord(text, context);
    return 1;
}

int CTDSRaw::SaveEdited(CGridCtrl* grid)
{
    std::vector<CString> lines;
    if (grid) {
        for (int row = 0; row < grid->GetRowCount(); ++row)
            lines.push_back(grid->GetItemText(row, 0));
    } else {
        lines = GetViewerLines();
    }
    return SaveEditedLines(lines);
}

int CTDSRaw::SaveEditedLines(const std::vector<CString>& lines)
{
    Close();
    if (m_strFile.IsEmpty() || (IsEnciphered() && !CBlowFish::Available()))
        return 0;
    // The first free numbered backup: job1.raw -> job1_bak1.raw, _bak2, ...
    const int dot = m_strFile.ReverseFind(L'.');
    const CString stem = dot >= 0 ? m_strFile.Left(dot) : m_strFile;
    const CString extension = dot >= 0 ? m_strFile.Mid(dot) : CString();
    CString backup;
    for (int k = 1;; ++k) {
        backup.Format(L"%s_bak%d%s", stem, k, extension);
        if (!vl::file::Exists(backup))
            break;
    }
    // Without its backup the file is not touched.
    if (!CopyFile(m_strFile, backup, TRUE))
        return 0;

    // The edited file is written beside the old one, forced to disk and
    // renamed over it: a failure leaves the old file as it was.
    const bool enciphered = IsEnciphered() != 0;
    CString mode = enciphered ? L"wb" : L"w";
    if (!enciphered)
        mode += m_nEncoding == CProjectFiles::BOM_UTF16LE ? L",ccs=UTF-16LE" : L",ccs=UTF-8";
    vl::file::AtomicFile temp;
    FILE* f = temp.Open(m_strFile, mode);
    if (!f)
        return 0;
    if (enciphered && !m_pCipher) {
        const std::string key = m_CipherKey.ToUtf8();
        m_pCipher = std::make_unique<CBlowFish>(reinterpret_cast<const unsigned char*>(key.data()),
                                                static_cast<int>(key.size()), 0u, 0u);
    }
    // Records are written to the temporary stream as WriteLine writes them
    // (enciphered again for a ".rae" file).
    m_pFile = f;
    const int flush = m_FlushEachLine;
    m_FlushEachLine = 0;
    bool ok = true;
    for (const CString& line : lines) {
        std::wstring text = line.wstr();
        CleanRecord(text);
        if (!PutRecord(text)) {
            ok = false;
            break;
        }
    }
    m_FlushEachLine = flush;
    m_pFile = nullptr;
    if (!ok) {
        temp.Abort();
        return 0;
    }
    if (!temp.Commit())
        return 0;
    if (!enciphered && m_nEncoding != CProjectFiles::BOM_UTF16LE)
        m_nEncoding = CProjectFiles::BOM_UTF8;
    return 1;
}

void CTDSRaw::ClearDefaultDescription(Pnt& point)
{
    if (point.GetDesc() == CString(CLoadStr(IDS_DEFAULT_DESCRIPTION)))
        point.SetDesc(L"");
}

CString CTDSRaw::FormatAngle(double degrees, int places)
{
    CSurveyUtilityBase* util = GetVLBaseApp() ? GetVLBaseApp()->UtilBase() : nullptr;
    if (!util)
        return CString();
    switch (CSurveyUtilityBase::GetUnitAngBase(util->GetUnitAng(0))) {
    case ANG_DMS:
    case ANG_DEGREES:
        return util->FormatAngle(degrees, 0, ANG_DMS, ANG_PACKED_DMS, places < 0 ? 1 : places);
    case ANG_RADIANS: {
        CString text;
        text.Format(L"%.6f", util->ConvertAngle(degrees, ANG_DEGREES, ANG_RADIANS));
        return text;
    }
    case ANG_GONS: {
        CString text;
        text.Format(L"%.5f", util->ConvertAngle(degrees, ANG_DEGREES, ANG_GONS));
        return text;
    }
    default:
        return CString();
    }
}
