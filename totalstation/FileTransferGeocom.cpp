// Download of a file kept on a GeoCOM instrument: the set-up announces the
// number of blocks, each block is asked for by number and comes back as
// hexadecimal text, and the instrument is always told that the download
// ended. A block that does not arrive whole is asked for again; a block that
// fails three times ends the download, and no partial file stays behind.
#include "FileTransferGeocom.h"

#include "ProgressWnd.h"
#include "ReplyColumns.h"
#include "Prompt.h"
#include "T2.h"
#include "T2Host.h"
#include "WinFile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kTextOverwriteTitle = 16089;
constexpr unsigned kTextOverwriteQuestion = 16090;
constexpr unsigned kTextDownloadFailed = 16091;
constexpr unsigned kTextFileNotWritable = 16092;
constexpr unsigned kTextProgressTitle = 16093;
constexpr unsigned kTextWaiting = 27613;
constexpr int kLongWaitSeconds = 1000;
constexpr int kMaxFileName = 255;

// Blocks between two steps of the progress bar.
int ProgressStep(int blocks)
{
    if (blocks <= 100)
        return 1;
    if (blocks <= 1000)
        return 10;
    return 100;
}

void SetError(CString* error, unsigned text)
{
    if (error)
        *error = GetT2Host()->LoadText(text);
}

} // namespace

int CFileTransferGeocom::DigitValue(char c)
{
    return vl::t2::HexDigitValue(c);
}

void CFileTransferGeocom::ClearBlock()
{
    std::memset(m_driver->TransferBlock, 0, sizeof m_driver->TransferBlock);
    m_driver->TransferBlockLength = 0;
}

int CFileTransferGeocom::SetBlockByte(int position, char high, char low)
{
    const int h = DigitValue(high);
    const int l = DigitValue(low);
    if (position < 0 || position >= T2::kTransferBlockSize || h < 0 || l < 0)
        return 0;
    m_driver->TransferBlock[position] = static_cast<unsigned char>(h << 4 | l);
    if (m_driver->TransferBlockLength < position + 1)
        m_driver->TransferBlockLength = static_cast<std::uint16_t>(position + 1);
    return 1;
}

bool CFileTransferGeocom::DecodeBlock(const char* hex, int length)
{
    ClearBlock();
    // The block text may come in quotes.
    if (length >= 2 && hex[0] == '"' && hex[length - 1] == '"') {
        ++hex;
        length -= 2;
    }
    if (length <= 0 || length % 2 != 0 || length / 2 > T2::kTransferBlockSize)
        return false;
    for (int i = 0; i < length; i += 2) {
        if (!SetBlockByte(i / 2, hex[i], hex[i + 1])) {
            ClearBlock();
            return false;
        }
    }
    return true;
}

bool CFileTransferGeocom::IsBareFileName(const CString& name)
{
    const int length = name.GetLength();
    if (length == 0 || length > kMaxFileName || name == L"." || name == L"..")
        return false;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = name[i];
        if (c < 0x20 || c == 0x7F || c > 0xFF || c == L'"' || c == L'\\' || c == L'/' || c == L':')
            return false;
    }
    return true;
}

bool CFileTransferGeocom::Download(int deviceType, const CString& fileName, int fileType,
                                   const CString& targetFolder, CString* error)
{
    if (!IsBareFileName(fileName)) {
        SetError(error, kTextFileNotWritable);
        return false;
    }
    CString folder = targetFolder;
    while (folder.GetLength() > 1 && (folder.Right(1) == L"\\" || folder.Right(1) == L"/"))
        folder = folder.Left(folder.GetLength() - 1);
    const CString path = folder + L"\\" + fileName;

    const DWORD folderAttributes = GetFileAttributes(static_cast<LPCTSTR>(folder));
    if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
        if (!CreateDirectory(static_cast<LPCTSTR>(folder), nullptr)) {
            SetError(error, kTextFileNotWritable);
            return false;
        }
    } else if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetError(error, kTextFileNotWritable);
        return false;
    }
    if (GetFileAttributes(static_cast<LPCTSTR>(path)) != INVALID_FILE_ATTRIBUTES) {
        CPrompt prompt(static_cast<LPCTSTR>(GetT2Host()->LoadText(kTextOverwriteTitle)), nullptr, 4, 0);
        if (prompt.AskTwoChoices(GetT2Host()->LoadText(kTextOverwriteQuestion), 0, CString()) != 1)
            return true;
    }

    std::string name;
    for (int i = 0; i < fileName.GetLength(); ++i)
        name.push_back(static_cast<char>(fileName[i]));
    std::string command;
    const char separator = m_driver->GetModelRecord().CommandSeparator;
    auto endDownload = [&] {
        const char* end = "%R1Q,23305,23305:0\r\n";
        m_driver->SendCommand(end, static_cast<int>(std::strlen(end)), separator, kLongWaitSeconds, nullptr,
                              CString(), nullptr, 1, nullptr);
    };

    m_driver->TransferValue = 0;
    T2::ComposeCommand(&command, 400, "%%R1Q,23313,23313:%d,%d,\"%s\",%d\r\n", deviceType, fileType, name.c_str(),
                       kBlockSize);
    const int started = m_driver->SendCommand(command.c_str(), static_cast<int>(command.size()), separator,
                                              kLongWaitSeconds, nullptr, CString(), nullptr, 1, nullptr);
    const int blocks = m_driver->TransferValue;
    if (!started || m_driver->GetStatus().ReplyStatus.load() != 0 || blocks <= 0) {
        SetError(error, kTextDownloadFailed);
        endDownload();
        return false;
    }

    const int step = ProgressStep(blocks);
    CProgressWnd* progress = m_driver->ShowProgress(1, blocks / step, GetT2Host()->LoadText(kTextProgressTitle),
                                                    GetT2Host()->LoadText(kTextWaiting));
    FILE* file = _wfopen(static_cast<LPCTSTR>(path), L"wb");
    if (!file) {
        m_driver->HideProgress();
        SetError(error, kTextFileNotWritable);
        endDownload();
        return false;
    }

    bool ok = true;
    bool cancelled = false;
    unsigned failedText = 0;
    for (int block = 1; block <= blocks && ok && !cancelled; ++block) {
        T2::ComposeCommand(&command, 100, "%%R1Q,23314,23314:%d\r\n", block);
        bool received = false;
        for (int attempt = 0; attempt < kBlockTries && !received; ++attempt) {
            ClearBlock();
            const int replied = m_driver->SendCommand(command.c_str(), static_cast<int>(command.size()), separator, 0,
                                                      nullptr, CString(), nullptr, 1, nullptr);
            received = replied && m_driver->GetStatus().ReplyStatus.load() == 0 && m_driver->TransferBlockLength > 0;
        }
        if (!received) {
            ok = false;
            failedText = kTextDownloadFailed;
            break;
        }
        const std::size_t count = m_driver->TransferBlockLength;
        if (std::fwrite(m_driver->TransferBlock, 1, count, file) != count) {
            ok = false;
            failedText = kTextFileNotWritable;
            break;
        }
        if (progress) {
            if (block % step == 0)
                progress->StepIt();
            progress->PeekAndPump();
            cancelled = progress->Cancelled() != 0;
        }
    }
    const bool closed = std::fclose(file) == 0;
    if (ok && !cancelled && !closed) {
        ok = false;
        failedText = kTextFileNotWritable;
    }
    m_driver->HideProgress();
    if (!ok || cancelled)
        DeleteFile(static_cast<LPCTSTR>(path));
    endDownload();
    if (!ok) {
        SetError(error, failedText);
        return false;
    }
    return true;
}
