// The xBase table engine over shapelib's DBF functions. shapelib reads and
// writes whole records (DBFReadTuple, DBFWriteTuple) and keeps the header;
// field values are read and written here, in the C locale, in the engine's
// own record buffer. Every table's header is checked first (DbfHeader.cpp)
// and shapelib's reading of it must agree with ours.
#include "Vaultrec.h"

#include "DbfHeader.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "ShpLibrary.h"
#include "WinNumber.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <thread>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What an append may change in the file: its length, the header that counts
// the records, and the bytes after the last record (the end-of-file mark) that
// the new record overwrites. Kept before the append, put back when it fails,
// so the table stays as it was.
struct AppendUndo {
    bool ok = false;
    off_t size = 0;
    std::string header;
    off_t tailAt = 0;
    std::string tail;
};

} // namespace

struct FIELD4 {
    DATA4* data = nullptr;
    std::string name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0;
    std::string text;   // f4str's result
};

struct DATA4 {
    Code4* cb = nullptr;
    DBFHandle h = nullptr;
    std::string fileName;   // device path, 8-bit
    std::string hostPath;
    std::string alias;
    bool readOnly = false;
    std::vector<std::unique_ptr<FIELD4>> fields;
    int recordLength = 0;
    std::vector<char> rec;   // current record buffer (byte 0: deletion flag)
    long recNo = 0;          // 0: no record; count + 1: end of file
    bool eof = true;
    bool bof = true;
    bool changed = false;    // buffer differs from the file
    bool appending = false;  // buffer is a new record for d4append
    bool dirty = false;      // something was written since the last header update
    bool syncWrites = true;  // d4append and d4flush sync (d4syncWrites)
    // The table's sync worker (d4syncLater). Everything but deletion flags
    // (below) is written to the file before the worker starts, so a crash of
    // the program loses none of it; the worker writes the flags and asks the
    // system to put the file's pages on the card (fsync on a descriptor it
    // copied). It is always joined, never detached:
    // the next write, flush, sync, pack or close of the table waits for it
    // first (JoinSync), so no write races the sync and the descriptor stays
    // open while it runs. A failed sync is kept in syncError (written by the
    // worker, read only after the join) and reported as the table's error by
    // that next call. Reads do not wait: they do not depend on the worker.
    //
    // Deletion flags of a batch (d4deleteRecord) are kept here and written by
    // that worker before its sync (d4syncLater), or by the next write, flush,
    // sync, pack or close of the table when no worker takes them. Until they
    // are in the file, a read of such a record gets the flag put into its
    // buffer, so the table reads the same either way. The flags are the one
    // thing a crash of the program in those few milliseconds can lose: the
    // records then stay undeleted, nothing else changes.
    std::thread syncWorker;
    int syncError = 0;
    std::vector<long> pendingDeletes;   // flags not yet handed to the worker
    std::vector<long> writingDeletes;   // flags the worker is writing (read-only here)
    // A batch's writes go straight to the file (WriteThrough).
    std::vector<char> writeBuffer;
    long countInFile = -1;   // the record count WriteThrough last wrote (-1: none)
    // The file's first page, shared with the system's page cache, where
    // WriteThrough stores the record count (null: not mapped, or the map
    // failed and the count is written with pwrite).
    unsigned char* header = nullptr;
    bool headerTried = false;
    // The file as the next append of a batch finds it, known from the last
    // one without reading it again; ok only while nothing else has written.
    AppendUndo nextUndo;
};

namespace {

// ---- shapelib's file hooks ----
// Every call shapelib makes on a file comes here. Files are opened by their
// host path with the device's case-insensitive matching, unbuffered, so a
// write that does not fit on the disk fails at once rather than in a later
// flush. Any failure (short read, short write, seek, flush, close) is recorded
// on the file and for the thread; once a call on a file has failed, further
// writes to it are refused until the next engine call starts, so shapelib
// never rewrites the header from a header it could not read. shapelib's
// messages are kept instead of printed.
// The file position is kept here rather than in the kernel: shapelib seeks
// before every record it reads or writes, and a positioned read or write
// (pread, pwrite) then costs one system call instead of two.
struct HookFile {
    int fd = -1;
    off_t pos = 0;
    bool append = false;   // O_APPEND: every write goes to the end
    bool failed = false;   // a call failed since the engine call began
    int error = 0;         // errno of the first failure
    bool deferSync = false; // flushes write but leave the sync to the table's worker
    // Read-ahead (d4readAhead): a block of the file from aheadAt, served to
    // reads from memory; dropped by every write to the file.
    bool readAhead = false;
    std::vector<char> ahead;
    off_t aheadAt = 0;
    std::size_t aheadLength = 0;
};

thread_local bool t_ioFailed = false;
thread_local int t_ioError = 0;
thread_local std::string t_shapelibMessage;

// Bytes that may still be written before the disk is "full"; negative: no limit.
std::atomic<long long> g_writeSpace{-1};
// errno the next sync of the table's worker fails with (0: none).
std::atomic<int> g_failNextSync{0};

HookFile* AsHookFile(SAFile file) { return reinterpret_cast<HookFile*>(file); }

// A read that meets the end of the file fails on that file only: shapelib
// reads its ".cpg" companion with one long read that is short by design.
void RecordFailure(HookFile* f, int error, bool endOfFile = false)
{
    if (error == 0)
        error = EIO;
    if (f && !f->failed) {
        f->failed = true;
        f->error = error;
    }
    if (endOfFile)
        return;
    if (!t_ioFailed)
        t_ioError = error;
    t_ioFailed = true;
}

SAFile HookOpen(const char* filename, const char* access)
{
    std::string host = filename;
    const std::wstring device = vl::path::FromHost(host);
    if (!device.empty()) {
        const vl::path::Resolved r = vl::path::Resolve(device);
        if (!r.ok)
            return nullptr;
        host = r.hostPath;
    }
    const std::string mode = access ? access : "rb";
    const bool plus = mode.find('+') != std::string::npos;
    int flags = O_CLOEXEC;
    if (mode.find('w') != std::string::npos)
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    else if (mode.find('a') != std::string::npos)
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    else
        flags |= plus ? O_RDWR : O_RDONLY;
    const int fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    auto* f = new HookFile;
    f->fd = fd;
    f->append = (flags & O_APPEND) != 0;
    return reinterpret_cast<SAFile>(f);
}

// The size of a read-ahead block.
constexpr std::size_t kAheadBlock = 64 * 1024;

void DropAhead(HookFile* f)
{
    if (f)
        f->aheadLength = 0;
}

// Serves a read from the read-ahead block, reading the next block when the
// bytes are not in it; false when the file ends before them (the plain read
// then reports it).
bool ReadAhead(HookFile* f, char* p, std::size_t want)
{
    const bool inBlock = f->aheadLength > 0 && f->pos >= f->aheadAt &&
                         static_cast<std::size_t>(f->pos - f->aheadAt) + want <= f->aheadLength;
    if (!inBlock) {
        f->aheadLength = 0;
        f->ahead.resize(std::max(kAheadBlock, want));
        std::size_t got = 0;
        while (got < want) {
            const ssize_t n = ::pread(f->fd, f->ahead.data() + got, f->ahead.size() - got, f->pos + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        f->aheadAt = f->pos;
        f->aheadLength = got;
    }
    std::memcpy(p, f->ahead.data() + (f->pos - f->aheadAt), want);
    f->pos += static_cast<off_t>(want);
    return true;
}

SAOffset HookRead(void* p, SAOffset size, SAOffset nmemb, SAFile file)
{
    HookFile* f = AsHookFile(file);
    const std::size_t want = static_cast<std::size_t>(size) * static_cast<std::size_t>(nmemb);
    if (f->readAhead && want > 0 && ReadAhead(f, static_cast<char*>(p), want))
        return nmemb;
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::pread(f->fd, static_cast<char*>(p) + got, want - got, f->pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            RecordFailure(f, errno);
            break;
        }
        if (n == 0) {
            RecordFailure(f, EIO, true);   // the file ended early
            break;
        }
        got += static_cast<std::size_t>(n);
        f->pos += n;
    }
    return size == 0 ? 0 : static_cast<SAOffset>(got / size);
}

// One write at the file's position, or the injected full disk.
ssize_t WriteSome(HookFile* f, const char* p, std::size_t n)
{
    long long space = g_writeSpace.load();
    if (space >= 0) {
        if (space == 0) {
            errno = ENOSPC;
            return -1;
        }
        n = std::min<std::size_t>(n, static_cast<std::size_t>(space));
    }
    const ssize_t w = f->append ? ::write(f->fd, p, n) : ::pwrite(f->fd, p, n, f->pos);
    if (w > 0 && space >= 0)
        g_writeSpace.fetch_sub(w);
    if (w > 0) {
        if (f->append) {
            const off_t end = ::lseek(f->fd, 0, SEEK_CUR);
            f->pos = end >= 0 ? end : f->pos + w;
        } else {
            f->pos += w;
        }
    }
    return w;
}

SAOffset HookWrite(void* p, SAOffset size, SAOffset nmemb, SAFile file)
{
    HookFile* f = AsHookFile(file);
    DropAhead(f);
    if (f->failed)
        return 0;
    const std::size_t want = static_cast<std::size_t>(size) * static_cast<std::size_t>(nmemb);
    std::size_t done = 0;
    while (done < want) {
        const ssize_t n = WriteSome(f, static_cast<const char*>(p) + done, want - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            RecordFailure(f, n < 0 ? errno : EIO);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return size == 0 ? 0 : static_cast<SAOffset>(done / size);
}

SAOffset HookSeek(SAFile file, SAOffset offset, int whence)
{
    HookFile* f = AsHookFile(file);
    off_t to = -1;
    if (whence == SEEK_SET)
        to = static_cast<off_t>(offset);
    else if (whence == SEEK_CUR)
        to = f->pos + static_cast<off_t>(offset);
    else if ((to = ::lseek(f->fd, static_cast<off_t>(offset), whence)) < 0) {
        RecordFailure(f, errno);
        return static_cast<SAOffset>(-1);
    }
    if (to < 0) {
        RecordFailure(f, EINVAL);
        return static_cast<SAOffset>(-1);
    }
    f->pos = to;
    return 0;
}

SAOffset HookTell(SAFile file)
{
    return static_cast<SAOffset>(AsHookFile(file)->pos);
}

int HookFlush(SAFile file)
{
    HookFile* f = AsHookFile(file);
    if (f->deferSync)
        return f->failed ? -1 : 0;
    if (::fsync(f->fd) != 0 && errno != EINVAL && errno != EROFS) {
        RecordFailure(f, errno);
        return -1;
    }
    return f->failed ? -1 : 0;
}

int HookClose(SAFile file)
{
    HookFile* f = AsHookFile(file);
    const int rc = ::close(f->fd);
    if (rc != 0)
        RecordFailure(f, errno);
    delete f;
    return rc;
}

void HookError(const char* message) { t_shapelibMessage = message ? message : ""; }

double HookAtof(const char* text)
{
    double value = 0.0;
    if (!text)
        return 0.0;
    while (*text == ' ')
        ++text;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

SAHooks* Hooks()
{
    static SAHooks hooks = [] {
        SAHooks h{};
        SASetupDefaultHooks(&h);
        h.FOpen = HookOpen;
        h.FRead = HookRead;
        h.FWrite = HookWrite;
        h.FSeek = HookSeek;
        h.FTell = HookTell;
        h.FFlush = HookFlush;
        h.FClose = HookClose;
        h.Error = HookError;
        h.Atof = HookAtof;
        return h;
    }();
    return &hooks;
}

// Starts an engine call on an open table: clears the failure records.
void StartIo(DATA4* d)
{
    t_ioFailed = false;
    t_ioError = 0;
    if (d && d->h && d->h->fp) {
        AsHookFile(d->h->fp)->failed = false;
        AsHookFile(d->h->fp)->error = 0;
    }
}

bool HandleFailed(DBFHandle h) { return h && h->fp && AsHookFile(h->fp)->failed; }

// Whether a call on the table's file failed since StartIo.
bool IoFailed(DATA4* d) { return t_ioFailed || (d && HandleFailed(d->h)); }

// " (No space left on device)": the system's reason for the failure.
std::string Reason(DATA4* d = nullptr)
{
    int error = t_ioError;
    if (!error && d && HandleFailed(d->h))
        error = AsHookFile(d->h->fp)->error;
    return error ? std::string(" (") + std::strerror(error) + ")" : std::string();
}

bool ReadAt(int fd, std::string& out, off_t at, std::size_t n)
{
    out.assign(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, out.data() + got, n - got, at + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAt(int fd, const std::string& bytes, off_t at)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

AppendUndo KeepForAppend(DATA4* d)
{
    AppendUndo u;
    const int fd = AsHookFile(d->h->fp)->fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return u;
    u.size = st.st_size;
    u.tailAt = static_cast<off_t>(d->h->nHeaderLength) +
               static_cast<off_t>(d->h->nRecordLength) * static_cast<off_t>(d->h->nRecords);
    const off_t tailLength = std::clamp<off_t>(u.size - u.tailAt, 0, 16);
    u.ok = ReadAt(fd, u.header, 0, 32) && ReadAt(fd, u.tail, u.tailAt, static_cast<std::size_t>(tailLength));
    return u;
}

// Puts back what the failed append changed, in the file and in shapelib's
// view of it. (The first 32 bytes are the xBase file header.)
void UndoAppend(DATA4* d, const AppendUndo& u, long count)
{
    DBFHandle h = d->h;
    h->nRecords = static_cast<int>(count);
    h->nCurrentRecord = -1;
    h->bCurrentRecordModified = 0;
    d->countInFile = -1;
    d->nextUndo.ok = false;
    if (!u.ok)
        return;
    // shapelib's count goes back to the one in the header on disk (a batch
    // writes its count there with every append), so a later header update
    // never counts records the file does not hold.
    if (u.header.size() >= 8) {
        const auto* b = reinterpret_cast<const unsigned char*>(u.header.data());
        const long onDisk = static_cast<long>(b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<unsigned long>(b[7]) << 24));
        if (onDisk >= 0 && onDisk < count)
            h->nRecords = static_cast<int>(onDisk);
    }
    DropAhead(AsHookFile(h->fp));
    const int fd = AsHookFile(h->fp)->fd;
    bool ok = WriteAt(fd, u.header, 0) && WriteAt(fd, u.tail, u.tailAt);
    ok = ::ftruncate(fd, u.size) == 0 && ok;
    ::fsync(fd);
    if (!ok)
        t_shapelibMessage = "the table could not be put back after a failed append";
}

// Puts what a batch (d4syncWrites 0) has written into the file itself: the
// record shapelib holds back (with the end-of-file mark after the last
// record, as shapelib writes it) and the record count in the header. Plain
// writes, no sync: once they return, the bytes are in the system's page
// cache, so a kill of the program loses nothing; a power cut can still lose
// what has not been synced since (d4sync, d4syncLater, d4close). The rest of
// the header (the date of the last update) is written at that sync.
bool WriteThrough(DATA4* d)
{
    DBFHandle h = d->h;
    HookFile* f = AsHookFile(h->fp);
    if (h->bCurrentRecordModified && h->nCurrentRecord >= 0) {
        const std::size_t length = static_cast<std::size_t>(h->nRecordLength);
        const bool last = h->nCurrentRecord == h->nRecords - 1 && h->bWriteEndOfFileChar;
        d->writeBuffer.resize(length + 1);
        std::memcpy(d->writeBuffer.data(), h->pszCurrentRecord, length);
        d->writeBuffer[length] = 0x1A;
        f->pos = static_cast<off_t>(h->nHeaderLength) +
                 static_cast<off_t>(h->nCurrentRecord) * static_cast<off_t>(h->nRecordLength);
        const SAOffset n = static_cast<SAOffset>(length + (last ? 1 : 0));
        if (HookWrite(d->writeBuffer.data(), 1, n, h->fp) != n)
            return false;
        h->bCurrentRecordModified = 0;
    }
    if (d->countInFile != h->nRecords) {
        const auto count = static_cast<std::uint32_t>(h->nRecords);
        const unsigned char bytes[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                        static_cast<unsigned char>(count >> 16),
                                        static_cast<unsigned char>(count >> 24)};
        // The count goes into the header's page in the page cache: a store
        // to a shared map of it is there at once, as a write would be, and
        // costs no system call. The page is on the disk already (the header
        // was written when the table was made), so this cannot fail for
        // want of space. The tests' simulated full disk counts writes, so
        // it keeps to them.
        if (!d->headerTried && g_writeSpace.load() < 0) {
            d->headerTried = true;
            void* map = ::mmap(nullptr, 32, PROT_READ | PROT_WRITE, MAP_SHARED, f->fd, 0);
            d->header = map == MAP_FAILED ? nullptr : static_cast<unsigned char*>(map);
        }
        if (d->header && g_writeSpace.load() < 0) {
            DropAhead(f);
            std::memcpy(d->header + 4, bytes, 4);
        } else {
            f->pos = 4;
            if (HookWrite(const_cast<unsigned char*>(bytes), 1, 4, h->fp) != 4)
                return false;
        }
        d->countInFile = h->nRecords;
    }
    return true;
}

// Lets go of the header's map (before the file is closed or replaced).
void UnmapHeader(DATA4* d)
{
    if (d->header)
        ::munmap(d->header, 32);
    d->header = nullptr;
    d->headerTried = false;
}

int Fail(Code4* cb, int code, std::string text)
{
    if (cb) {
        cb->errorCode = code;
        cb->errorText = std::move(text);
    }
    return code;
}

// Waits for the table's sync worker; a failed sync becomes the caller's
// error. r4success or e4write.
int JoinWorker(DATA4* d)
{
    if (!d->syncWorker.joinable())
        return r4success;
    d->syncWorker.join();
    d->writingDeletes.clear();
    if (d->h)
        DropAhead(AsHookFile(d->h->fp));   // the worker wrote deletion flags
    const int error = d->syncError;
    d->syncError = 0;
    if (error == 0)
        return r4success;
    t_ioFailed = true;
    t_ioError = error;
    return Fail(d->cb, e4write, d->fileName + ": the table could not be synced (" + std::strerror(error) + ")");
}

SAOffset RecordOffset(const DATA4* d, long recNo)
{
    return static_cast<SAOffset>(d->h->nHeaderLength) +
           static_cast<SAOffset>(recNo - 1) * static_cast<SAOffset>(d->h->nRecordLength);
}

// Writes deletion flags in file order; 0 or the errno of the first failure.
int WriteDeleteFlags(int fd, std::vector<SAOffset> offsets)
{
    std::sort(offsets.begin(), offsets.end());
    const char flag = '*';
    for (SAOffset at : offsets) {
        // The simulated full disk of the tests counts these bytes too.
        if (g_writeSpace.load() == 0)
            return ENOSPC;
        ssize_t n;
        do
            n = ::pwrite(fd, &flag, 1, static_cast<off_t>(at));
        while (n < 0 && errno == EINTR);
        if (n != 1)
            return n < 0 ? errno : EIO;
        if (g_writeSpace.load() > 0)
            g_writeSpace.fetch_sub(1);
    }
    return 0;
}

// Waits for the sync worker and writes the flags no worker took. A failure of
// either becomes the caller's error. r4success or e4write.
int JoinSync(DATA4* d)
{
    if (JoinWorker(d) < 0)
        return e4write;
    if (d->pendingDeletes.empty() || !d->h)
        return r4success;
    std::vector<SAOffset> offsets;
    offsets.reserve(d->pendingDeletes.size());
    for (long recNo : d->pendingDeletes)
        offsets.push_back(RecordOffset(d, recNo));
    d->pendingDeletes.clear();
    DropAhead(AsHookFile(d->h->fp));
    const int error = WriteDeleteFlags(AsHookFile(d->h->fp)->fd, std::move(offsets));
    if (error == 0)
        return r4success;
    t_ioFailed = true;
    t_ioError = error;
    return Fail(d->cb, e4write, d->fileName + ": a record could not be marked deleted (" + std::strerror(error) + ")");
}

bool FlagPending(const DATA4* d, long recNo)
{
    return std::find(d->pendingDeletes.begin(), d->pendingDeletes.end(), recNo) != d->pendingDeletes.end() ||
           std::find(d->writingDeletes.begin(), d->writingDeletes.end(), recNo) != d->writingDeletes.end();
}

bool EqualNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

// Device path of a table name: ".dbf" added when the file name has no extension.
std::wstring TablePath(const char* name)
{
    std::wstring path = vl::path::Normalize(vl::enc::FromNarrow(name));
    const std::wstring file = vl::path::FileName(path);
    if (file.find(L'.') == std::wstring::npos)
        path += L".dbf";
    return path;
}

std::string Stem(const std::wstring& devicePath)
{
    std::wstring file = vl::path::FileName(devicePath);
    const std::size_t dot = file.rfind(L'.');
    if (dot != std::wstring::npos)
        file.erase(dot);
    return vl::enc::ToUtf8(file);
}

// Sibling of a host path with another extension ("x/a.dbf" -> "x/a.cpg").
std::string WithExtension(const std::string& host, const char* ext)
{
    const std::size_t slash = host.rfind('/');
    const std::size_t dot = host.rfind('.');
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? host.substr(0, dot) : host;
    return base + ext;
}

void SyncFolderOf(const std::string& host)
{
    const std::size_t slash = host.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : host.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool FileExists(const std::string& host)
{
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0;
}

void BlankRecord(DATA4* d)
{
    std::fill(d->rec.begin(), d->rec.end(), ' ');
}

// Opens the host file with shapelib after checking its header, and builds
// the table's field list. Null with the error set on failure.
DATA4* OpenHost(Code4* cb, const std::string& host, const std::string& fileName, const std::string& alias)
{
    vl::dbf::HeaderInfo info;
    std::string why;
    if (!FileExists(host)) {
        Fail(cb, e4open, fileName + ": the file does not exist");
        return nullptr;
    }
    if (!vl::dbf::CheckFile(host, info, why)) {
        Fail(cb, e4data, fileName + ": " + why);
        return nullptr;
    }
    if (!vl::shp::ShpLoad()) {
        Fail(cb, e4open, fileName + ": " + vl::shp::ShpLoadError());
        return nullptr;
    }
    bool readOnly = false;
    DBFHandle h = DBFOpenLL(host.c_str(), "rb+", Hooks());
    if (!h) {
        h = DBFOpenLL(host.c_str(), "rb", Hooks());
        readOnly = h != nullptr;
    }
    if (!h) {
        Fail(cb, e4open, fileName + ": the file cannot be opened");
        return nullptr;
    }
    // shapelib must read the header as we checked it.
    bool agree = DBFGetRecordCount(h) == static_cast<int>(info.recordCount) &&
                 DBFGetFieldCount(h) == static_cast<int>(info.fields.size()) && h->nRecordLength == info.recordLength;
    for (int i = 0; agree && i < static_cast<int>(info.fields.size()); ++i)
        agree = h->panFieldOffset[i] == info.fields[i].offset && h->panFieldSize[i] == info.fields[i].width;
    if (!agree) {
        DBFClose(h);
        Fail(cb, e4data, fileName + ": the table's header is inconsistent");
        return nullptr;
    }
    auto d = std::make_unique<DATA4>();
    d->cb = cb;
    d->h = h;
    d->fileName = fileName;
    d->hostPath = host;
    d->alias = alias;
    d->readOnly = readOnly;
    d->recordLength = info.recordLength;
    d->rec.assign(static_cast<std::size_t>(info.recordLength), ' ');
    for (const auto& fd : info.fields) {
        auto f = std::make_unique<FIELD4>();
        f->data = d.get();
        f->name = fd.name;
        f->type = fd.type;
        f->width = fd.width;
        f->decimals = fd.decimals;
        f->offset = fd.offset;
        d->fields.push_back(std::move(f));
    }
    DATA4* raw = d.release();
    cb->tables.push_back(raw);
    if (d4recCount(raw) > 0)
        d4top(raw);
    return raw;
}

void Unregister(DATA4* d)
{
    auto& t = d->cb->tables;
    t.erase(std::remove(t.begin(), t.end(), d), t.end());
}

// Writes the buffer when it changed; r4success or e4write.
int WriteCurrent(DATA4* d)
{
    if (!d->changed || d->appending)
        return r4success;
    if (!d->h || d->recNo < 1 || d->recNo > DBFGetRecordCount(d->h))
        return r4success;
    if (JoinSync(d) < 0)
        return e4write;
    if (d->readOnly)
        return Fail(d->cb, e4write, d->fileName + ": the table is read-only");
    StartIo(d);
    if (!DBFWriteTuple(d->h, static_cast<int>(d->recNo - 1), d->rec.data()) || IoFailed(d) ||
        (!d->syncWrites && (!WriteThrough(d) || IoFailed(d))))
        return Fail(d->cb, e4write, d->fileName + ": a record could not be written" + Reason(d));
    d->changed = false;
    d->dirty = true;
    d->nextUndo.ok = false;
    return r4success;
}

int Load(DATA4* d, long recNo)
{
    if (!d->h)
        return Fail(d->cb, e4read, d->fileName + ": the table is not open");
    StartIo(d);
    const char* tuple = DBFReadTuple(d->h, static_cast<int>(recNo - 1));
    if (!tuple || IoFailed(d))
        return Fail(d->cb, e4read, d->fileName + ": record " + std::to_string(recNo) + " cannot be read" + Reason(d));
    std::memcpy(d->rec.data(), tuple, d->rec.size());
    if (!d->rec.empty() && (!d->pendingDeletes.empty() || !d->writingDeletes.empty()) && FlagPending(d, recNo))
        d->rec[0] = '*';
    d->recNo = recNo;
    d->eof = d->bof = false;
    d->changed = false;
    return r4success;
}

// Leaves the table at end of file with a blank buffer.
int AtEof(DATA4* d)
{
    d->recNo = d4recCount(d) + 1;
    d->eof = true;
    d->changed = false;
    BlankRecord(d);
    return r4eof;
}

// Leaves pending changes in the file before moving; d4append's new record is
// dropped when the table moves instead.
int BeforeMove(DATA4* d)
{
    if (d->appending) {
        d->appending = false;
        d->changed = false;
        return r4success;
    }
    return WriteCurrent(d);
}

bool ValidFieldName(const char* name)
{
    if (!name)
        return false;
    const std::size_t n = std::strlen(name);
    if (n < 1 || n > XBASE_FLDNAME_LEN_WRITE)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!(std::isalnum(c) || c == '_'))
            return false;
    }
    return true;
}

// Writes the text into the field's bytes, padded with blanks; right-aligned
// when asked. Cuts a UTF-8 text only between characters.
void Put(FIELD4* f, std::string_view text, bool right)
{
    DATA4* d = f->data;
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(f->width));
    if (n < text.size() && vl::enc::IsValidUtf8(text)) {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    char* p = d->rec.data() + f->offset;
    std::memset(p, ' ', static_cast<std::size_t>(f->width));
    std::memcpy(right ? p + (f->width - static_cast<int>(n)) : p, text.data(), n);
    d->changed = true;
}

std::string_view Bytes(FIELD4* f)
{
    return std::string_view(f->data->rec.data() + f->offset, static_cast<std::size_t>(f->width));
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// ---- Engine context ----

Code4::Code4() = default;
Code4::~Code4() { close(); }
int Code4::init() { return code4init(this); }
int Code4::initUndo() { return code4initUndo(this); }
int Code4::close() { return code4close(this); }
DATA4* Code4::data(const char* alias) { return code4data(this, alias); }

int code4init(Code4* cb)
{
    if (!cb)
        return e4parm;
    cb->errorCode = 0;
    cb->errorText.clear();
    return r4success;
}

int code4close(Code4* cb)
{
    if (!cb)
        return e4parm;
    int result = r4success;
    while (!cb->tables.empty()) {
        const int rc = d4close(cb->tables.back());
        if (rc < 0 && result == r4success)
            result = rc;
    }
    return result;
}

int code4initUndo(Code4* cb) { return code4close(cb); }

DATA4* code4data(Code4* cb, const char* alias)
{
    if (!cb || !alias)
        return nullptr;
    for (DATA4* d : cb->tables) {
        if (EqualNoCaseAscii(d->alias, alias))
            return d;
    }
    return nullptr;
}

int code4errorCode(Code4* cb, int code)
{
    if (!cb)
        return e4parm;
    const int old = cb->errorCode;
    cb->errorCode = code;
    return old;
}

// ---- Tables ----

DATA4* d4open(Code4* cb, const char* name)
{
    if (!cb || !name || !*name) {
        Fail(cb, e4parm, "no table name");
        return nullptr;
    }
    const std::wstring device = TablePath(name);
    const vl::path::Resolved r = vl::path::Resolve(device);
    const std::string fileName = vl::enc::ToUtf8(device);
    if (!r.ok) {
        Fail(cb, e4open, fileName + ": " + vl::enc::ToUtf8(r.error));
        return nullptr;
    }
    return OpenHost(cb, r.hostPath, fileName, Stem(device));
}

static DATA4* CreateTable(Code4* cb, const char* name, const FIELD4INFO* fields, const char* codePage)
{
    if (!cb || !name || !*name || !fields) {
        Fail(cb, e4parm, "no table name or field list");
        return nullptr;
    }
    const std::wstring device = TablePath(name);
    const std::string fileName = vl::enc::ToUtf8(device);
    // Check the whole field list before touching the disk.
    std::vector<std::string> seen;
    for (const FIELD4INFO* f = fields; f->name; ++f) {
        if (!ValidFieldName(f->name)) {
            Fail(cb, e4fieldName, fileName + ": invalid field name");
            return nullptr;
        }
        for (const auto& s : seen) {
            if (EqualNoCaseAscii(s, f->name)) {
                Fail(cb, e4fieldName, fileName + ": field " + f->name + " is named twice");
                return nullptr;
            }
        }
        seen.emplace_back(f->name);
        bool ok = true;
        switch (f->type) {
        case 'C': ok = f->len >= 1 && f->len <= 254 && f->dec == 0; break;
        case 'N':
        case 'F': ok = f->len >= 1 && f->len <= 20 && (f->dec == 0 || f->dec + 2 <= f->len); break;
        case 'L': ok = f->len <= 1 && f->dec == 0; break;
        case 'D': ok = (f->len == 0 || f->len == 8) && f->dec == 0; break;
        default:
            Fail(cb, e4fieldType, fileName + ": field " + f->name + " has an unsupported type");
            return nullptr;
        }
        if (!ok) {
            Fail(cb, e4fieldLen, fileName + ": field " + f->name + " has an invalid width or decimals");
            return nullptr;
        }
    }
    const vl::path::Resolved r = vl::path::Resolve(device);
    if (!r.ok) {
        Fail(cb, e4create, fileName + ": " + vl::enc::ToUtf8(r.error));
        return nullptr;
    }
    if (cb->safety && FileExists(r.hostPath)) {
        Fail(cb, e4create, fileName + ": the file exists already");
        return nullptr;
    }
    if (!vl::shp::ShpLoad()) {
        Fail(cb, e4create, fileName + ": " + vl::shp::ShpLoadError());
        return nullptr;
    }
    t_ioFailed = false;
    DBFHandle h = DBFCreateLL(r.hostPath.c_str(), codePage, Hooks());
    if (!h) {
        Fail(cb, e4create, fileName + ": the file cannot be created");
        return nullptr;
    }
    bool ok = true;
    for (const FIELD4INFO* f = fields; ok && f->name; ++f) {
        int len = f->len;
        if (f->type == 'L')
            len = 1;
        if (f->type == 'D')
            len = 8;
        ok = DBFAddNativeFieldType(h, f->name, f->type, len, (f->type == 'N' || f->type == 'F') ? f->dec : 0) >= 0;
    }
    if (ok) {
        DBFUpdateHeader(h);   // the empty table is complete on disk
        ok = !t_ioFailed && !HandleFailed(h);
    }
    DBFClose(h);
    if (!ok || t_ioFailed) {
        std::remove(r.hostPath.c_str());
        Fail(cb, e4create, fileName + ": the file cannot be written" + Reason());
        return nullptr;
    }
    SyncFolderOf(r.hostPath);
    return OpenHost(cb, r.hostPath, fileName, Stem(device));
}

DATA4* d4create(Code4* cb, const char* name, const FIELD4INFO* fields, const void* tags)
{
    if (tags) {
        Fail(cb, e4parm, "tables have no index tags");
        return nullptr;
    }
    // shapelib's default: language driver 87 in the header, no .cpg file.
    return CreateTable(cb, name, fields, "LDID/87");
}

DATA4* d4createCodePage(Code4* cb, const char* name, const FIELD4INFO* fields, const char* codePage)
{
    return CreateTable(cb, name, fields, codePage ? codePage : "LDID/87");
}

int d4close(DATA4* d)
{
    if (!d)
        return e4parm;
    int rc = JoinSync(d);
    if (!d->readOnly && d->h) {
        const int synced = d4sync(d);
        rc = rc < 0 ? rc : synced;
    }
    UnmapHeader(d);
    if (d->h)
        DBFClose(d->h);
    Unregister(d);
    delete d;
    return rc < 0 ? rc : r4success;
}

int d4flush(DATA4* d)
{
    if (!d)
        return e4parm;
    if (JoinSync(d) < 0)
        return e4write;
    const int rc = WriteCurrent(d);
    if (rc < 0)
        return rc;
    if (!d->dirty || d->readOnly || !d->h || !d->syncWrites)
        return r4success;
    StartIo(d);
    d->nextUndo.ok = false;
    DBFUpdateHeader(d->h);   // writes the record, then the header, then syncs
    if (IoFailed(d))
        return Fail(d->cb, e4write, d->fileName + ": the table could not be flushed" + Reason(d));
    d->dirty = false;
    return r4success;
}

void d4readAhead(DATA4* d, int on)
{
    if (!d || !d->h)
        return;
    HookFile* f = AsHookFile(d->h->fp);
    f->readAhead = on != 0;
    if (!f->readAhead) {
        f->aheadLength = 0;
        std::vector<char>().swap(f->ahead);
    }
}

void d4syncWrites(DATA4* d, int on)
{
    if (d)
        d->syncWrites = on != 0;
}

int d4sync(DATA4* d)
{
    if (!d)
        return e4parm;
    const bool was = d->syncWrites;
    d->syncWrites = true;
    const int rc = d4flush(d);
    d->syncWrites = was;
    return rc;
}

int d4syncLater(DATA4* d)
{
    if (!d)
        return e4parm;
    if (JoinWorker(d) < 0)
        return e4write;
    if (!d->h || d->readOnly || (!d->dirty && !d->changed && d->pendingDeletes.empty()))
        return r4success;
    // The deletion flags go to the worker; everything else pending is
    // written now, without the sync.
    std::vector<long> flags = std::move(d->pendingDeletes);
    d->pendingDeletes.clear();
    HookFile* f = AsHookFile(d->h->fp);
    f->deferSync = true;
    const bool was = d->syncWrites;
    d->syncWrites = true;
    const int rc = d4flush(d);
    d->syncWrites = was;
    f->deferSync = false;
    if (rc < 0) {
        d->pendingDeletes.insert(d->pendingDeletes.end(), flags.begin(), flags.end());
        return rc;
    }
    std::vector<SAOffset> offsets;
    offsets.reserve(flags.size());
    for (long recNo : flags)
        offsets.push_back(RecordOffset(d, recNo));
    d->writingDeletes = std::move(flags);
    const int fd = f->fd;
    const int injected = g_failNextSync.exchange(0);
    d->syncWorker = std::thread([d, fd, injected, offsets = std::move(offsets)]() mutable {
        int error = WriteDeleteFlags(fd, std::move(offsets));
        if (error == 0)
            error = injected;
        if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
            error = errno;
        d->syncError = error;
    });
    return r4success;
}

int d4deleteRecord(DATA4* d, long recNo)
{
    if (!d)
        return e4parm;
    if (d->readOnly || !d->h)
        return Fail(d->cb, e4write, d->fileName + ": the table is read-only");
    if (JoinWorker(d) < 0)
        return e4write;
    if (recNo < 1 || recNo > d4recCount(d))
        return r4entry;
    // Buffers holding the record get the flag too, so that writing them
    // later keeps the record deleted and reading them sees it so.
    if (d->recNo == recNo && !d->appending && !d->rec.empty())
        d->rec[0] = '*';
    if (d->h->nCurrentRecord == recNo - 1 && d->h->pszCurrentRecord)
        d->h->pszCurrentRecord[0] = '*';
    d->pendingDeletes.push_back(recNo);
    return r4success;
}

long d4recCount(DATA4* d) { return d && d->h ? DBFGetRecordCount(d->h) : 0; }

long d4recNo(DATA4* d)
{
    if (!d || d4recCount(d) == 0)
        return 0;
    return d->recNo;
}

int d4eof(DATA4* d) { return d && d->eof ? 1 : 0; }
int d4bof(DATA4* d) { return d && d->bof ? 1 : 0; }

int d4top(DATA4* d)
{
    if (!d)
        return e4parm;
    const int rc = BeforeMove(d);
    if (rc < 0)
        return rc;
    if (d4recCount(d) == 0) {
        d->bof = true;
        return AtEof(d);
    }
    return Load(d, 1);
}

int d4bottom(DATA4* d)
{
    if (!d)
        return e4parm;
    const int rc = BeforeMove(d);
    if (rc < 0)
        return rc;
    const long n = d4recCount(d);
    if (n == 0) {
        d->bof = true;
        return AtEof(d);
    }
    return Load(d, n);
}

int d4skip(DATA4* d, long count)
{
    if (!d)
        return e4parm;
    const int rc = BeforeMove(d);
    if (rc < 0)
        return rc;
    const long n = d4recCount(d);
    if (n == 0) {
        d->bof = true;
        return AtEof(d);
    }
    const long from = d->eof ? n + 1 : d->recNo;
    const long to = from + count;
    if (to > n)
        return AtEof(d);
    if (to < 1) {
        const int lrc = Load(d, 1);
        if (lrc < 0)
            return lrc;
        d->bof = true;
        return r4bof;
    }
    return Load(d, to);
}

int d4go(DATA4* d, long recNo)
{
    if (!d)
        return e4parm;
    const int rc = BeforeMove(d);
    if (rc < 0)
        return rc;
    if (recNo < 1 || recNo > d4recCount(d))
        return r4entry;
    return Load(d, recNo);
}

int d4goLow(DATA4* d, long recNo, int /*goForWrite*/) { return d4go(d, recNo); }

int d4appendStart(DATA4* d, int /*useMemoEntries*/)
{
    if (!d)
        return e4parm;
    const int rc = WriteCurrent(d);
    if (rc < 0)
        return rc;
    d->appending = true;
    d->changed = false;
    BlankRecord(d);
    return r4success;
}

void d4blank(DATA4* d)
{
    if (!d)
        return;
    const char flag = d->rec.empty() ? ' ' : d->rec[0];
    BlankRecord(d);
    if (!d->rec.empty())
        d->rec[0] = flag;
    d->changed = true;
}

int d4append(DATA4* d)
{
    if (!d)
        return e4parm;
    if (d->readOnly || !d->h)
        return Fail(d->cb, e4write, d->fileName + ": the table is read-only");
    if (JoinSync(d) < 0)
        return e4write;
    if (!d->appending) {
        // Appending without d4appendStart copies the current buffer.
        const int rc = WriteCurrent(d);
        if (rc < 0)
            return rc;
    }
    const long n = d4recCount(d);
    // A record changed before is written first, on its own, so that a failed
    // append undoes the append only. In a batch (d4syncWrites 0) a changed
    // record is in the file already (WriteThrough), so nothing waits here.
    StartIo(d);
    if (d->syncWrites && d->h->bCurrentRecordModified) {
        DBFUpdateHeader(d->h);
        if (IoFailed(d))
            return Fail(d->cb, e4write, d->fileName + ": a record could not be written" + Reason(d));
    }
    // A batch's appends follow one another: what the next one changes is
    // known from this one, without reading the file.
    AppendUndo undo = !d->syncWrites && d->nextUndo.ok ? std::move(d->nextUndo) : KeepForAppend(d);
    d->nextUndo.ok = false;
    StartIo(d);
    bool written = DBFWriteTuple(d->h, static_cast<int>(n), d->rec.data()) != 0 && !IoFailed(d);
    if (written) {
        // The record, then the header that counts it; then the sync, or in
        // a batch none.
        if (d->syncWrites)
            DBFUpdateHeader(d->h);
        else
            WriteThrough(d);
        written = !IoFailed(d);
    }
    d->appending = false;
    d->changed = false;
    if (!written) {
        const std::string why = Reason(d);
        UndoAppend(d, undo, n);
        return Fail(d->cb, e4write, d->fileName + ": the new record could not be written" + why);
    }
    if (!d->syncWrites && undo.ok && undo.header.size() == 32) {
        // The file ended at the end-of-file mark (or right after the last
        // record) and now ends at the new one.
        const off_t mark = d->h->bWriteEndOfFileChar ? 1 : 0;
        if (undo.size - undo.tailAt <= mark) {
            AppendUndo next;
            next.ok = true;
            next.tailAt = undo.tailAt + static_cast<off_t>(d->h->nRecordLength);
            next.size = next.tailAt + mark;
            next.header = std::move(undo.header);
            const auto count = static_cast<std::uint32_t>(n + 1);
            for (int i = 0; i < 4; ++i)
                next.header[static_cast<std::size_t>(4 + i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
            next.tail.assign(static_cast<std::size_t>(mark), '\x1A');
            d->nextUndo = std::move(next);
        }
    }
    d->dirty = !d->syncWrites;
    d->recNo = n + 1;
    d->eof = d->bof = false;
    return r4success;
}

int d4appendBlank(DATA4* d)
{
    const int rc = d4appendStart(d, 0);
    return rc < 0 ? rc : d4append(d);
}

void d4delete(DATA4* d)
{
    if (!d || d->rec.empty() || (d->eof && !d->appending))
        return;
    d->rec[0] = '*';
    d->changed = true;
}

void d4recall(DATA4* d)
{
    if (!d || d->rec.empty() || (d->eof && !d->appending))
        return;
    d->rec[0] = ' ';
    d->changed = true;
}

int d4deleted(DATA4* d) { return d && !d->rec.empty() && d->rec[0] == '*' ? 1 : 0; }

int d4pack(DATA4* d)
{
    if (!d)
        return e4parm;
    if (d->readOnly || !d->h)
        return Fail(d->cb, e4write, d->fileName + ": the table is read-only");
    int rc = d4flush(d);
    if (rc < 0)
        return rc;
    const long n = d4recCount(d);
    bool anyDeleted = false;
    for (long i = 0; i < n && !anyDeleted; ++i)
        anyDeleted = DBFIsRecordDeleted(d->h, static_cast<int>(i)) != 0;
    if (!anyDeleted)
        return d4top(d) < 0 ? d->cb->errorCode : r4success;

    // Copy the kept records into a new file beside the table, then put it in
    // the table's place by renaming; the old table stays whole until then.
    const std::string tmp = WithExtension(d->hostPath, ".~pk.dbf");
    const std::string tmpCpg = WithExtension(tmp, ".cpg");
    t_ioFailed = false;
    // An empty copy of the table's layout, through our file hooks (shapelib's
    // own DBFCloneEmpty would reopen it with plain stdio).
    const char* codePage = DBFGetCodePage(d->h);
    DBFHandle out = DBFCreateLL(tmp.c_str(), codePage ? codePage : "LDID/87", Hooks());
    bool ok = out != nullptr;
    for (int i = 0; ok && i < DBFGetFieldCount(d->h); ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(d->h, i, name, &width, &decimals);
        ok = DBFAddNativeFieldType(out, name, DBFGetNativeFieldType(d->h, i), width, decimals) >= 0;
    }
    int written = 0;
    for (long i = 0; ok && i < n; ++i) {
        if (DBFIsRecordDeleted(d->h, static_cast<int>(i)))
            continue;
        const char* tuple = DBFReadTuple(d->h, static_cast<int>(i));
        ok = tuple && DBFWriteTuple(out, written, const_cast<char*>(tuple));
        ++written;
    }
    if (out) {
        DBFUpdateHeader(out);
        ok = ok && !HandleFailed(out);
        DBFClose(out);   // writes the header and syncs
    }
    ok = ok && !t_ioFailed;
    if (!ok) {
        std::remove(tmp.c_str());
        std::remove(tmpCpg.c_str());
        return Fail(d->cb, e4write, d->fileName + ": the table could not be packed" + Reason());
    }
    UnmapHeader(d);
    DBFClose(d->h);
    d->h = nullptr;
    bool renamed = std::rename(tmp.c_str(), d->hostPath.c_str()) == 0;
    if (renamed && FileExists(tmpCpg))
        std::rename(tmpCpg.c_str(), WithExtension(d->hostPath, ".cpg").c_str());
    SyncFolderOf(d->hostPath);
    if (!renamed) {
        std::remove(tmp.c_str());
        std::remove(tmpCpg.c_str());
    }
    d->h = DBFOpenLL(d->hostPath.c_str(), "rb+", Hooks());
    if (!d->h) {
        // The file vanished under us: keep the handle usable as an empty view.
        // The file vanished under us: the table stays open but empty.
        d->eof = d->bof = true;
        d->recNo = 0;
        return Fail(d->cb, e4open, d->fileName + ": the packed table cannot be reopened");
    }
    d->changed = d->appending = d->dirty = false;
    d->countInFile = -1;
    d->nextUndo.ok = false;
    if (!renamed)
        return Fail(d->cb, e4write, d->fileName + ": the packed table could not replace the old one");
    rc = d4top(d);
    return rc < 0 ? rc : r4success;
}

int d4numFields(DATA4* d) { return d ? static_cast<int>(d->fields.size()) : 0; }

FIELD4* d4field(DATA4* d, const char* name)
{
    if (!d || !name)
        return nullptr;
    for (auto& f : d->fields) {
        if (EqualNoCaseAscii(f->name, name))
            return f.get();
    }
    return nullptr;
}

FIELD4* d4fieldJ(DATA4* d, int number)
{
    if (!d || number < 1 || number > static_cast<int>(d->fields.size()))
        return nullptr;
    return d->fields[static_cast<std::size_t>(number - 1)].get();
}

int d4fieldNumber(DATA4* d, const char* name)
{
    if (!d || !name)
        return e4parm;
    for (std::size_t i = 0; i < d->fields.size(); ++i) {
        if (EqualNoCaseAscii(d->fields[i]->name, name))
            return static_cast<int>(i + 1);
    }
    return e4fieldName;
}

const char* d4alias(DATA4* d) { return d ? d->alias.c_str() : ""; }
void d4aliasSet(DATA4* d, const char* alias)
{
    if (d && alias)
        d->alias = alias;
}
const char* d4fileName(DATA4* d) { return d ? d->fileName.c_str() : ""; }
Code4* d4codeBase(DATA4* d) { return d ? d->cb : nullptr; }

// ---- Fields ----

const char* f4name(FIELD4* f) { return f ? f->name.c_str() : ""; }
int f4type(FIELD4* f) { return f ? f->type : 0; }
unsigned f4len(FIELD4* f) { return f ? static_cast<unsigned>(f->width) : 0; }
int f4decimals(FIELD4* f) { return f ? f->decimals : 0; }

const char* f4str(FIELD4* f)
{
    if (!f)
        return "";
    f->text.assign(Bytes(f));
    return f->text.c_str();
}

std::string_view f4view(FIELD4* f) { return f ? Bytes(f) : std::string_view(); }

std::string f4trimmed(FIELD4* f)
{
    if (!f)
        return {};
    std::string_view s = Bytes(f);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return std::string(s);
}

int f4isBlank(FIELD4* f) { return !f || Trim(Bytes(f)).empty() ? 1 : 0; }

double f4double(FIELD4* f)
{
    if (!f)
        return 0.0;
    if (f->type == 'L')
        return f4true(f);
    std::string_view s = Trim(Bytes(f));
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double value = 0.0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

long f4long(FIELD4* f)
{
    const double v = std::trunc(f4double(f));
    if (v >= 2147483647.0)
        return 2147483647L;
    if (v <= -2147483648.0)
        return -2147483647L - 1;
    return static_cast<long>(v);
}

int f4int(FIELD4* f) { return static_cast<int>(f4long(f)); }

int f4true(FIELD4* f)
{
    if (!f)
        return 0;
    const std::string_view s = Trim(Bytes(f));
    return !s.empty() && std::strchr("TtYy", s.front()) ? 1 : 0;
}

void f4assignN(FIELD4* f, const char* text, unsigned length)
{
    if (!f)
        return;
    const std::string_view s(text ? text : "", text ? length : 0);
    switch (f->type) {
    case 'N':
    case 'F': {
        const std::string_view t = Trim(s);
        if (t.size() > static_cast<std::size_t>(f->width)) {
            Put(f, "", false);
            Fail(f->data->cb, e4fieldLen, std::string("the number does not fit field ") + f->name);
        } else {
            Put(f, t, true);
        }
        break;
    }
    case 'L':
        Put(f, Trim(s).substr(0, 1), false);
        break;
    default:
        Put(f, s, false);
        break;
    }
}

void f4assign(FIELD4* f, const char* text)
{
    f4assignN(f, text, text ? static_cast<unsigned>(std::strlen(text)) : 0);
}

void f4assignDouble(FIELD4* f, double value)
{
    if (!f)
        return;
    if (!std::isfinite(value)) {
        Put(f, "", false);
        Fail(f->data->cb, e4fieldLen, std::string("no number to store in field ") + f->name);
        return;
    }
    char buf[400];
    const int decimals = (f->type == 'N' || f->type == 'F') ? f->decimals : 0;
    const char* end = vl::num::FormatFixed(buf, buf + sizeof buf, value, decimals);
    const std::size_t n = end ? static_cast<std::size_t>(end - buf) : sizeof buf + 1;
    if (n > static_cast<std::size_t>(f->width)) {
        // As xBase programs do: a value too wide shows as stars.
        Put(f, std::string(static_cast<std::size_t>(f->width), '*'), false);
        Fail(f->data->cb, e4fieldLen, std::string("the number does not fit field ") + f->name);
        return;
    }
    Put(f, std::string_view(buf, n), true);
}

void f4assignLong(FIELD4* f, long value)
{
    if (!f)
        return;
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const std::size_t n = static_cast<std::size_t>(res.ptr - buf);
    if (n > static_cast<std::size_t>(f->width)) {
        Put(f, std::string(static_cast<std::size_t>(f->width), '*'), false);
        Fail(f->data->cb, e4fieldLen, std::string("the number does not fit field ") + f->name);
        return;
    }
    Put(f, std::string_view(buf, n), f->type != 'C');
}

void f4assignInt(FIELD4* f, int value) { f4assignLong(f, value); }

void f4assignLogical(FIELD4* f, int value)
{
    if (f)
        Put(f, value ? "T" : "F", false);
}

void f4blank(FIELD4* f)
{
    if (f)
        Put(f, "", false);
}

// ---- Wrapper classes ----

int Field4info::add(const char* name, char type, int len, int dec)
{
    if (!name || std::strlen(name) > XBASE_FLDNAME_LEN_WRITE)
        return Fail(m_cb, e4fieldName, "field names have at most 10 characters");
    m_names.emplace_back(name);
    m_info.push_back(FIELD4INFO{nullptr, type, static_cast<unsigned short>(len < 0 ? 0 : len),
                                static_cast<unsigned short>(dec < 0 ? 0 : dec)});
    return r4success;
}

const FIELD4INFO* Field4info::fields()
{
    // Names point into m_names; the list ends with a null name.
    m_list = m_info;
    for (std::size_t i = 0; i < m_names.size(); ++i)
        m_list[i].name = m_names[i].c_str();
    m_list.push_back(FIELD4INFO{nullptr, 0, 0, 0});
    return m_list.data();
}

void Field4info::free()
{
    m_names.clear();
    m_info.clear();
    m_list.clear();
}

int Data4::open(Code4& cb, const char* name)
{
    m_data = d4open(&cb, name);
    return m_data ? r4success : cb.errorCode;
}

int Data4::create(Code4& cb, const char* name, const FIELD4INFO* fields)
{
    m_data = d4create(&cb, name, fields);
    return m_data ? r4success : cb.errorCode;
}

int Data4::close()
{
    if (!m_data)
        return r4success;
    const int rc = d4close(m_data);
    m_data = nullptr;
    return rc;
}

void vl::vaultrec::SetWriteSpaceForTests(long long bytes) { g_writeSpace.store(bytes < 0 ? -1 : bytes); }
void vl::vaultrec::FailNextSyncForTests(int error) { g_failNextSync.store(error); }
