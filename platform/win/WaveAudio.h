// Waveform audio with Windows names and meanings: wave-in (recording) and
// wave-out (playback) devices that take caller-owned buffers and hand each
// back, filled or played, as a message posted to a thread.
//
//   waveInOpen / waveOutOpen (device WAVE_MAPPER or 0, PCM format,
//       CALLBACK_THREAD with a thread id, or CALLBACK_NULL)
//   wave*PrepareHeader, waveInAddBuffer / waveOutWrite, waveInStart
//   wave*Reset: every queued buffer comes back at once (posted before the
//       call returns), a recording buffer with the bytes it holds so far
//   wave*UnprepareHeader, wave*Close (WAVERR_STILLPLAYING while buffers
//       are queued)
//
// A buffer that comes back carries WHDR_DONE and is posted as MM_WIM_DATA or
// MM_WOM_DONE (wParam the device handle, lParam the WAVEHDR) to the thread
// named at open (ThreadMessages.h). The open and close messages are not
// posted: nobody here waits for them. A recording buffer comes back when it
// is full or at a reset; a playback buffer once it has been handed to the
// sound system, the last one of the queue once it has been heard.
//
// Each open device runs its own pump thread that moves bytes between the
// queued buffers and a back-end stream (WaveBackend.h): ALSA by default, on
// the device named by the registry value "Device" under
// HKEY_LOCAL_MACHINE\SOFTWARE\Tessarine Software, Inc.\Veltrano\Audio
// ("default" when absent), or a back-end a test installs.
//
// A device handle is used by one thread at a time (its owner); the pump and
// the posted completions are the only other parties.
#pragma once

#include "WinTypes.h"

using MMRESULT = UINT;

struct HWAVEIN__;
struct HWAVEOUT__;
using HWAVEIN = HWAVEIN__*;
using HWAVEOUT = HWAVEOUT__*;

inline constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;

enum : MMRESULT {
    MMSYSERR_NOERROR = 0,
    MMSYSERR_ERROR = 1,
    MMSYSERR_BADDEVICEID = 2,
    MMSYSERR_ALLOCATED = 4,
    MMSYSERR_INVALHANDLE = 5,
    MMSYSERR_NODRIVER = 6,
    MMSYSERR_NOMEM = 7,
    MMSYSERR_BADERRNUM = 9,
    MMSYSERR_INVALFLAG = 10,
    MMSYSERR_INVALPARAM = 11,
    WAVERR_BADFORMAT = 32,
    WAVERR_STILLPLAYING = 33,
    WAVERR_UNPREPARED = 34,
};

inline constexpr DWORD CALLBACK_NULL = 0x00000000;
inline constexpr DWORD CALLBACK_THREAD = 0x00020000;

inline constexpr WORD WAVE_FORMAT_PCM = 1;

inline constexpr UINT MM_WOM_OPEN = 0x3BB;
inline constexpr UINT MM_WOM_CLOSE = 0x3BC;
inline constexpr UINT MM_WOM_DONE = 0x3BD;
inline constexpr UINT MM_WIM_OPEN = 0x3BE;
inline constexpr UINT MM_WIM_CLOSE = 0x3BF;
inline constexpr UINT MM_WIM_DATA = 0x3C0;

inline constexpr DWORD WHDR_DONE = 0x01;
inline constexpr DWORD WHDR_PREPARED = 0x02;
inline constexpr DWORD WHDR_BEGINLOOP = 0x04;
inline constexpr DWORD WHDR_ENDLOOP = 0x08;
inline constexpr DWORD WHDR_INQUEUE = 0x10;

// Longest error text, with its terminating zero.
inline constexpr UINT MAXERRORLENGTH = 128;

struct WAVEFORMATEX {
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

struct WAVEHDR {
    LPSTR lpData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0;
    DWORD_PTR dwUser = 0;
    DWORD dwFlags = 0;
    DWORD dwLoops = 0;
    WAVEHDR* lpNext = nullptr;
    DWORD_PTR reserved = 0;
};
using LPWAVEHDR = WAVEHDR*;

// Formats: PCM only, 8 or 16 bits, 1 or 2 channels, 8000-48000 samples a
// second, block alignment channels x bytes per sample; else WAVERR_BADFORMAT.
MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags);
MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveInStart(HWAVEIN device);
MMRESULT waveInReset(HWAVEIN device);
MMRESULT waveInClose(HWAVEIN device);
MMRESULT waveInGetErrorText(MMRESULT error, LPTSTR text, UINT size);

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutReset(HWAVEOUT device);
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutGetErrorText(MMRESULT error, LPTSTR text, UINT size);
