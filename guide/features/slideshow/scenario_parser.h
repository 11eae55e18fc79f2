// The slide-show scenario language: frames (picture, effect, speech, page,
// time) and layout settings (background, title, music, text, colour, control
// pictures), parsed once while a slide show is built.
#pragma once
#include <windows.h>

#include "features/slideshow/slide_frame.h"

// Raised at the first error of a scenario; carries one of three fixed texts.
struct ScenarioError {
    const char *message;
};

inline constexpr const char kScenarioSyntaxError[] = "Syntax error";
inline constexpr const char kScenarioUnknownEffect[] = "Unknown effect";
inline constexpr const char kScenarioNoMemory[] = "Not enough memory";

// Line of the scenario the parser stands on, from 1; one parse runs at a time.
extern LONG scenarioLine;

// Longest string the language carries; longer contents are cut.
constexpr int kMaxScenarioString = 1023;
// Longest frame duration in seconds: its milliseconds still fit a LONG.
// Longer durations (about 596 hours and more) are cut to it.
constexpr LONG kMaxFrameDuration = 0x7FFFFFFF / 1000;

// Largest scenario file read: a real one is a few KiB of frames, and the
// player keeps every frame it parses. A larger file cannot be read.
constexpr DWORD kMaxScenarioFileSize = DWORD(1) << 20;

// Opens a scenario file for reading: its handle, or INVALID_HANDLE_VALUE
// when it is missing, is no file, or is larger than kMaxScenarioFileSize.
// The size goes to *size.
HANDLE OpenScenarioFile(const char *fileName, DWORD *size);

// Reads the file and parses it into the player; an error is shown in a
// message box and everything parsed before it stays. A show without a
// background item gets a black back buffer.
void ParseScenarioFile(SlidePlayer *player, const char *fileName);
// Parses a zero-terminated scenario; throws ScenarioError. Does not reset
// scenarioLine.
void ParseScenario(SlidePlayer *player, const char *text);
