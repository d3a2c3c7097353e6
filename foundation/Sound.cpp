/*
 * Two buffers circulate between an audio device and a worker thread, with one open file at the
 * other end. Record and Play run on the owner's thread: they retire any earlier worker, open the
 * file, start a new worker and then open the device with that worker's thread id, so completions
 * arrive as thread messages. The worker's loop passes them to OnRecorded or OnPlayed, which move
 * the bytes under m_lock and queue the buffer again. Stop is the way out for both directions.
 * Nothing may wait for the worker while holding m_lock, because the worker needs that lock to
 * finish.
 */
#include "Sound.h"

#include "DevicePath.h"
#include "LoadStr.h"
#include "ThreadMessages.h"
#include "WaveFile.h"
#include "WinFile.h"
#include "WinSystem.h"
#include "WinThread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CSound, CObject)

namespace {

// The RIFF size is the data size plus 36, so this limit lets it reach exactly 0xFFFFFFFF without
// wrapping to a small number.
constexpr DWORD kMaxDataSize = 0xFFFFFFFFu - 36;   // what a RIFF size can still count

// Stores the low 16 bits, low byte first, whatever the byte order of the machine: 11025 (0x2B11)
// becomes the bytes 11 2B.
void PutU16(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* p, DWORD v)
{
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

// The folder's host path and the note's, when the note lies directly in it.
bool StaysInFolder(const CString& folder, const CString& path)
{
    // Both paths are resolved before they are compared, so the test looks at where the file would
    // land and not at how the name is spelt. A path that cannot be resolved counts as outside.
    const vl::path::Resolved f = vl::path::Resolve(folder.GetString());
    const vl::path::Resolved p = vl::path::Resolve(path.GetString());
    if (!f.ok || !p.ok)
        return false;
    const std::string::size_type slash = p.hostPath.find_last_of('/');
    return slash != std::string::npos && p.hostPath.substr(0, slash) == f.hostPath;
}

} // namespace

CSound::CSound()
{
    m_header = RecordingHeader();
    for (int i = 0; i < 2; ++i) {
        // nothrow leaves a null pointer instead of throwing out of the constructor; Record and
        // Play test all four pointers before they start.
        m_buffers[i] = new (std::nothrow) char[kBufferSize];
        m_waveHeaders[i] = new (std::nothrow) WAVEHDR;
    }
}

CSound::~CSound()
{
    // The worker uses the buffers and headers, so it has to be gone before they are freed.
    Stop();
    JoinWorker();
    for (int i = 0; i < 2; ++i) {
        delete[] m_buffers[i];
        delete m_waveHeaders[i];
    }
}

// One channel of one byte per sample gives a block of 1 byte and 11025 bytes a second. These
// derived fields have to change together with the rate, the sample width or the channel count.
CSound::Header CSound::RecordingHeader()
{
    Header h;
    h.format.wFormatTag = WAVE_FORMAT_PCM;
    h.format.nChannels = 1;
    h.format.nSamplesPerSec = 11025;
    h.format.nAvgBytesPerSec = 11025;
    h.format.nBlockAlign = 1;
    h.format.wBitsPerSample = 8;
    return h;
}

// Builds the bytes field by field, since the struct's layout in memory is not that of the file. It
// seeks to the start first, so the same call serves for the placeholder at the start of a
// recording and for the final sizes at its end. The position is left just behind the header, where
// the samples begin.
bool CSound::WriteHeader(std::FILE* f, const Header& h)
{
    unsigned char b[vl::wave::kCanonicalHeaderSize];
    std::memcpy(b, "RIFF", 4);
    PutU32(b + 4, h.riffSize);
    std::memcpy(b + 8, "WAVEfmt ", 8);
    PutU32(b + 16, 16);
    PutU16(b + 20, h.format.wFormatTag);
    PutU16(b + 22, h.format.nChannels);
    PutU32(b + 24, h.format.nSamplesPerSec);
    PutU32(b + 28, h.format.nAvgBytesPerSec);
    PutU16(b + 32, h.format.nBlockAlign);
    PutU16(b + 34, h.format.wBitsPerSample);
    std::memcpy(b + 36, "data", 4);
    PutU32(b + 40, h.dataSize);
    return std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(b, 1, sizeof b, f) == sizeof b && std::fflush(f) == 0;
}

// ---- names -----------------------------------------------------------------------------

void CSound::SetFolder(const CString& folder)
{
    m_folder = folder;
    m_file.Empty();
}

void CSound::SetFileName(const CString& name)
{
    CString path;
    const std::wstring file = std::wstring(name.GetString()) + L".wav";
    // A refused name leaves path empty and so deselects the file, instead of keeping the previous
    // one selected.
    if (!m_folder.IsEmpty() && vl::path::IsBareFileName(name.GetString()) && vl::path::IsBareFileName(file)) {
        path = vl::path::Join(m_folder.GetString(), file).c_str();
        if (!StaysInFolder(m_folder, path))
            path.Empty();
    }
    // Choosing the same path again leaves a running recording or playback alone.
    if (path == m_file)
        return;
    // What runs belongs to the old file: it ends before the new one is chosen.
    Stop();
    m_file = path;
    std::lock_guard<std::mutex> g(m_lock);
    m_fileExists = !m_file.IsEmpty() && vl::file::Exists(m_file.GetString()) && !vl::file::IsFolder(m_file.GetString());
}

bool CSound::SetNoteName(const CString& pointName)
{
    if (pointName.IsEmpty())
        return false;
    CString name;
    name.Format(CLoadStr(IDS_NOTE_NAME), pointName.GetString());
    SetFileName(name);
    return FileExists();
}

bool CSound::HasFile() const
{
    return !m_file.IsEmpty() && vl::file::Exists(m_file.GetString()) && !vl::file::IsFolder(m_file.GetString());
}

int CSound::DeleteNoteFile()
{
    const BOOL deleted = m_file.IsEmpty() ? FALSE : DeleteFile(m_file.GetString());
    std::lock_guard<std::mutex> g(m_lock);
    m_fileExists = false;
    return deleted;
}

bool CSound::IsRecording() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_recording;
}

bool CSound::IsPlaying() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_playing;
}

bool CSound::FileExists() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_fileExists;
}

CString CSound::GetFilePath() const { return m_file; }

bool CSound::WaitIdle(DWORD timeoutMs) const
{
    std::unique_lock<std::mutex> lk(m_lock);
    // The condition is tested before waiting and after each wake, so an idle object returns at
    // once and a spurious wake does no harm. Stop notifies once the flags are down.
    return m_idle.wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] { return !m_recording && !m_playing; });
}

// ---- recording and playback ----------------------------------------------------------

void CSound::SetUpHeader(int i)
{
    // The whole header is cleared, so that flags and byte counts of an earlier run are gone before
    // the device prepares it again.
    WAVEHDR* h = m_waveHeaders[i];
    *h = WAVEHDR{};
    h->lpData = m_buffers[i];
    h->dwBufferLength = kBufferSize;
    h->dwUser = reinterpret_cast<DWORD_PTR>(h);   // the validity mark the worker checks
    h->dwLoops = 1;
}

// The previous worker must have been joined, or its handles would be overwritten. m_workerDone is
// reset without the lock because no worker exists yet.
void CSound::StartWorker()
{
    m_stopEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_workerDone = false;
    DWORD id = 0;
    m_worker = CreateThread(nullptr, 0, &CSound::WorkerProc, this, 0, &id);
    m_workerId = id;
}

// Waits without a time limit, so the caller must not hold m_lock and must not be the worker
// itself. Without a worker it does nothing, which lets Record, Play and the destructor call it
// freely.
void CSound::JoinWorker()
{
    if (!m_worker)
        return;
    SetEvent(m_stopEvent);
    WaitForSingleObject(m_worker, INFINITE);
    CloseHandle(m_worker);
    CloseHandle(m_stopEvent);
    m_worker = nullptr;
    m_stopEvent = nullptr;
    m_workerId = 0;
}

int CSound::Record()
{
    if (IsRecording())
        return 1;
    if (IsPlaying())
        Stop();   // one device at a time: the buffers are shared
    // A playback that ended by itself leaves the handles of its finished thread behind; they are
    // released here.
    JoinWorker();
    if (!m_buffers[0] || !m_buffers[1] || !m_waveHeaders[0] || !m_waveHeaders[1]) {
        ShowFailure(IDS_RECORD_NO_BUFFERS_TITLE, CLoadStr(IDS_RECORD_NO_BUFFERS));
        return 0;
    }
    // Always the recording format, whatever was played before.
    m_header = RecordingHeader();
    std::FILE* fp = m_file.IsEmpty() ? nullptr : _wfopen(m_file.GetString(), L"w+b");
    // Both sizes are still 0 at this point; Stop fills them in when the recording ends.
    if (!fp || !WriteHeader(fp, m_header)) {
        if (fp)
            std::fclose(fp);
        CString message;
        message.Format(L"%s %s", CLoadStr(IDS_RECORD_CREATE).GetString(), m_file.GetString());
        ShowFailure(IDS_RECORD_CREATE_TITLE, message);
        return 0;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_fp = fp;
        m_dataSize = 0;
    }
    StartWorker();
    const MMRESULT r = waveInOpen(&m_in, WAVE_MAPPER, &m_header.format, m_workerId.load(), 0, CALLBACK_THREAD);
    if (r != MMSYSERR_NOERROR) {
        {
            // The lock is released before JoinWorker, which would otherwise wait for a worker that
            // is itself waiting for the lock.
            std::lock_guard<std::mutex> g(m_lock);
            std::fclose(m_fp);
            m_fp = nullptr;
        }
        m_in = nullptr;
        JoinWorker();
        TCHAR text[MAXERRORLENGTH] = {};
        waveInGetErrorText(r, text, MAXERRORLENGTH);
        ShowFailure(IDS_RECORD_DEVICE_TITLE, text);
        return 0;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        // With both buffers queued the device can fill one while the worker writes the other;
        // 16384 bytes at 11025 a second last about 1.5 seconds.
        for (int i = 0; i < 2; ++i) {
            SetUpHeader(i);
            waveInPrepareHeader(m_in, m_waveHeaders[i], sizeof(WAVEHDR));
            waveInAddBuffer(m_in, m_waveHeaders[i], sizeof(WAVEHDR));
        }
        // Set under the same lock as the queuing, because OnRecorded drops data while this flag is
        // down.
        m_recording = true;
        m_stopping = false;
    }
    waveInStart(m_in);
    return 1;
}

int CSound::Play()
{
    if (IsPlaying())
        return 1;
    if (IsRecording())
        Stop();
    JoinWorker();
    if (!m_buffers[0] || !m_buffers[1] || !m_waveHeaders[0] || !m_waveHeaders[1]) {
        ShowFailure(IDS_PLAY_NO_BUFFERS_TITLE, CLoadStr(IDS_PLAY_NO_BUFFERS));
        return 0;
    }
    std::FILE* fp = m_file.IsEmpty() ? nullptr : _wfopen(m_file.GetString(), L"rb");
    vl::wave::WavInfo info;
    // The samples start where ReadWavHeader found them, which need not be right behind a 44-byte
    // header.
    if (!fp || !vl::wave::ReadWavHeader(fp, info) || std::fseek(fp, static_cast<long>(info.dataOffset), SEEK_SET) != 0) {
        if (fp)
            std::fclose(fp);
        CString message;
        message.Format(L"%s %s", CLoadStr(IDS_PLAY_OPEN).GetString(), m_file.GetString());
        ShowFailure(IDS_PLAY_OPEN_TITLE, message);
        return 0;
    }
    m_header.format = info.format;
    m_header.dataSize = info.dataSize;
    m_header.riffSize = info.dataSize + 36;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_fp = fp;
        m_dataLeft = info.dataSize;
    }
    // The program's own event sounds would play over the note.
    vl::sys::SoundRequest quiet;
    quiet.kind = vl::sys::SoundRequest::Kind::Stop;
    vl::sys::PlaySoundRequest(quiet);

    StartWorker();
    const MMRESULT r = waveOutOpen(&m_out, WAVE_MAPPER, &m_header.format, m_workerId.load(), 0, CALLBACK_THREAD);
    if (r != MMSYSERR_NOERROR) {
        {
            std::lock_guard<std::mutex> g(m_lock);
            std::fclose(m_fp);
            m_fp = nullptr;
        }
        m_out = nullptr;
        JoinWorker();
        TCHAR text[MAXERRORLENGTH] = {};
        waveOutGetErrorText(r, text, MAXERRORLENGTH);
        ShowFailure(IDS_PLAY_DEVICE_TITLE, text);
        return 0;
    }
    // The worker takes completions only once playing is set: hold the lock
    // from the first buffer on.
    std::lock_guard<std::mutex> g(m_lock);
    m_lastQueued = nullptr;
    for (int i = 0; i < 2; ++i) {
        SetUpHeader(i);
        waveOutPrepareHeader(m_out, m_waveHeaders[i], sizeof(WAVEHDR));
        // m_dataLeft keeps the read inside the data chunk, so that chunks behind it are not played
        // as sound. With 20000 sample bytes the buffers get 16384 and 3616.
        const DWORD want = std::min(kBufferSize, m_dataLeft);
        const DWORD got = static_cast<DWORD>(std::fread(m_buffers[i], 1, want, m_fp));
        m_dataLeft -= got;
        m_waveHeaders[i]->dwBufferLength = got;
        // Playback ends by itself only through a returned buffer, so the first one is queued even
        // when it is empty. An empty second buffer stays out, and m_lastQueued remains on the
        // first.
        if (i == 0 || got > 0) {
            waveOutWrite(m_out, m_waveHeaders[i], sizeof(WAVEHDR));
            m_lastQueued = m_waveHeaders[i];
        }
    }
    m_stopping = false;
    m_playing = true;
    return 1;
}

// m_stopLock covers the whole shutdown, while m_lock is taken only in short stretches: the worker
// must be able to take it between the device reset and the join.
void CSound::Stop()
{
    const bool onWorker = m_workerId.load() != 0 && GetCurrentThreadId() == m_workerId.load();
    std::unique_lock<std::mutex> guard(m_stopLock, std::defer_lock);
    if (onWorker) {
        if (!guard.try_lock())
            return;   // the owner is stopping this playback already and waits for us to end
    } else {
        guard.lock();
    }
    bool recording = false;
    bool playing = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        recording = m_recording;
        playing = m_playing;
        // Set before the reset returns the queued buffers: OnPlayed then ignores them, and
        // OnRecorded still writes them but does not queue them again.
        m_stopping = recording || playing;
    }
    if (playing) {
        waveOutReset(m_out);   // every queued buffer comes back now
        if (!onWorker)
            JoinWorker();      // it takes them, seeing that we stop
        waveOutClose(m_out);
        m_out = nullptr;
        std::lock_guard<std::mutex> g(m_lock);
        for (WAVEHDR* h : m_waveHeaders)
            h->dwFlags = 0;
        std::fclose(m_fp);
        m_fp = nullptr;
        m_playing = false;
        // True when the worker ends its own playback; both of its loops test the flag and leave.
        // Its handles stay until the owner's next Stop, Record or Play joins it.
        m_workerDone = onWorker;
    } else if (recording) {
        waveInReset(m_in);
        // The handshake: the worker writes every buffer the reset handed
        // back, then ends; only then is the header written again.
        JoinWorker();
        waveInClose(m_in);
        m_in = nullptr;
        std::lock_guard<std::mutex> g(m_lock);
        for (WAVEHDR* h : m_waveHeaders)
            h->dwFlags = 0;
        // The worker has ended, so the count is final. 11025 recorded bytes give a RIFF size of
        // 11061.
        m_header.dataSize = m_dataSize;
        m_header.riffSize = m_dataSize + 36;
        WriteHeader(m_fp, m_header);
        std::fclose(m_fp);
        m_fp = nullptr;
        m_recording = false;
        m_fileExists = true;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stopping = false;
        m_lastQueued = nullptr;
    }
    m_idle.notify_all();
    guard.unlock();
    // A thread cannot wait for its own end, so joining is left to the owner, as is showing the
    // worker's faults.
    if (!onWorker) {
        if (!playing && !recording)
            JoinWorker();   // a worker that ended its playback by itself
        ShowPendingFault();
    }
}

// Swapping with zeros takes the fault out, so it is shown once. The prompt opens after the lock is
// released, as it would otherwise block the worker and the state queries.
void CSound::ShowPendingFault()
{
    UINT title = 0;
    UINT text = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        std::swap(title, m_faultTitle);
        std::swap(text, m_faultText);
    }
    if (title)
        ShowFailure(title, CLoadStr(text));
}

// ---- the worker --------------------------------------------------------------------------

DWORD CSound::WorkerProc(void* self) { return static_cast<CSound*>(self)->Worker(); }

DWORD CSound::Worker()
{
    for (;;) {
        const DWORD r = MsgWaitForMultipleObjects(1, &m_stopEvent, FALSE, INFINITE, QS_ALLINPUT);
        // Whatever woke it, take the buffers that came back: after a stop's
        // reset they are all in the queue before the event is set.
        HandleMessages();
        std::lock_guard<std::mutex> g(m_lock);
        // With one handle, WAIT_OBJECT_0 + 1 means that a message arrived. The stop event and a
        // failed wait both end the thread.
        if (r != WAIT_OBJECT_0 + 1 || m_workerDone)
            return 0;
    }
}

void CSound::HandleMessages()
{
    THREADMSG msg;
    for (;;) {
        if (PeekThreadMessage(&msg, MM_WIM_DATA))
            OnRecorded(reinterpret_cast<WAVEHDR*>(msg.lParam));
        else if (PeekThreadMessage(&msg, MM_WOM_DONE))
            OnPlayed(reinterpret_cast<WAVEHDR*>(msg.lParam));
        else
            return;
        std::lock_guard<std::mutex> g(m_lock);
        // Tested after each message, because OnPlayed may just have closed the device and the
        // file.
        if (m_workerDone)
            return;
    }
}

void CSound::OnRecorded(WAVEHDR* h)
{
    std::lock_guard<std::mutex> g(m_lock);
    // A buffer without its mark is noted as a fault and not queued again; the recording itself is
    // not stopped here.
    if (!h || h->dwUser != reinterpret_cast<DWORD_PTR>(h)) {
        m_faultTitle = IDS_RECORD_BAD_BUFFER_TITLE;
        m_faultText = IDS_RECORD_BAD_BUFFER;
        return;
    }
    if (!m_recording || !m_fp || h->dwBytesRecorded == 0)
        return;
    // When a buffer reaches the limit, only the part that fits is written and the buffer is not
    // queued again. The recording then stays open until Stop.
    const DWORD room = kMaxDataSize - m_dataSize;
    const DWORD n = std::min(h->dwBytesRecorded, room);
    m_dataSize += static_cast<DWORD>(std::fwrite(h->lpData, 1, n, m_fp));
    if (!m_stopping && room > n)
        waveInAddBuffer(m_in, h, sizeof(WAVEHDR));
}

// Refills the returned buffer and queues it again. With 20000 sample bytes, the first buffer comes
// back, reads 0 bytes and is dropped because the second was queued last; the second then reads 0
// as well and ends the playback. A buffer without its mark ends it too.
void CSound::OnPlayed(WAVEHDR* h)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_playing || !m_fp || m_stopping)
            return;
        if (!h || h->dwUser != reinterpret_cast<DWORD_PTR>(h)) {
            m_faultTitle = IDS_PLAY_BAD_BUFFER_TITLE;
            m_faultText = IDS_PLAY_BAD_BUFFER;
        } else {
            const DWORD want = std::min(kBufferSize, m_dataLeft);
            const DWORD got = static_cast<DWORD>(std::fread(h->lpData, 1, want, m_fp));
            m_dataLeft -= got;
            h->dwBufferLength = got;
            if (got > 0) {
                m_lastQueued = h;
                waveOutWrite(m_out, h, sizeof(WAVEHDR));
                return;
            }
            // The end of the samples: the other buffer, when it still plays
            // the last of them, is let finish first.
            if (m_lastQueued && m_lastQueued != h)
                return;
        }
    }
    // Called outside the block above because Stop takes m_lock itself and the mutex is not
    // recursive.
    Stop();
}
