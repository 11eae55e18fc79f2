// The peer the guide's music is measured against: FluidSynth alone rendering
// a MIDI file, looped, with the settings the guide's synthesizer uses (its
// sample rate, no reverb or chorus, one rendering thread, only the samples of
// the selected presets in memory). It prints the CPU seconds the rendering
// took; its parent reads the peak resident size from its exit.
//
//   fluidsynth-render SOUNDFONT MIDI SECONDS [BLOCK [AHEAD]]
//
// Without BLOCK it renders offline, as fast as it can, in 512-frame blocks.
// With BLOCK it plays: blocks of that many frames, each one when a sound card
// would take it (a block's worth of real time after the one before), as a
// player does. With AHEAD as well it renders AHEAD frames at a time, whenever
// what it rendered before has been played, and still wakes for every block,
// as a player that renders ahead of its sound card does.
#include <fluidsynth.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: %s SOUNDFONT MIDI SECONDS [BLOCK [AHEAD]]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[3]);
    constexpr int kRate = 44100;
    const bool paced = argc >= 5;
    const int block = paced ? std::atoi(argv[4]) : 512;
    const int ahead = argc == 6 ? std::atoi(argv[5]) : block;
    if (block <= 0 || block > kRate || ahead < block || ahead > kRate) {
        std::fprintf(stderr, "%s: blocks of %d frames rendered %d at a time cannot be played\n", argv[0], block, ahead);
        return 2;
    }
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_settings_t *settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t *synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, argv[1], 1) == FLUID_FAILED) {
        std::fprintf(stderr, "%s: cannot load the SoundFont %s\n", argv[0], argv[1]);
        return 1;
    }
    fluid_player_t *player = new_fluid_player(synth);
    if (fluid_player_add(player, argv[2]) != FLUID_OK) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    fluid_player_set_loop(player, -1);
    std::vector<float> left(static_cast<size_t>(ahead)), right(static_cast<size_t>(ahead));
    const double start = CpuSeconds();
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    const long blockNs = long(int64_t(block) * 1000000000 / kRate);
    fluid_player_play(player);
    long unplayed = 0;  // frames rendered and not yet taken
    for (long frames = 0; frames < long(seconds * kRate); frames += block) {
        if (unplayed < block) {
            fluid_synth_write_float(synth, ahead, left.data(), 0, 1, right.data(), 0, 1);
            unplayed += ahead;
        }
        unplayed -= block;
        if (!paced) continue;
        due.tv_nsec += blockNs;
        while (due.tv_nsec >= 1000000000) {
            due.tv_nsec -= 1000000000;
            ++due.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
    }
    std::printf("%.6f\n", CpuSeconds() - start);
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return 0;
}
