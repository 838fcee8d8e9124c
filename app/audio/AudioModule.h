#pragma once

// The plain C face of the audio module (dramlet-audio.so), which the program
// loads at run time on the first sound it plays. Only C types cross it, so
// the program and the module agree whatever compiler flags built each.

#include <cstddef>

#define DRAMLET_AUDIO_ENTRY_NAME "dramlet_audio_module"
#define DRAMLET_AUDIO_MODULE_VERSION 1

extern "C" {

struct TDramletAudioModule {
    int Version; // DRAMLET_AUDIO_MODULE_VERSION
    // An output on the default audio device, or null when there is none.
    void* (*Open)();
    // Plays raw PCM samples (8-bit unsigned or 16-bit signed), cutting the
    // sound before; returns at once. The samples are copied.
    void (*Play)(void* output, const char* samples, size_t size, int rate, int channels, int bits);
    void (*Close)(void* output);
};

using TDramletAudioEntry = const TDramletAudioModule* (*)();

#ifdef _WIN32
// On Windows the module is linked into the program (AudioModuleWin.cpp).
const TDramletAudioModule* dramlet_audio_module();
#endif
}
