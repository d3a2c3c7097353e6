// ALSA is loaded when a sound is first played or recorded, not when the
// program starts: a start that makes no sound should not load and relocate
// the sound library.
//
// Included by the ALSA back-end after <alsa/asoundlib.h>: each function the
// back-end calls is then a name for the entry found in the loaded library.
// Callers ask AlsaLoad() first; it is false, with AlsaLoadError() saying why,
// when the library cannot be loaded.
#pragma once

#include <alsa/asoundlib.h>

#include <string>

// Every ALSA entry the back-end reaches.
#define VL_ALSA_FUNCTIONS(X)                                                                                          \
    X(snd_pcm_close)                                                                                                  \
    X(snd_pcm_delay)                                                                                                  \
    X(snd_pcm_drop)                                                                                                   \
    X(snd_pcm_open)                                                                                                   \
    X(snd_pcm_prepare)                                                                                                \
    X(snd_pcm_readi)                                                                                                  \
    X(snd_pcm_recover)                                                                                                \
    X(snd_pcm_set_params)                                                                                             \
    X(snd_pcm_start)                                                                                                  \
    X(snd_pcm_state)                                                                                                  \
    X(snd_pcm_wait)                                                                                                   \
    X(snd_pcm_writei)

namespace vl::alsa {

struct Functions {
#define VL_ALSA_MEMBER(name) decltype(&::name) name;
    VL_ALSA_FUNCTIONS(VL_ALSA_MEMBER)
#undef VL_ALSA_MEMBER
};

inline constexpr const char* kLibrary = "libasound.so.2";

// Loads the library and finds every entry, once; false, with AlsaLoadError
// set, when the library or an entry is missing (tried again on the next call).
bool AlsaLoad();
std::string AlsaLoadError();
// The entries; only after AlsaLoad() gave true.
const Functions& Alsa();

// One attempt with the named library, kept by the caller on success; false
// with *error saying what is missing and how to install it.
bool AlsaLoadFrom(const char* library, Functions& out, std::string* error);

} // namespace vl::alsa

#ifndef VL_ALSA_LOADER
#define VL_ALSA_REDIRECT(name) (::vl::alsa::Alsa().name)
#define snd_pcm_close VL_ALSA_REDIRECT(snd_pcm_close)
#define snd_pcm_delay VL_ALSA_REDIRECT(snd_pcm_delay)
#define snd_pcm_drop VL_ALSA_REDIRECT(snd_pcm_drop)
#define snd_pcm_open VL_ALSA_REDIRECT(snd_pcm_open)
#define snd_pcm_prepare VL_ALSA_REDIRECT(snd_pcm_prepare)
#define snd_pcm_readi VL_ALSA_REDIRECT(snd_pcm_readi)
#define snd_pcm_recover VL_ALSA_REDIRECT(snd_pcm_recover)
#define snd_pcm_set_params VL_ALSA_REDIRECT(snd_pcm_set_params)
#define snd_pcm_start VL_ALSA_REDIRECT(snd_pcm_start)
#define snd_pcm_state VL_ALSA_REDIRECT(snd_pcm_state)
#define snd_pcm_wait VL_ALSA_REDIRECT(snd_pcm_wait)
#define snd_pcm_writei VL_ALSA_REDIRECT(snd_pcm_writei)
#endif
