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

#include "internal/audio.h"
#include "internal/clock.h"
#include "internal/mixer.h"
#include "testing/driver.h"

namespace {

constexpr auto kWindow = std::chrono::seconds(3);  // real time per measurement

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Share of one core the process used over the window.
double CoreShareOver(std::chrono::steady_clock::duration window) {
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (ProcessCpuSeconds() - cpu0) / real;
}

// The sample disc of this build, generated on first use.
std::string BenchDisc() {
    const std::string disc = std::string(NAVIGATION_BENCH_DIR) + "/disc-probes";
    if (!std::filesystem::exists(disc + "/Music/Ralv27m1.mid")) {
        const std::string command = std::string("\"") + SAMPLE_DISC_EXE + "\" --probes \"" + disc + "\" >/dev/null";
        if (std::system(command.c_str()) != 0) return {};
    }
    return disc;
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
            if (!app.WaitTrace("mci", "open \"Music\\Ralv27m1.mid\" alias Music -> 0", 60000)) {
                state.SkipWithError("the main screen's music never started");
                return;
            }
            app.SetSpeed(1);
            app.WaitIdle();
            if (app.VoiceLevel("Music") <= 0 && !app.WaitUntil([&] { return app.VoiceLevel("Music") > 0; })) {
                state.SkipWithError("the main screen's music is not heard");
                return;
            }
            program = CoreShareOver(kWindow);
        }
        // The program has ended; the same tune through the same mixer, on the
        // same headless sink as the driver's.
        std::filesystem::current_path(disc);
        plat::SetClockSpeed(1);
        plat::AudioOptions audio;
        audio.output = plat::AudioOutput::Headless;
        plat::StartAudio(audio);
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

}  // namespace
