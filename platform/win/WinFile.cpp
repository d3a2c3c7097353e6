// C-runtime-style file streams on device paths. See WinFile.h for the rules.
//
// A stream is a glibc FILE made with fopencookie, so that every narrow stdio
// function works on it; the cookie (Stream) does the translation between the
// bytes the program sees ("logical" bytes) and the bytes in the file
// ("physical" bytes):
//   binary            logical = physical
//   text, 8-bit       "\n" <-> CR LF                       (no ccs, UTF-8 files,
//                                                           ccs=UNICODE without mark)
//   text, UTF-16LE    UTF-8 "\n" <-> UTF-16LE CR LF
// The wide functions encode on top of the logical bytes (UTF-8 for Unicode
// text, Windows-1252 for 8-bit text, the ccs encoding for binary streams); a
// map from FILE* to its Stream, under a mutex, tells them which.
//
// Positions: glibc keeps its own buffer and expects the cookie's seek to talk
// about logical offsets (it adds and subtracts buffered byte counts). For text
// streams the cookie therefore tracks the logical offset (lpos) beside the
// physical one (ppos), remembers (lpos, ppos) pairs at character boundaries
// every 64 KiB while reading, and seeks by re-reading from the nearest pair.

#include "WinFile.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "WinTime.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <memory>
#include <limits>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::file {
namespace {

enum class WideCodec { Cp1252, Utf8, Utf16LE };
enum class Ccs { None, Utf8, Utf16LE, Unicode };

struct Mode {
    char kind = 0;          // 'r', 'w' or 'a'
    bool plus = false;
    bool binary = false;
    bool commit = false;
    bool exclusive = false;
    Ccs ccs = Ccs::None;
};

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

bool StartsWithNoCase(const wchar_t*& p, const wchar_t* word)
{
    const wchar_t* q = p;
    for (; *word; ++word, ++q) {
        if (vl::path::FoldCase(*q) != vl::path::FoldCase(*word))
            return false;
    }
    p = q;
    return true;
}

bool ParseMode(const wchar_t* m, Mode& out)
{
    if (!m)
        return false;
    while (IsSpace(*m))
        ++m;
    if (*m != L'r' && *m != L'w' && *m != L'a')
        return false;
    out.kind = static_cast<char>(*m++);
    bool textOrBinary = false, commitSet = false;
    for (; *m && *m != L','; ++m) {
        switch (*m) {
        case L'+':
            if (out.plus) return false;
            out.plus = true;
            break;
        case L'b':
        case L't':
            if (textOrBinary) return false;
            textOrBinary = true;
            out.binary = *m == L'b';
            break;
        case L'c':
        case L'n':
            if (commitSet) return false;
            commitSet = true;
            out.commit = *m == L'c';
            break;
        case L'x':
            if (out.kind != 'w' || out.exclusive) return false;
            out.exclusive = true;
            break;
        case L'N': case L'S': case L'R': case L'T': case L' ':
            break;
        default:
            return false;
        }
    }
    if (*m == L',') {
        ++m;
        while (IsSpace(*m)) ++m;
        if (!StartsWithNoCase(m, L"ccs"))
            return false;
        while (IsSpace(*m)) ++m;
        if (*m++ != L'=')
            return false;
        while (IsSpace(*m)) ++m;
        if (StartsWithNoCase(m, L"UTF-16LE"))
            out.ccs = Ccs::Utf16LE;
        else if (StartsWithNoCase(m, L"UTF-8"))
            out.ccs = Ccs::Utf8;
        else if (StartsWithNoCase(m, L"UNICODE"))
            out.ccs = Ccs::Unicode;
        else
            return false;
        while (IsSpace(*m)) ++m;
    }
    return *m == 0;
}

constexpr size_t kReadChunk = 64 * 1024;
constexpr long long kMarkStep = 64 * 1024;
constexpr long long kToEnd = LLONG_MAX;

struct Stream {
    FILE* file = nullptr;
    int fd = -1;
    bool append = false;
    bool commit = false;
    bool unsynced = false;   // bytes written (or the file made) since the last fsync
    bool text = false;       // CR LF <-> "\n"
    bool utf16 = false;      // text stored as UTF-16LE, seen as UTF-8
    WideCodec wide = WideCodec::Cp1252;
    off_t dataStart = 0;     // after the byte-order mark

    off_t ppos = 0;          // file offset of the next byte to read or write
    long long lpos = 0;      // stream offset the program sees
    bool lposKnown = true;   // false after appending to a text stream until asked

    // Logical bytes of the last character read that the caller has not taken
    // yet (its buffer ended inside the character).
    std::array<char, 8> pend{};
    unsigned pendLen = 0;
    unsigned pendOff = 0;

    std::vector<char> cache;  // file bytes read ahead, from cacheAt
    off_t cacheAt = 0;
    size_t cacheLen = 0;

    std::string wpartial;     // an unfinished UTF-8 sequence written (utf16 only)

    std::vector<std::pair<long long, off_t>> marks;   // (lpos, ppos), ascending
};

std::mutex g_streamsMutex;

// Syncs of streams (their commits and Sync), counted for the tests.
std::atomic<unsigned long> g_streamSyncs{0};

int SyncStream(int fd)
{
    g_streamSyncs.fetch_add(1, std::memory_order_relaxed);
    return fsync(fd);
}
std::unordered_map<FILE*, Stream*> g_streams;

ssize_t PreadAll(int fd, char* buf, size_t n, off_t at)
{
    size_t done = 0;
    while (done < n) {
        ssize_t r = pread(fd, buf + done, n - done, at + static_cast<off_t>(done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return done ? static_cast<ssize_t>(done) : -1;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

bool PwriteAll(int fd, const char* p, size_t n, off_t at)
{
    while (n > 0) {
        ssize_t w = pwrite(fd, p, n, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        at += w;
    }
    return true;
}

// File byte at offset `at`: 0..255, -1 at end of file, -2 on error.
int PhysByte(Stream& s, off_t at)
{
    if (at >= s.cacheAt && at < s.cacheAt + static_cast<off_t>(s.cacheLen))
        return static_cast<unsigned char>(s.cache[static_cast<size_t>(at - s.cacheAt)]);
    s.cache.resize(kReadChunk);
    ssize_t n = PreadAll(s.fd, s.cache.data(), s.cache.size(), at);
    if (n < 0) {
        s.cacheLen = 0;
        return -2;
    }
    s.cacheAt = at;
    s.cacheLen = static_cast<size_t>(n);
    return n == 0 ? -1 : static_cast<unsigned char>(s.cache[0]);
}

// Code unit at `at` of a text stream: its value and size in bytes.
// 1 read, 0 end of file (an odd last byte of UTF-16LE is dropped), -1 error.
int UnitAt(Stream& s, off_t at, char32_t& value, int& size)
{
    if (!s.utf16) {
        int b = PhysByte(s, at);
        if (b < 0) return b == -1 ? 0 : -1;
        value = static_cast<char32_t>(b);
        size = 1;
        return 1;
    }
    int b0 = PhysByte(s, at);
    int b1 = b0 >= 0 ? PhysByte(s, at + 1) : b0;
    if (b0 == -2 || b1 == -2) return -1;
    if (b0 < 0 || b1 < 0) return 0;
    char32_t u = static_cast<char32_t>(b0 | (b1 << 8));
    size = 2;
    if (u >= 0xD800 && u <= 0xDBFF) {
        int b2 = PhysByte(s, at + 2);
        int b3 = b2 >= 0 ? PhysByte(s, at + 3) : b2;
        if (b2 == -2 || b3 == -2) return -1;
        if (b2 >= 0 && b3 >= 0) {
            char32_t lo = static_cast<char32_t>(b2 | (b3 << 8));
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                value = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                size = 4;
                return 1;
            }
        }
    }
    value = (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u;
    return 1;
}

unsigned EncodeUtf8(char32_t cp, char* out)
{
    if (cp < 0x80) { out[0] = static_cast<char>(cp); return 1; }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Decodes the next character of a text stream into `pend`, advancing ppos.
// 1 done, 0 end of file, -1 error.
int NextChar(Stream& s)
{
    char32_t v;
    int size;
    int r = UnitAt(s, s.ppos, v, size);
    if (r <= 0) return r;
    off_t next = s.ppos + size;
    if (v == U'\r') {
        char32_t v2;
        int size2;
        int r2 = UnitAt(s, next, v2, size2);
        if (r2 < 0) return -1;
        if (r2 == 1 && v2 == U'\n') {
            v = U'\n';
            next += size2;
        }
    }
    s.ppos = next;
    s.pendOff = 0;
    if (s.utf16) {
        s.pendLen = EncodeUtf8(v, s.pend.data());
    } else {
        s.pend[0] = static_cast<char>(v);
        s.pendLen = 1;
    }
    return 1;
}

void MaybeMark(Stream& s, long long at)
{
    if (!s.lposKnown || s.pendOff < s.pendLen)
        return;
    const long long last = s.marks.empty() ? 0 : s.marks.back().first;
    if (at >= last + kMarkStep)
        s.marks.emplace_back(at, s.ppos);
}

// Moves a text stream to logical offset L (kToEnd: the end of the file),
// re-reading from the nearest remembered point. False on a read error.
bool SkipTo(Stream& s, long long L)
{
    long long startL = 0;
    off_t startP = s.dataStart;
    auto it = std::upper_bound(s.marks.begin(), s.marks.end(), L,
                               [](long long v, const std::pair<long long, off_t>& m) { return v < m.first; });
    if (it != s.marks.begin()) {
        --it;
        startL = it->first;
        startP = it->second;
    }
    if (!(s.lposKnown && s.lpos <= L && s.lpos >= startL)) {
        s.lpos = startL;
        s.ppos = startP;
        s.pendLen = s.pendOff = 0;
        s.lposKnown = true;
    }
    while (s.lpos < L) {
        if (s.pendOff < s.pendLen) {
            long long k = std::min<long long>(L - s.lpos, s.pendLen - s.pendOff);
            s.pendOff += static_cast<unsigned>(k);
            s.lpos += k;
            continue;
        }
        MaybeMark(s, s.lpos);
        int r = NextChar(s);
        if (r < 0) return false;
        if (r == 0) break;
    }
    if (L != kToEnd && s.lpos < L) {
        // Beyond the end: a later write leaves a gap, as on a binary stream.
        s.ppos += static_cast<off_t>(L - s.lpos);
        s.lpos = L;
    }
    return true;
}

// Physical bytes for logical bytes written to a text stream.
std::string ToPhysical(Stream& s, const char* buf, size_t n, bool final)
{
    std::string out;
    if (!s.utf16) {
        out.reserve(n + n / 16);
        for (size_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') out += '\r';
            out += buf[i];
        }
        return out;
    }
    if (n > 0) s.wpartial.append(buf, n);
    std::string_view in(s.wpartial);
    size_t cut = in.size();
    if (!final) {
        // Keep back an unfinished sequence at the end for the next write.
        for (size_t back = 1; back <= 3 && back <= in.size(); ++back) {
            unsigned char b = static_cast<unsigned char>(in[in.size() - back]);
            if ((b & 0xC0) == 0x80) continue;
            size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (need > back) cut = in.size() - back;
            break;
        }
    }
    std::wstring text = vl::enc::FromUtf8(in.substr(0, cut));
    std::wstring crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (wchar_t c : text) {
        if (c == L'\n') crlf += L'\r';
        crlf += c;
    }
    out = vl::enc::ToUtf16LE(crlf);
    s.wpartial.erase(0, cut);
    return out;
}

// Writes physical bytes at `at` and keeps the read cache and the remembered
// points consistent with the new content.
bool WritePhysical(Stream& s, const char* p, size_t n, off_t at)
{
    if (n == 0) return true;
    if (at < s.cacheAt + static_cast<off_t>(s.cacheLen) && at + static_cast<off_t>(n) > s.cacheAt)
        s.cacheLen = 0;
    while (!s.marks.empty() && s.marks.back().second > at)
        s.marks.pop_back();
    if (!PwriteAll(s.fd, p, n, at)) return false;
    s.ppos = at + static_cast<off_t>(n);
    s.unsynced = true;
    return true;
}

// Writes what is left of an unfinished UTF-8 sequence (as U+FFFD).
bool FlushPartial(Stream& s)
{
    if (s.wpartial.empty()) return true;
    std::string phys = ToPhysical(s, nullptr, 0, true);
    return WritePhysical(s, phys.data(), phys.size(), s.ppos);
}

off_t FileEnd(const Stream& s)
{
    struct stat st;
    return fstat(s.fd, &st) == 0 ? st.st_size : -1;
}

ssize_t CookieRead(void* cookie, char* buf, size_t n)
{
    Stream& s = *static_cast<Stream*>(cookie);
    if (!s.text) {
        ssize_t r = PreadAll(s.fd, buf, n, s.ppos);
        if (r < 0) return -1;
        s.ppos += r;
        s.lpos = s.ppos;
        return r;
    }
    size_t out = 0;
    while (out < n) {
        if (s.pendOff < s.pendLen) {
            size_t k = std::min<size_t>(n - out, s.pendLen - s.pendOff);
            std::memcpy(buf + out, s.pend.data() + s.pendOff, k);
            s.pendOff += static_cast<unsigned>(k);
            out += k;
            continue;
        }
        if (!s.utf16 && s.ppos >= s.cacheAt && s.ppos < s.cacheAt + static_cast<off_t>(s.cacheLen)) {
            // 8-bit text in the read-ahead: each byte but a CR (which may
            // begin a CR LF) is its own character, taken as NextChar would.
            const char* from = s.cache.data() + (s.ppos - s.cacheAt);
            const size_t most = std::min<size_t>(n - out, static_cast<size_t>(s.cacheAt + static_cast<off_t>(s.cacheLen) - s.ppos));
            // The next remembered point falls due kMarkStep after the last.
            long long due = s.lposKnown ? (s.marks.empty() ? 0 : s.marks.back().first) + kMarkStep
                                        : std::numeric_limits<long long>::max();
            size_t k = 0;
            while (k < most && from[k] != '\r') {
                if (s.lpos + static_cast<long long>(out) >= due) {
                    MaybeMark(s, s.lpos + static_cast<long long>(out));
                    due = s.marks.back().first + kMarkStep;
                }
                buf[out++] = from[k++];
                ++s.ppos;
            }
            if (k > 0)
                continue;
        }
        MaybeMark(s, s.lpos + static_cast<long long>(out));
        int r = NextChar(s);
        if (r == 0) break;
        if (r < 0) {
            if (out == 0) return -1;
            break;
        }
    }
    if (s.lposKnown) s.lpos += static_cast<long long>(out);
    return static_cast<ssize_t>(out);
}

ssize_t CookieWrite(void* cookie, const char* buf, size_t n)
{
    Stream& s = *static_cast<Stream*>(cookie);
    off_t at = s.ppos;
    if (s.append) {
        at = FileEnd(s);
        if (at < 0) return -1;
        if (at != s.ppos && s.text) s.lposKnown = false;
    }
    s.pendLen = s.pendOff = 0;
    bool ok;
    if (s.text) {
        std::string phys = ToPhysical(s, buf, n, false);
        ok = WritePhysical(s, phys.data(), phys.size(), at);
        if (ok && s.lposKnown) s.lpos += static_cast<long long>(n);
    } else {
        ok = WritePhysical(s, buf, n, at);
        s.lpos = s.ppos;
    }
    if (ok && s.commit) {
        if (SyncStream(s.fd) != 0)
            ok = false;
        else
            s.unsynced = false;
    }
    return ok ? static_cast<ssize_t>(n) : -1;
}

int CookieSeek(void* cookie, off64_t* pos, int whence)
{
    Stream& s = *static_cast<Stream*>(cookie);
    if (!FlushPartial(s)) return -1;
    if (!s.text) {
        off_t base = 0;
        if (whence == SEEK_CUR) base = s.ppos;
        else if (whence == SEEK_END) base = FileEnd(s);
        else if (whence != SEEK_SET) base = -1;
        if (base < 0 || base + *pos < 0) {
            errno = EINVAL;
            return -1;
        }
        s.ppos = s.lpos = base + *pos;
        *pos = s.ppos;
        return 0;
    }
    long long base = 0;
    if (whence == SEEK_CUR || whence == SEEK_END) {
        if (whence == SEEK_END || !s.lposKnown) {
            if (!SkipTo(s, kToEnd)) return -1;
        }
        base = s.lpos;
    } else if (whence != SEEK_SET) {
        errno = EINVAL;
        return -1;
    }
    long long target = base + *pos;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    if (!SkipTo(s, target)) return -1;
    *pos = target;
    return 0;
}

int CookieClose(void* cookie)
{
    Stream* s = static_cast<Stream*>(cookie);
    {
        std::lock_guard<std::mutex> lock(g_streamsMutex);
        g_streams.erase(s->file);
    }
    bool ok = FlushPartial(*s);
    // A committed stream synced each write; only what came after the last
    // sync (or a file made or emptied by the open) needs one more.
    if (s->commit && s->unsynced && SyncStream(s->fd) != 0) ok = false;
    if (close(s->fd) != 0) ok = false;
    delete s;
    return ok ? 0 : -1;
}

void Fail(int err, const std::string& host = {})
{
    SetLastError(detail::ErrorFromErrno(err, host));
    errno = err;
}

FILE* OpenHost(const std::string& host, const Mode& m)
{
    int flags = O_CLOEXEC;
    if (m.kind == 'w') flags |= O_CREAT | O_TRUNC | (m.exclusive ? O_EXCL : 0);
    if (m.kind == 'a') flags |= O_CREAT;
    int fd;
    if (m.kind == 'r' && !m.plus) {
        fd = open(host.c_str(), flags | O_RDONLY);
    } else {
        // Read access as well where allowed: appending needs the byte-order
        // mark, and positions on text streams need to re-read the file.
        fd = open(host.c_str(), flags | O_RDWR, 0666);
        if (fd < 0 && errno == EACCES && !m.plus)
            fd = open(host.c_str(), flags | O_WRONLY, 0666);
    }
    if (fd < 0) {
        Fail(errno, host);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        Fail(EACCES);
        return nullptr;
    }

    auto s = std::make_unique<Stream>();
    s->fd = fd;
    s->append = m.kind == 'a';
    s->commit = m.commit;
    s->unsynced = m.kind == 'w' || st.st_size == 0;
    s->text = !m.binary;
    const bool canWrite = m.kind != 'r' || m.plus;
    if (m.binary) {
        s->wide = m.ccs == Ccs::None ? WideCodec::Cp1252 : m.ccs == Ccs::Utf8 ? WideCodec::Utf8 : WideCodec::Utf16LE;
    } else if (m.ccs == Ccs::None) {
        s->wide = WideCodec::Cp1252;
    } else {
        enum class Enc { Ansi, Utf8, Utf16 } enc;
        if (st.st_size == 0 && canWrite) {
            enc = m.ccs == Ccs::Utf8 ? Enc::Utf8 : Enc::Utf16;
            std::string_view bom = enc == Enc::Utf8 ? vl::enc::kBomUtf8 : vl::enc::kBomUtf16LE;
            if (!PwriteAll(fd, bom.data(), bom.size(), 0)) {
                int e = errno;
                close(fd);
                Fail(e, host);
                return nullptr;
            }
            s->dataStart = static_cast<off_t>(bom.size());
        } else {
            char head[3];
            ssize_t n = st.st_size > 0 ? PreadAll(fd, head, sizeof head, 0) : 0;
            switch (vl::enc::DetectBom(std::string_view(head, n > 0 ? static_cast<size_t>(n) : 0))) {
            case vl::enc::Bom::Utf8:
                enc = Enc::Utf8;
                s->dataStart = 3;
                break;
            case vl::enc::Bom::Utf16LE:
                enc = Enc::Utf16;
                s->dataStart = 2;
                break;
            default:
                enc = m.ccs == Ccs::Utf8 ? Enc::Utf8 : m.ccs == Ccs::Utf16LE ? Enc::Utf16 : Enc::Ansi;
                break;
            }
        }
        s->utf16 = enc == Enc::Utf16;
        s->wide = enc == Enc::Ansi ? WideCodec::Cp1252 : WideCodec::Utf8;
    }
    s->ppos = s->dataStart;

    cookie_io_functions_t io{CookieRead, CookieWrite, CookieSeek, CookieClose};
    const char gmode[3] = {m.kind, m.plus ? '+' : '\0', '\0'};
    FILE* f = fopencookie(s.get(), gmode, io);
    if (!f) {
        int e = errno;
        close(fd);
        Fail(e);
        return nullptr;
    }
    if (m.commit)
        setvbuf(f, nullptr, _IOFBF, 64 * 1024);   // fewer syncs
    s->file = f;
    {
        std::lock_guard<std::mutex> lock(g_streamsMutex);
        g_streams[f] = s.release();
    }
    return f;
}

WideCodec CodecOf(FILE* f)
{
    std::lock_guard<std::mutex> lock(g_streamsMutex);
    auto it = g_streams.find(f);
    return it == g_streams.end() ? WideCodec::Utf8 : it->second->wide;
}

std::string EncodeWide(std::wstring_view text, WideCodec c)
{
    switch (c) {
    case WideCodec::Cp1252: return vl::enc::ToCp1252(text);
    case WideCodec::Utf16LE: return vl::enc::ToUtf16LE(text);
    case WideCodec::Utf8: break;
    }
    return vl::enc::ToUtf8(text);
}

const std::array<wchar_t, 256>& Cp1252Table()
{
    static const std::array<wchar_t, 256> table = [] {
        std::array<wchar_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<size_t>(b)] = vl::enc::FromCp1252(std::string(1, static_cast<char>(b)))[0];
        return t;
    }();
    return table;
}

// One character from a stream the caller has locked. WEOF at end or error.
wint_t GetWideLocked(FILE* f, WideCodec codec)
{
    constexpr wint_t kBad = 0xFFFD;
    int b = getc_unlocked(f);
    if (b == EOF) return WEOF;
    switch (codec) {
    case WideCodec::Cp1252:
        return static_cast<wint_t>(Cp1252Table()[static_cast<size_t>(b)]);
    case WideCodec::Utf16LE: {
        int b1 = getc_unlocked(f);
        if (b1 == EOF) return WEOF;   // an odd last byte is dropped
        wint_t u = static_cast<wint_t>(b | (b1 << 8));
        if (u >= 0xDC00 && u <= 0xDFFF) return kBad;
        if (u < 0xD800 || u > 0xDBFF) return u;
        int c0 = getc_unlocked(f);
        if (c0 == EOF) return kBad;
        int c1 = getc_unlocked(f);
        if (c1 == EOF) {
            ungetc(c0, f);
            return kBad;
        }
        wint_t lo = static_cast<wint_t>(c0 | (c1 << 8));
        if (lo < 0xDC00 || lo > 0xDFFF) {
            ungetc(c1, f);
            ungetc(c0, f);
            return kBad;
        }
        return 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
    }
    case WideCodec::Utf8:
        break;
    }
    if (b < 0x80) return static_cast<wint_t>(b);
    int extra;
    wint_t cp, min;
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = static_cast<wint_t>(b & 0x1F); min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = static_cast<wint_t>(b & 0x0F); min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = static_cast<wint_t>(b & 0x07); min = 0x10000; }
    else return kBad;
    for (int k = 0; k < extra; ++k) {
        int c = getc_unlocked(f);
        if (c == EOF) return kBad;
        if ((c & 0xC0) != 0x80) {
            ungetc(c, f);
            return kBad;
        }
        cp = (cp << 6) | static_cast<wint_t>(c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
    return cp;
}

// Resolves a device path and opens it for reading bytes; -1 on failure.
int OpenForReading(const wchar_t* path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    vl::path::Resolved r = vl::path::Resolve(path);
    if (!r.ok) return -1;
    int fd = open(r.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(errno, r.hostPath);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        Fail(EACCES);
        return -1;
    }
    return fd;
}

} // namespace

std::string detail::UniqueSuffix()
{
    static std::mutex mutex;
    static std::mt19937_64 rng{std::random_device{}() ^ static_cast<std::uint64_t>(getpid())};
    std::lock_guard<std::mutex> lock(mutex);
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
    return buf;
}

bool detail::PutWide(FILE* f, std::wstring_view text)
{
    if (!f) return false;
    const std::string bytes = EncodeWide(text, CodecOf(f));
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

unsigned long detail::StreamSyncCount()
{
    return g_streamSyncs.load(std::memory_order_relaxed);
}

int detail::DescriptorOf(FILE* f)
{
    std::lock_guard<std::mutex> lock(g_streamsMutex);
    auto it = g_streams.find(f);
    return it == g_streams.end() ? -1 : it->second->fd;
}

bool ReadLine(FILE* f, std::wstring& line, std::size_t maxChars, bool& tooLong)
{
    line.clear();
    tooLong = false;
    if (!f) return false;
    const WideCodec codec = CodecOf(f);
    bool any = false, error = false;
    flockfile(f);
    if (codec == WideCodec::Cp1252) {
        // A byte a character, as GetWideLocked decodes it, without its call.
        const std::array<wchar_t, 256>& table = Cp1252Table();
        for (;;) {
            const int b = getc_unlocked(f);
            if (b == EOF) {
                error = ferror_unlocked(f) != 0;
                break;
            }
            any = true;
            const wchar_t c = table[static_cast<size_t>(b)];
            if (c == L'\n') break;
            if (line.size() == maxChars) {
                tooLong = true;
                break;
            }
            line.push_back(c);
        }
        funlockfile(f);
        return any && !error && !tooLong;
    }
    for (;;) {
        wint_t c = GetWideLocked(f, codec);
        if (c == WEOF) {
            error = ferror_unlocked(f) != 0;
            break;
        }
        any = true;
        if (c == L'\n') break;
        if (line.size() == maxChars) {
            tooLong = true;
            break;
        }
        line.push_back(static_cast<wchar_t>(c));
    }
    funlockfile(f);
    return any && !error && !tooLong;
}

bool ReadLine(FILE* f, std::wstring& line)
{
    bool tooLong = false;
    return ReadLine(f, line, std::wstring().max_size(), tooLong);
}

bool Sync(FILE* f)
{
    if (!f || std::fflush(f) != 0) return false;
    int fd = detail::DescriptorOf(f);
    if (fd < 0) fd = fileno(f);
    return fd < 0 || SyncStream(fd) == 0;
}

int CheckBOM(const wchar_t* path)
{
    int fd = OpenForReading(path);
    if (fd < 0) return 1;
    char head[3];
    ssize_t n = PreadAll(fd, head, sizeof head, 0);
    close(fd);
    if (n <= 0) return 1;
    return static_cast<int>(vl::enc::DetectBom(std::string_view(head, static_cast<size_t>(n))));
}

bool ReadAllBytes(const wchar_t* path, std::string& out)
{
    out.clear();
    int fd = OpenForReading(path);
    if (fd < 0) return false;
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(errno);
            close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool ReadAllText(const wchar_t* path, std::wstring& out)
{
    out.clear();
    std::string bytes;
    if (!ReadAllBytes(path, bytes)) return false;
    std::wstring text;
    switch (vl::enc::DetectBom(bytes)) {
    case vl::enc::Bom::Utf8:
        text = vl::enc::FromUtf8(std::string_view(bytes).substr(3));
        break;
    case vl::enc::Bom::Utf16LE:
        text = vl::enc::FromUtf16LE(std::string_view(bytes).substr(2));
        break;
    case vl::enc::Bom::None:
        text = vl::enc::FromNarrow(bytes);
        break;
    }
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        out.push_back(text[i]);
    }
    return true;
}

bool TruncateFile(const wchar_t* path, std::uint64_t size)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const vl::path::Resolved r = vl::path::Resolve(path);
    if (!r.ok)
        return false;
    const int fd = open(r.hostPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(errno, r.hostPath);
        return false;
    }
    struct stat st;
    int e = fstat(fd, &st) != 0 ? errno : 0;
    if (!e && static_cast<std::uint64_t>(st.st_size) < size)
        e = EINVAL;
    if (!e && ftruncate(fd, static_cast<off_t>(size)) != 0)
        e = errno;
    if (!e && fsync(fd) != 0)
        e = errno;
    close(fd);
    if (e) {
        Fail(e, r.hostPath);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// AtomicFile

namespace {

// The name of the file whose temporary file `entry` is, by AtomicFile's
// pattern "." + name + "." + 16 hex digits + ".tmp"; empty when it is none.
std::string TargetOfTemporary(const std::string& entry)
{
    constexpr std::size_t kTail = 1 + 16 + 4;
    if (entry.size() < 1 + 1 + kTail || entry[0] != '.' || entry.compare(entry.size() - 4, 4, ".tmp") != 0 ||
        entry[entry.size() - kTail] != '.')
        return {};
    for (std::size_t i = entry.size() - kTail + 1; i < entry.size() - 4; ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    }
    return entry.substr(1, entry.size() - 1 - kTail);
}

bool IsTemporaryOf(const std::string& entry, const std::string& name)
{
    return !name.empty() && TargetOfTemporary(entry) == name;
}

// Temporaries of saves under way in this process (host paths): a sweep
// leaves them, so that loading a file while another thread saves it cannot
// take the save's temporary from under it.
std::mutex g_liveLock;
std::vector<std::string> g_live;

void MarkLive(const std::string& temp)
{
    std::lock_guard<std::mutex> guard(g_liveLock);
    g_live.push_back(temp);
}

void UnmarkLive(const std::string& temp)
{
    std::lock_guard<std::mutex> guard(g_liveLock);
    const auto at = std::find(g_live.begin(), g_live.end(), temp);
    if (at != g_live.end())
        g_live.erase(at);
}

bool IsLive(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_liveLock);
    return std::find(g_live.begin(), g_live.end(), path) != g_live.end();
}

bool IsHexDigits(const std::string& text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return false;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// A set's marker: "." + first member's name + "." + 16 hex digits + ".set";
// the hex digits (the random part all the set's temporaries share) are put
// in *suffix. False for any other name.
bool IsSetMarker(const std::string& entry, std::string* suffix)
{
    constexpr std::size_t kTail = 1 + 16 + 4;
    if (entry.size() < 1 + 1 + kTail || entry[0] != '.' || entry.compare(entry.size() - 4, 4, ".set") != 0 ||
        entry[entry.size() - kTail] != '.' || !IsHexDigits(entry, entry.size() - kTail + 1, 16))
        return false;
    if (suffix)
        *suffix = entry.substr(entry.size() - kTail + 1, 16);
    return true;
}

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\n') == std::string::npos && name.find('\0') == std::string::npos;
}

void SyncFolder(const std::string& folder)
{
    const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
}

// The member names a set's marker lists, one a line, the last line "." once
// the marker was written whole; false for a marker cut short or unreadable.
bool ReadSetMarker(const std::string& path, std::vector<std::string>& names)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || text.size() > 65536)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    names.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false;
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line == ".")
            return at == text.size() && !names.empty();
        if (!IsPlainName(line))
            return false;
        names.push_back(std::move(line));
    }
    return false;
}

// Finishes the set replacements of the folder that a kill or a failure
// stopped after their marker was written: every member temporary still
// there is renamed over its target, then the marker goes. A marker that was
// not written whole goes alone: no member was renamed before it was, so the
// old set is whole and its temporaries are left to the sweep. Running this
// again after a kill in its middle finishes the same work.
void FinishSets(const std::string& folder, const std::vector<std::string>& entries)
{
    std::string suffix;
    for (const std::string& entry : entries) {
        if (!IsSetMarker(entry, &suffix))
            continue;
        const std::string marker = folder + "/" + entry;
        if (IsLive(marker))
            continue;
        std::vector<std::string> names;
        bool done = true;
        if (ReadSetMarker(marker, names)) {
            for (const std::string& name : names) {
                const std::string temp = folder + "/." + name + "." + suffix + ".tmp";
                struct stat st;
                if (lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    rename(temp.c_str(), (folder + "/" + name).c_str()) != 0)
                    done = false;
            }
            SyncFolder(folder);
        }
        if (done) {
            unlink(marker.c_str());
            SyncFolder(folder);
        }
    }
}

// Removes the regular files of the folder whose names the test accepts,
// after finishing the folder's interrupted set replacements (whose
// temporaries must reach their targets, not be swept).
// The names in the folder; empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> entries;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir))
            entries.emplace_back(e->d_name);
        closedir(dir);
    }
    return entries;
}

template <class Test>
int RemoveEntries(const std::string& folder, Test test)
{
    const std::vector<std::string> entries = FolderEntries(folder);
    FinishSets(folder, entries);
    int removed = 0;
    for (const std::string& entry : entries) {
        if (!test(entry))
            continue;
        const std::string path = folder + "/" + entry;
        struct stat st;
        if (!IsLive(path) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

int RemoveStaleTemporariesOfHost(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return 0;
    const std::string name = target.substr(slash + 1);
    return RemoveEntries(target.substr(0, slash), [&](const std::string& entry) { return IsTemporaryOf(entry, name); });
}

} // namespace

int RemoveStaleTemporaries(const wchar_t* devicePath)
{
    if (!devicePath)
        return 0;
    const vl::path::Resolved r = vl::path::Resolve(devicePath);
    return r.ok ? RemoveStaleTemporariesOfHost(r.hostPath) : 0;
}

int RemoveStaleTemporariesOfType(const wchar_t* folder, const wchar_t* ending)
{
    if (!folder || !ending || !*ending)
        return 0;
    const vl::path::Resolved r = vl::path::Resolve(folder);
    if (!r.ok)
        return 0;
    const std::wstring_view end(ending);
    return RemoveEntries(r.hostPath, [&](const std::string& entry) {
        const std::wstring target = vl::enc::FromUtf8(TargetOfTemporary(entry));
        return target.size() > end.size() &&
               vl::path::EqualNoCase(std::wstring_view(target).substr(target.size() - end.size()), end);
    });
}

std::wstring KeepDamagedCopy(const wchar_t* devicePath, std::wstring* error)
{
    const auto failed = [&](int e) {
        if (error)
            *error = vl::enc::FromUtf8(std::strerror(e));
        return std::wstring();
    };
    if (!devicePath)
        return failed(EINVAL);
    const vl::path::Resolved r = vl::path::Resolve(devicePath);
    if (!r.ok)
        return failed(ENOENT);
    const int in = open(r.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(errno);
    std::string bytes;
    char buf[16384];
    for (;;) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            close(in);
            return failed(e);
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    close(in);

    const std::wstring device(devicePath);
    const std::size_t slash = device.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : device.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? device : device.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    const std::wstring stem = dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
    const std::wstring ext = dot == std::wstring::npos || dot == 0 ? std::wstring() : name.substr(dot);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L"%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    const std::string hostFolder = r.hostPath.substr(0, r.hostPath.rfind('/') + 1);
    for (int n = 1; n < 100; ++n) {
        std::wstring copy = stem + L".damaged-" + stamp + (n > 1 ? L"-" + std::to_wstring(n) : std::wstring()) + ext;
        const std::string host = hostFolder + vl::enc::ToUtf8(copy);
        const int out = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (out < 0 && errno == EEXIST)
            continue;
        if (out < 0)
            return failed(errno);
        std::size_t done = 0;
        int e = 0;
        while (done < bytes.size()) {
            const ssize_t w = write(out, bytes.data() + done, bytes.size() - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                e = w < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(w);
        }
        if (!e && fsync(out) != 0)
            e = errno;
        if (close(out) != 0 && !e)
            e = errno;
        if (e) {
            unlink(host.c_str());
            return failed(e);
        }
        return folder + copy;
    }
    return failed(EEXIST);
}

namespace {

// Files up to this size are compared with what a save would write.
constexpr off_t kCompareLimit = 4 << 20;

// True when the written temporary file holds exactly what the target holds:
// the save would change nothing on disk.
bool SameAsTarget(int fd, const std::string& target)
{
    struct stat written {}, existing {};
    if (fstat(fd, &written) != 0 || stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode) ||
        written.st_size != existing.st_size || written.st_size > kCompareLimit)
        return false;
    const int in = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::vector<char> a(1 << 16), b(1 << 16);
    bool same = true;
    for (off_t at = 0; same && at < written.st_size;) {
        const size_t want = static_cast<size_t>(std::min<off_t>(written.st_size - at, static_cast<off_t>(a.size())));
        same = pread(fd, a.data(), want, at) == static_cast<ssize_t>(want) &&
               pread(in, b.data(), want, at) == static_cast<ssize_t>(want) && std::memcmp(a.data(), b.data(), want) == 0;
        at += static_cast<off_t>(want);
    }
    close(in);
    return same;
}

} // namespace

AtomicFile::~AtomicFile() { Abort(); }

FILE* AtomicFile::Open(const wchar_t* devicePath, const wchar_t* mode)
{
    Abort();
    Mode m;
    if (!devicePath || !ParseMode(mode, m) || m.kind != 'w') {
        SetLastError(ERROR_INVALID_PARAMETER);
        errno = EINVAL;
        return nullptr;
    }
    vl::path::Resolved r = vl::path::Resolve(devicePath);
    if (!r.ok) return nullptr;
    struct stat st;
    const bool exists = stat(r.hostPath.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        Fail(EACCES);
        return nullptr;
    }
    const size_t slash = r.hostPath.rfind('/');
    const std::string folder = r.hostPath.substr(0, slash);
    const std::string name = r.hostPath.substr(slash + 1);
    m.exclusive = true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = folder + "/." + name + "." + detail::UniqueSuffix() + ".tmp";
        FILE* f = OpenHost(temp, m);
        if (f) {
            if (exists) {
                // Keep the permissions of the file being replaced.
                if (fchmod(detail::DescriptorOf(f), st.st_mode & 07777) != 0) {
                    int e = errno;
                    std::fclose(f);
                    unlink(temp.c_str());
                    Fail(e);
                    return nullptr;
                }
            }
            m_file = f;
            m_target = r.hostPath;
            m_temp = std::move(temp);
            MarkLive(m_temp);
            return f;
        }
        if (errno != EEXIST) {
            // The file may have been made before the failure (writing its
            // byte-order mark on a full disk): it goes, with older ones.
            const int e = errno;
            const DWORD error = GetLastError();
            unlink(temp.c_str());
            RemoveStaleTemporariesOfHost(r.hostPath);
            errno = e;
            SetLastError(error);
            return nullptr;
        }
    }
    return nullptr;
}

bool AtomicFile::Commit()
{
    return Finish(true);
}

bool AtomicFile::CommitNew()
{
    return Finish(false);
}

namespace {

// Renames from over to, refusing (EEXIST) when to exists.
int RenameNoReplace(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a link cannot be made over a file.
    if (link(from, to) != 0)
        return -1;
    unlink(from);
    return 0;
}

} // namespace

bool AtomicFile::Finish(bool replace)
{
    if (!m_file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    FILE* f = m_file;
    m_file = nullptr;
    // A write that failed earlier (a full disk) left the stream's error set.
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    const int fd = detail::DescriptorOf(f);
    // A save of what the file already holds leaves it alone: no sync, no
    // rename (settings are written back at every exit, mostly unchanged).
    if (replace && ok && fd >= 0 && SameAsTarget(fd, m_target)) {
        std::fclose(f);
        unlink(m_temp.c_str());
        m_temp.clear();
        return true;
    }
    if (ok && fd >= 0 && fsync(fd) != 0) ok = false;
    int err = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && (replace ? rename(m_temp.c_str(), m_target.c_str()) : RenameNoReplace(m_temp.c_str(), m_target.c_str())) != 0) {
        ok = false;
        err = errno;
    }
    UnmarkLive(m_temp);
    if (!ok) {
        unlink(m_temp.c_str());
        RemoveStaleTemporariesOfHost(m_target);
        Fail(err ? err : EIO);
        if (err == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        m_temp.clear();
        return false;
    }
    // Make the rename itself durable.
    const std::string folder = m_target.substr(0, m_target.rfind('/'));
    int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        if (fsync(dfd) != 0) ok = false;
        close(dfd);
    }
    m_temp.clear();
    return ok;
}

void AtomicFile::Abort()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
        unlink(m_temp.c_str());
        UnmarkLive(m_temp);
    }
    m_temp.clear();
}

// ---------------------------------------------------------------------------
// AtomicFileSet

AtomicFileSet::~AtomicFileSet() { Abort(); }

std::string AtomicFileSet::Add(const wchar_t* devicePath)
{
    const vl::path::Resolved r = devicePath ? vl::path::Resolve(devicePath) : vl::path::Resolved{};
    if (!devicePath || !r.ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    const std::size_t slash = r.hostPath.rfind('/');
    const std::string folder = r.hostPath.substr(0, slash);
    const std::string name = r.hostPath.substr(slash + 1);
    if (!IsPlainName(name) || (!m_folder.empty() && folder != m_folder)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    struct stat st;
    if (stat(r.hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Fail(EACCES);
        return {};
    }
    if (m_folder.empty()) {
        // A replacement of this folder that was stopped is finished first,
        // so that its marker cannot later move older bytes over these.
        FinishSets(folder, FolderEntries(folder));
        m_folder = folder;
        m_suffix = detail::UniqueSuffix();
    }
    Member m{name, folder + "/." + name + "." + m_suffix + ".tmp"};
    unlink(m.temp.c_str());
    MarkLive(m.temp);
    m_members.push_back(m);
    return m.temp;
}

bool AtomicFileSet::Commit()
{
    if (m_members.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    int err = 0;
    // Every member whole on the disk, with the permissions of the file it
    // replaces, before anything is renamed.
    for (const Member& m : m_members) {
        const int fd = open(m.temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            err = errno;
            break;
        }
        struct stat st;
        const std::string target = m_folder + "/" + m.name;
        if (stat(target.c_str(), &st) == 0 && fchmod(fd, st.st_mode & 07777) != 0)
            err = errno;
        if (!err && fsync(fd) != 0)
            err = errno;
        close(fd);
        if (err)
            break;
    }
    // The marker says that the set is to be completed: once it is on the
    // disk whole, a sweep renames whatever member a kill left unrenamed.
    const std::string marker = m_folder + "/." + m_members.front().name + "." + m_suffix + ".set";
    if (!err) {
        MarkLive(marker);
        std::string text;
        for (const Member& m : m_members)
            text += m.name + "\n";
        text += ".\n";
        const int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            err = errno;
        std::size_t done = 0;
        while (!err && done < text.size()) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                err = n < 0 ? errno : EIO;
            else
                done += static_cast<std::size_t>(n);
        }
        if (!err && fsync(fd) != 0)
            err = errno;
        if (fd >= 0 && close(fd) != 0 && !err)
            err = errno;
        if (err)
            unlink(marker.c_str());
        else
            SyncFolder(m_folder);
    }
    if (err) {
        UnmarkLive(marker);
        Abort();
        Fail(err);
        return false;
    }
    // From here the set is decided: a failed rename is left to the next
    // sweep, which the marker tells to finish it.
    for (const Member& m : m_members)
        if (rename(m.temp.c_str(), (m_folder + "/" + m.name).c_str()) != 0 && !err)
            err = errno;
    SyncFolder(m_folder);
    if (!err) {
        unlink(marker.c_str());
        SyncFolder(m_folder);
    }
    UnmarkLive(marker);
    for (const Member& m : m_members)
        UnmarkLive(m.temp);
    m_members.clear();
    m_folder.clear();
    if (err) {
        Fail(err);
        return false;
    }
    return true;
}

void AtomicFileSet::Abort()
{
    for (const Member& m : m_members) {
        unlink(m.temp.c_str());
        UnmarkLive(m.temp);
    }
    m_members.clear();
    m_folder.clear();
}

bool HoldsBytes(const wchar_t* devicePath, std::string_view bytes)
{
    if (!devicePath || bytes.size() > static_cast<std::size_t>(kCompareLimit))
        return false;
    const vl::path::Resolved r = vl::path::Resolve(devicePath);
    if (!r.ok)
        return false;
    const int fd = open(r.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == bytes.size();
    // One byte more than expected is asked for, so that a file that grew
    // since the stat is not taken for the same.
    std::string held;
    if (same) {
        held.resize(bytes.size() + 1);
        std::size_t have = 0;
        for (;;) {
            const ssize_t n = read(fd, held.data() + have, held.size() - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                same = n == 0;
                break;
            }
            have += static_cast<std::size_t>(n);
            if (have == held.size())
                break;
        }
        same = same && have == bytes.size() && std::memcmp(held.data(), bytes.data(), bytes.size()) == 0;
    }
    close(fd);
    return same;
}

bool WriteFileAtomically(const wchar_t* devicePath, std::string_view bytes)
{
    // What the file already holds is not written again: no temporary file,
    // no sync, no rename.
    if (HoldsBytes(devicePath, bytes))
        return true;
    AtomicFile file;
    FILE* f = file.Open(devicePath, L"wb");
    if (!f) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
    return file.Commit();
}

} // namespace vl::file

// ---------------------------------------------------------------------------
// Runtime functions.

FILE* _wfopen(const wchar_t* path, const wchar_t* mode)
{
    vl::file::Mode m;
    if (!path || !*path || !vl::file::ParseMode(mode, m)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        errno = EINVAL;
        return nullptr;
    }
    vl::path::Resolved r = vl::path::Resolve(path);
    if (!r.ok) {
        errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EINVAL;
        return nullptr;
    }
    return vl::file::OpenHost(r.hostPath, m);
}

int _fputts(const wchar_t* s, FILE* f)
{
    if (!s) return static_cast<int>(WEOF);
    return vl::file::detail::PutWide(f, s) ? 0 : static_cast<int>(WEOF);
}

wint_t _fputtc(wchar_t c, FILE* f)
{
    return vl::file::detail::PutWide(f, std::wstring_view(&c, 1)) ? static_cast<wint_t>(c) : WEOF;
}

wint_t _fgettc(FILE* f)
{
    if (!f) return WEOF;
    const vl::file::WideCodec codec = vl::file::CodecOf(f);
    flockfile(f);
    wint_t c = vl::file::GetWideLocked(f, codec);
    funlockfile(f);
    return c;
}

wchar_t* _fgetts(wchar_t* buf, int n, FILE* f)
{
    if (!buf || n <= 0 || !f) return nullptr;
    const vl::file::WideCodec codec = vl::file::CodecOf(f);
    int i = 0;
    bool error = false;
    flockfile(f);
    while (i < n - 1) {
        wint_t c = vl::file::GetWideLocked(f, codec);
        if (c == WEOF) {
            error = ferror_unlocked(f) != 0;
            break;
        }
        buf[i++] = static_cast<wchar_t>(c);
        if (c == L'\n') break;
    }
    funlockfile(f);
    if (error || (i == 0 && n > 1)) return nullptr;
    buf[i] = 0;
    return buf;
}
