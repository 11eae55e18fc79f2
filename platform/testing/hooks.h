// Switches for code that runs the layer without a user at the controls: the
// layer's and the guide's tests, the test driver, and tools that load the
// guide's content headless (the disc checker). The program itself never
// touches them; each defaults to what a user gets.
#pragma once
#include <functional>
#include <string_view>

namespace plat {

// Takes the mixer off its sink (the SDL output or the headless one), so the stream
// advances only by RenderAudio on the caller's thread (a waited play or a
// SND_SYNC sound then waits for a RenderAudio from another thread).
void SetAudioManual(bool manual);

// When non-zero, every message box is recorded, traced and answered at once
// with this result, without a modal loop. 0 (the default) turns it off.
void SetMessageBoxAutoAnswer(int result);

// Hears every traced line (also when no trace file is open); an empty
// function stops listening.
void SetTraceListener(std::function<void(std::string_view channel, std::string_view details)> listener);

// Brings every part of the layer's process state back to its start: no
// windows, classes, messages, timers, GDI objects, handles, open files or
// devices; the clock at zero and running at normal speed; no trace or
// listener. Refuses, and changes nothing, while a program thread is still
// running (returns false). Call it from the thread that ran the test, with no
// layer lock held.
bool ResetProcessStateForTests();

}  // namespace plat
