// The guide on its main screen, measured against the media it plays: the
// process CPU while the main screen plays its music, against the MIDI voice
// alone (the same file through the same mixer, no program), in one run. For
// contrast, the same voice with a status query polled without any pause.
#include <benchmark/benchmark.h>
#include <mmsystem.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "guide_bench.h"
#include "internal/audio.h"
#include "internal/clock.h"
#include "internal/mixer.h"
#include "testing/driver.h"
#include "winmm/synth_hub.h"

namespace {

constexpr auto kWindow = std::chrono::seconds(3);  // real time per measurement

using bench::BenchDisc;
using bench::ProcessCpuSeconds;

// Share of one core the process used over the window.
double CoreShareOver(std::chrono::steady_clock::duration window) {
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (ProcessCpuSeconds() - cpu0) / real;
}

// Through the intros to the main screen at real speed with its music heard;
// false, with the benchmark marked, when it never gets there.
bool MainScreenMusicHeard(plat::testing::Driver &app, benchmark::State &state) {
    if (!app.WaitTrace("mci", "open \"Music\\Ralv27m1.mid\" alias Music -> 0", 60000)) {
        state.SkipWithError("the main screen's music never started");
        return false;
    }
    app.SetSpeed(1);
    app.WaitIdle();
    if (app.VoiceLevel("Music") <= 0 && !app.WaitUntil([&] { return app.VoiceLevel("Music") > 0; })) {
        state.SkipWithError("the main screen's music is not heard");
        return false;
    }
    return true;
}

void BM_MainScreenMusicCpuVsMidiVoice(benchmark::State &state) {
    const std::string disc = BenchDisc();
    if (disc.empty()) {
        state.SkipWithError("the sample disc could not be generated");
        return;
    }
    for (auto _ : state) {
        double program = 0, voice = 0, busy = 0;
        {
            plat::testing::DriverOptions options;
            options.disc = disc;
            options.speed = 20;  // through the intros quickly
            plat::testing::Driver app(&WinMain, options);
            if (!MainScreenMusicHeard(app, state)) return;
            program = CoreShareOver(kWindow);
        }
        // The program has ended; the same tune through the same mixer, on the
        // same headless sink as the driver's.
        std::filesystem::current_path(disc);
        plat::SetClockSpeed(1);
        plat::StartAudio(plat::AudioOptions{});
        if (mciSendStringA("open \"Music\\Ralv27m1.mid\" alias Baseline", nullptr, 0, nullptr) != 0 ||
            mciSendStringA("play Baseline", nullptr, 0, nullptr) != 0) {
            state.SkipWithError("the tune does not play without the program");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (plat::VoiceLevel("Baseline") <= 0) {
            state.SkipWithError("the tune is not heard without the program");
            return;
        }
        voice = CoreShareOver(kWindow);

        // A poll without pause beside it, as the music thread once did.
        std::atomic<bool> polling{true};
        std::thread poller([&] {
            char mode[256];
            while (polling) mciSendStringA("status Baseline mode", mode, sizeof mode, nullptr);
        });
        busy = CoreShareOver(kWindow);
        polling = false;
        poller.join();
        mciSendStringA("close Baseline", nullptr, 0, nullptr);
        plat::StopAudio();

        state.counters["program_core_pct"] = 100 * program;
        state.counters["midi_voice_core_pct"] = 100 * voice;
        state.counters["excess_core_pct"] = 100 * (program - voice);
        state.counters["program_vs_voice"] = voice > 0 ? program / voice : 0;
        state.counters["unpaused_poll_core_pct"] = 100 * busy;
    }
}
BENCHMARK(BM_MainScreenMusicCpuVsMidiVoice)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A minute of the main screen with its music, the whole process's CPU (the
// guide's threads, the mixer, the synthesizer), against FluidSynth alone
// rendering a minute of the same tune with the same settings offline (the
// goal's baseline) and, beside it, playing that minute paced to real time:
// in the blocks the program's sink mixes, and as the program plays it, woken
// for every such block but rendering a stretch ahead at a time.
void BM_MainScreenMusicMinuteVsFluidSynth(benchmark::State &state) {
    const std::string disc = BenchDisc();
    const std::string font = bench::SystemSoundFont();
    if (disc.empty() || font.empty()) {
        state.SkipWithError(disc.empty() ? "the sample disc could not be generated" : "no SoundFont installed");
        return;
    }
    constexpr int kSeconds = 60;
    double program = 0, alone = 0, paced = 0, ahead = 0;
    for (auto _ : state) {
        plat::testing::DriverOptions options;
        options.disc = disc;
        options.speed = 20;  // through the intros quickly
        plat::testing::Driver app(&WinMain, options);
        if (!MainScreenMusicHeard(app, state)) return;
        program += kSeconds * CoreShareOver(std::chrono::seconds(kSeconds));
        const bench::ChildRun peer = bench::RunChild(
            {FLUIDSYNTH_RENDER_EXE, font, disc + "/Music/Ralv27m1.mid", std::to_string(kSeconds)}, disc);
        if (!peer.ran || peer.exitCode != 0) {
            state.SkipWithError("FluidSynth alone did not render the tune");
            return;
        }
        alone += std::atof(peer.output.c_str());
        // The same minute played as a player plays it: paced to real time in
        // the blocks the program's sink mixes.
        const bench::ChildRun player = bench::RunChild({FLUIDSYNTH_RENDER_EXE, font, disc + "/Music/Ralv27m1.mid",
                                                        std::to_string(kSeconds), std::to_string(plat::kMixRate / 100)},
                                                       disc);
        if (!player.ran || player.exitCode != 0) {
            state.SkipWithError("FluidSynth alone did not play the tune");
            return;
        }
        paced += std::atof(player.output.c_str());
        const bench::ChildRun aheadPlayer =
            bench::RunChild({FLUIDSYNTH_RENDER_EXE, font, disc + "/Music/Ralv27m1.mid", std::to_string(kSeconds),
                             std::to_string(plat::kMixRate / 100), std::to_string(plat::synth::kAheadFrames)},
                            disc);
        if (!aheadPlayer.ran || aheadPlayer.exitCode != 0) {
            state.SkipWithError("FluidSynth alone did not play the tune ahead");
            return;
        }
        ahead += std::atof(aheadPlayer.output.c_str());
    }
    const double n = double(state.iterations());
    state.counters["program_cpu_s"] = program / n;
    state.counters["fluidsynth_cpu_s"] = alone / n;
    state.counters["program_vs_fluidsynth"] = alone > 0 ? program / alone : 0;
    state.counters["fluidsynth_paced_cpu_s"] = paced / n;
    state.counters["program_vs_paced_fluidsynth"] = paced > 0 ? program / paced : 0;
    state.counters["fluidsynth_paced_ahead_cpu_s"] = ahead / n;
    state.counters["program_vs_paced_ahead_fluidsynth"] = ahead > 0 ? program / ahead : 0;
}
BENCHMARK(BM_MainScreenMusicMinuteVsFluidSynth)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
