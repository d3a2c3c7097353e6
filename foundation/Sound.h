// Voice notes: records and plays a point's note, a short WAV file in the
// project folder named after the point, through the waveform devices
// (WaveAudio.h). A worker thread per recording or playback takes the
// devices' completions: recorded buffers are appended to the file, played
// ones refilled from it.
//
// Recording always writes 8-bit unsigned mono PCM at 11025 samples a second
// behind a 44-byte RIFF header whose sizes are written again when it stops.
// Playback takes the format from the file's header (ReadWavHeader: chunk
// sizes checked, PCM 8/16-bit, 1-2 channels, 8000-48000 Hz only).
//
// Names: a note file name must be a bare name (no separator, no "..", no
// drive) and its path must stay in the folder; any other name leaves no file
// selected, so nothing is recorded, played or deleted.
//
// Threads: every public call comes from one thread (the notes dialog's);
// the worker calls Stop itself at the end of a playback. Flags, the open
// file, the data size and the last-queued mark are guarded by one lock; a
// stop hands the device's returned buffers to the worker, waits for it to
// write them and end, and only then rewrites the header; two stops at once
// close the device and the file once.
#pragma once

#include "WaveAudio.h"
#include "WinString.h"
#include "WinTypes.h"
#include "Wnd.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

class CSound : public CObject {
    DECLARE_DYNAMIC(CSound)

public:
    enum : UINT {
        IDS_NOTE_FILE_PREFIX = 23285,   // the notes dialog's file name: this text and the point's name
        IDS_PLAY_NO_BUFFERS_TITLE = 24429,
        IDS_PLAY_NO_BUFFERS = 24430,
        IDS_PLAY_OPEN_TITLE = 24431,
        IDS_PLAY_OPEN = 24432,          // followed by the path
        IDS_PLAY_DEVICE_TITLE = 24433,
        IDS_RECORD_NO_BUFFERS_TITLE = 24434,
        IDS_RECORD_NO_BUFFERS = 24435,
        IDS_RECORD_CREATE_TITLE = 24436,
        IDS_RECORD_CREATE = 24437,      // followed by the path
        IDS_RECORD_DEVICE_TITLE = 24438,
        IDS_NOTE_NAME = 24439,          // one %s: the point's name
        IDS_RECORD_BAD_BUFFER_TITLE = 24440,
        IDS_RECORD_BAD_BUFFER = 24441,
        IDS_PLAY_BAD_BUFFER_TITLE = 24443,
        IDS_PLAY_BAD_BUFFER = 24444,
    };
    enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_PRESSED = 628 };
    static constexpr DWORD kBufferSize = 16384;

    CSound();
    ~CSound() override;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // The folder of the note files (the open project's); clears the file.
    void SetFolder(const CString& folder);
    // Selects folder\name.wav (stopping what runs when the path changes).
    void SetFileName(const CString& name);
    // Selects the note file of a point (text 24439 with its name); true when
    // that file exists.
    bool SetNoteName(const CString& pointName);
    // Whether the selected file exists now.
    bool HasFile() const;
    // Deletes the selected file; non-zero when it was deleted.
    int DeleteNoteFile();

    // 1 when recording (or playback) runs, also when it already ran; 0 after
    // a failure, which has been shown to the user.
    int Record();
    int Play();
    // Ends a recording (the file is complete) or a playback; nothing otherwise.
    void Stop();

    bool IsRecording() const;
    bool IsPlaying() const;
    // Whether the last selected file existed (set by a name, a recording,
    // cleared by a deletion).
    bool FileExists() const;
    // Full path of the selected file; empty when none (or refused).
    CString GetFilePath() const;
    // Waits until neither recording nor playback runs; false after timeoutMs.
    bool WaitIdle(DWORD timeoutMs) const;

private:
    // The 44-byte header record.
    struct Header {
        DWORD riffSize = 0;
        WAVEFORMATEX format;
        DWORD dataSize = 0;
    };
    static Header RecordingHeader();
    static bool WriteHeader(std::FILE* f, const Header& h);

    // Shows an error notice (SoundPrompt.cpp).
    static void ShowFailure(UINT titleId, const CString& message);
    static DWORD WorkerProc(void* self);
    DWORD Worker();
    void HandleMessages();
    void OnRecorded(WAVEHDR* h);
    void OnPlayed(WAVEHDR* h);
    void StartWorker();
    void JoinWorker();
    void SetUpHeader(int i);
    void ShowPendingFault();

    CString m_file;
    CString m_folder;
    HWAVEIN m_in = nullptr;
    HWAVEOUT m_out = nullptr;
    HANDLE m_stopEvent = nullptr;   // this object's own: signalled by a stop
    HANDLE m_worker = nullptr;
    std::atomic<DWORD> m_workerId{0};
    Header m_header;
    char* m_buffers[2] = {nullptr, nullptr};
    WAVEHDR* m_waveHeaders[2] = {nullptr, nullptr};

    mutable std::mutex m_lock;   // guards everything below
    mutable std::condition_variable m_idle;
    std::FILE* m_fp = nullptr;
    bool m_recording = false;
    bool m_playing = false;
    bool m_stopping = false;
    bool m_fileExists = false;
    bool m_workerDone = false;   // the worker stopped a playback itself and ends
    DWORD m_dataSize = 0;
    DWORD m_dataLeft = 0;        // sample bytes of the played file not read yet
    WAVEHDR* m_lastQueued = nullptr;
    UINT m_faultTitle = 0;       // a fault seen by the worker, shown by the next stop
    UINT m_faultText = 0;

    std::mutex m_stopLock;   // one stop at a time
};
