// Media costs as ratios measured in the same run: MIDI through our mixer
// against FluidSynth's own player, a Cinepak movie through the avivideo device
// against FFmpeg decoding it, and the mixer's idle cost as a share of a core.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>
#include <mmsystem.h>
#include <windows.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/sdl/sdl_sink.h"
#include "ffmpeg_decoder.h"
#include "internal/audio.h"
#include "internal/clock.h"
#include "internal/display.h"
#include "internal/mixer.h"
#include "testing/hooks.h"

namespace {

// Sums user and system time over all threads of the process, so work done on mixer or decoder
// threads counts and sleeping does not. Only the difference between two readings means anything.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The process id in the name keeps two runs at the same time from writing over each other's files.
// Nothing is created here; the benchmarks remove the files they had written.
std::string TempPath(const std::string &name) {
    return (std::filesystem::temp_directory_path() / ("media_bench_" + std::to_string(getpid()) + "_" + name)).string();
}

// Writes a MIDI variable-length quantity: seven bits a byte, highest group first, with the top bit
// set on each byte but the last. The loop collects the groups lowest first and the final line
// emits them in reverse: 240 gives 0x70 then 0x01, written as 0x81 0x70. Zero still yields one
// byte. The four-byte buffer limits v to values below 2^28.
void PutVarLen(std::vector<uint8_t> &b, uint32_t v) {
    uint8_t tmp[4];
    int n = 0;
    do {
        tmp[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--) b.push_back(uint8_t(tmp[n] | (n ? 0x80 : 0)));
}

// Twenty seconds of a four-part arrangement: chords, a bass line, a melody
// and drums, at 120 beats a minute.
std::string WriteBenchSong() {
    std::vector<uint8_t> t;
    // Appends one track event: the ticks since the previous event, then its raw bytes. Events must
    // therefore be added in playing order.
    auto ev = [&](uint32_t delta, std::initializer_list<uint8_t> bytes) {
        PutVarLen(t, delta);
        t.insert(t.end(), bytes);
    };
    // The tempo is 0x07A120 = 500000 microseconds a quarter note, which is the 120 beats a minute.
    ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    ev(0, {0xC0, 48});  // strings
    ev(0, {0xC1, 33});  // bass
    ev(0, {0xC2, 0});   // piano
    const uint8_t roots[] = {48, 53, 55, 50};
    for (int bar = 0; bar < 10; ++bar) {
        const uint8_t r = roots[bar % 4];
        ev(0, {0x90, r, 70});
        ev(0, {0x90, uint8_t(r + 4), 70});
        ev(0, {0x90, uint8_t(r + 7), 70});
        for (int beat = 0; beat < 4; ++beat) {
            ev(0, {0x91, uint8_t(r - 12), 100});
            // The tenth channel is percussion in General MIDI: bass drum (36) on beats 0 and 2,
            // snare (38) on beats 1 and 3, with a closed hi-hat on each beat.
            ev(0, {0x99, uint8_t(beat % 2 ? 38 : 36), 110});
            ev(0, {0x99, 42, 80});
            for (int half = 0; half < 2; ++half) {
                // The offset runs from 0 to 7 over a bar, so with r = 48 the melody climbs by
                // semitones from 60 to 67.
                const uint8_t note = uint8_t(r + 12 + (beat * 2 + half) % 8);
                ev(0, {0x92, note, 90});
                // This is the only event with a nonzero delta, so it alone moves time on. At 480
                // ticks a quarter note, 240 ticks last 0.25 s; 10 bars of 4 beats of 2 halves make
                // 80 of them, or 20 s.
                ev(240, {0x82, note, 0});
            }
            ev(0, {0x81, uint8_t(r - 12), 0});
        }
        ev(0, {0x80, r, 0});
        ev(0, {0x80, uint8_t(r + 4), 0});
        ev(0, {0x80, uint8_t(r + 7), 0});
    }
    ev(0, {0xFF, 0x2F, 0x00});
    // The header chunk has a length of 6 and declares format 0, one track and 0x01E0 = 480 ticks a
    // quarter note. Changing that division changes the length of the song.
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    // The track length is stored big-endian, highest byte first, and can be written only once the
    // track is complete.
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(t.size() >> s));
    b.insert(b.end(), t.begin(), t.end());
    const std::string path = TempPath("song.mid");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    return path;
}

// Returns the path of an existing SoundFont: the library's configured default if that file is
// there, else the fixed fallback, else an empty string, which the caller takes as a failure. The
// string from fluid_settings_dupstr is a copy that has to be freed here.
std::string DefaultSoundFont(fluid_settings_t *settings) {
    char *def = nullptr;
    std::string font;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &def) == FLUID_OK && def) {
        font = def;
        fluid_free(def);
    }
    std::error_code ec;
    // The error_code overload makes a path that cannot be examined count as absent instead of
    // throwing.
    if (font.empty() || !std::filesystem::is_regular_file(font, ec)) font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    return std::filesystem::is_regular_file(font, ec) ? font : std::string();
}

// FluidSynth's own file player rendering the song offline, with the settings
// our synthesizer uses (no reverb or chorus, one rendering thread).
double FluidSynthBaselineCpu(const std::string &song, bool *ok) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_settings_t *settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", plat::kMixRate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    // With sample timing the player advances by the samples rendered, not by a system timer, so
    // the loop below can run faster than real time.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t *synth = new_fluid_synth(settings);
    const std::string font = DefaultSoundFont(settings);
    *ok = !font.empty() && fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED;
    double cpu = 0;
    if (*ok) {
        fluid_player_t *player = new_fluid_player(synth);
        fluid_player_add(player, song.c_str());
        std::vector<float> buf(512 * 2);
        // The clock starts after the SoundFont has loaded, as it does in SequencerCpu, so neither
        // side's figure includes loading.
        const double start = ProcessCpuSeconds();
        fluid_player_play(player);
        // Each pass renders 512 stereo frames into one interleaved buffer: left at offset 0, right
        // at offset 1, both with a stride of 2. The samples are discarded.
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING)
            fluid_synth_write_float(synth, 512, buf.data(), 0, 2, buf.data(), 1, 2);
        cpu = ProcessCpuSeconds() - start;
        // The player refers to the synth, and the synth to its settings, so they are deleted in
        // that order.
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return cpu;
}

// Plays the song through the MCI sequencer, pulling the audio with explicit RenderAudio calls so
// that it need not keep to real time. The CPU time covers the play command, the rendering and the
// status queries, but not the open or the close.
double SequencerCpu(const std::string &song) {
    plat::SetAudioManual(true);
    char mode[32] = "";
    mciSendStringA(("open " + song + " alias bench").c_str(), nullptr, 0, nullptr);
    plat::RenderAudio(512);  // the SoundFont is loaded by the open; settle the first block too
    const double start = ProcessCpuSeconds();
    mciSendStringA("play bench", nullptr, 0, nullptr);
    // The mode is asked for after each block, so the end is noticed up to one block of 4096 frames
    // late.
    do {
        plat::RenderAudio(4096);
        mciSendStringA("status bench mode", mode, sizeof mode, nullptr);
    } while (std::string(mode) == "playing");
    const double cpu = ProcessCpuSeconds() - start;
    mciSendStringA("close bench", nullptr, 0, nullptr);
    return cpu;
}

void BM_MidiThroughMixerVsFluidSynth(benchmark::State &state) {
    const std::string song = WriteBenchSong();
    double ours = 0, base = 0;
    bool ok = true;
    for (auto _ : state) {
        base += FluidSynthBaselineCpu(song, &ok);
        // Leaving the loop instead of returning lets the song file be removed before the error is
        // reported.
        if (!ok) break;
        ours += SequencerCpu(song);
    }
    std::filesystem::remove(song);
    if (!ok) {
        state.SkipWithError("no SoundFont installed");
        return;
    }
    state.counters["ours_cpu_s"] = ours / double(state.iterations());
    state.counters["fluidsynth_cpu_s"] = base / double(state.iterations());
    // Both totals cover the same iterations, so the division cancels. Above 1 means our path used
    // more CPU than FluidSynth's player.
    state.counters["ratio"] = ours / base;
}
BENCHMARK(BM_MidiThroughMixerVsFluidSynth)->Iterations(3)->Unit(benchmark::kMillisecond);

// A 320 x 240 Cinepak movie of moving gradients: 45 frames at 15 per second.
std::string WriteCinepakMovie() {
    const std::string path = TempPath("movie.avi");
    const int w = 320, h = 240, frames = 45;
    AVFormatContext *oc = nullptr;
    avformat_alloc_output_context2(&oc, nullptr, "avi", path.c_str());
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_CINEPAK);
    // An empty path tells the benchmark that the movie could not be made.
    if (!oc || !codec) return {};
    AVStream *st = avformat_new_stream(oc, nullptr);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->width = w;
    ctx->height = h;
    ctx->pix_fmt = AV_PIX_FMT_RGB24;
    ctx->time_base = {1, 15};
    ctx->gop_size = 15;
    bool ok = avcodec_open2(ctx, codec, nullptr) >= 0;
    if (ok) {
        avcodec_parameters_from_context(st->codecpar, ctx);
        st->time_base = ctx->time_base;
        ok = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
    }
    AVPacket *pkt = av_packet_alloc();
    // Takes out every packet the encoder has ready. Timestamps are rescaled because
    // avformat_write_header may replace the stream's time base with one of the muxer's choosing.
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(oc, pkt);
        }
    };
    for (int n = 0; ok && n < frames; ++n) {
        AVFrame *f = av_frame_alloc();
        f->format = ctx->pix_fmt;
        f->width = w;
        f->height = h;
        av_frame_get_buffer(f, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are stepped by linesize, which alignment can make wider than the 960 bytes
                // of 320 RGB24 pixels.
                uint8_t *p = f->data[0] + y * f->linesize[0] + x * 3;
                // The casts wrap modulo 256, and n shifts every channel so that successive frames
                // differ. At x = 100, y = 50, n = 10 the pixel is 140, 70, 96.
                p[0] = uint8_t(x + n * 4);
                p[1] = uint8_t(y * 2 - n * 3);
                p[2] = uint8_t((x ^ y) + n);
            }
        // The timestamp counts units of 1/15 s, so the 45 frames last 3 s.
        f->pts = n;
        avcodec_send_frame(ctx, f);
        drain();
        av_frame_free(&f);
    }
    // A null frame puts the encoder into draining mode; the packets it still holds must be written
    // before the trailer.
    avcodec_send_frame(ctx, nullptr);
    drain();
    if (ok) av_write_trailer(oc);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    // avformat_free_context does not close the output file, so that has to happen first.
    if (oc->pb) avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok ? path : std::string();
}

// The baseline: libavcodec decoding every frame of the same file on one
// thread, opening and probing it as the device does.
double FfmpegDecodeCpu(const std::string &path) {
    // Timing begins before Open so that probing the file is charged to the baseline, as opening is
    // to the device in MoviePlaybackCpu.
    const double start = ProcessCpuSeconds();
    bench_ffmpeg::VideoDecoder decoder;
    if (!decoder.Open(path)) return 0;
    AVFormatContext *fmt = decoder.fmt;
    AVCodecContext *ctx = decoder.ctx;
    const int idx = decoder.stream;
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    while (av_read_frame(fmt, pkt) >= 0) {
        // Packets of other streams are skipped. One packet need not yield exactly one frame, so
        // frames are received until the decoder has no more to give.
        if (pkt->stream_index == idx && avcodec_send_packet(ctx, pkt) >= 0)
            while (avcodec_receive_frame(ctx, frame) == 0) av_frame_unref(frame);
        av_packet_unref(pkt);
    }
    // The null packet ends the input, and the loop after it collects the frames the decoder was
    // still holding back.
    avcodec_send_packet(ctx, nullptr);
    while (avcodec_receive_frame(ctx, frame) == 0) av_frame_unref(frame);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    return ProcessCpuSeconds() - start;
}

// The process's CPU (every thread: the device's decodes and draws) of playing
// the movie to its end into a window; false when it did not play to the end.
double MoviePlaybackCpu(const std::string &path, HWND parent, bool *ok) {
    // The parent window's handle is passed as a decimal number inside the MCI command string.
    const std::string open =
        "open " + path + " alias bench style child parent " + std::to_string(reinterpret_cast<intptr_t>(parent));
    char position[32] = "", length[32] = "";
    const double start = ProcessCpuSeconds();
    *ok = mciSendStringA(open.c_str(), nullptr, 0, nullptr) == 0 &&
          mciSendStringA("put bench window at 0 0 320 240", nullptr, 0, nullptr) == 0 &&
          mciSendStringA("play bench wait", nullptr, 0, nullptr) == 0;
    // Position and length have to be read while the alias is still open. They are compared as
    // text, and an empty length counts as failure, so two unanswered queries cannot pass for a
    // finished movie.
    mciSendStringA("status bench position", position, sizeof position, nullptr);
    mciSendStringA("status bench length", length, sizeof length, nullptr);
    mciSendStringA("close bench", nullptr, 0, nullptr);
    const double cpu = ProcessCpuSeconds() - start;
    *ok = *ok && length[0] && std::string(position) == length;
    return cpu;
}

void BM_CinepakMovieVsFfmpegDecode(benchmark::State &state) {
    const std::string movie = WriteCinepakMovie();
    if (movie.empty()) {
        state.SkipWithError("no Cinepak encoder");
        return;
    }
    plat::SetAudioManual(true);
    plat::CreateDisplay(800, 600, 32);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MovieBenchParent";
    RegisterClassA(&wc);
    HWND parent = CreateWindowExA(0, "MovieBenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    // Frames are due at once: the measure is the work, not the waiting.
    plat::SetClockSpeed(1000);
    double ours = 0, base = 0;
    bool played = true;
    for (auto _ : state) {
        base += FfmpegDecodeCpu(movie);
        bool ok = false;
        ours += MoviePlaybackCpu(movie, parent, &ok);
        // One failed playback marks the whole run as failed, whatever later iterations do.
        played = played && ok;
    }
    // The last frame is on the display: a device that skipped its drawing
    // would look fast.
    played = played && plat::ReadDisplayPixel(100, 100) != 0;
    // The clock speed outlives this function, so it is put back before either exit, along with the
    // window and the file.
    plat::SetClockSpeed(1);
    DestroyWindow(parent);
    std::filesystem::remove(movie);
    if (!played) {
        state.SkipWithError("the movie did not play to its end onto the display");
        return;
    }
    state.counters["ours_cpu_s"] = ours / double(state.iterations());
    state.counters["ffmpeg_cpu_s"] = base / double(state.iterations());
    state.counters["ratio"] = ours / base;
}
BENCHMARK(BM_CinepakMovieVsFfmpegDecode)->Iterations(20)->Unit(benchmark::kMillisecond);

// The process's share of a core over two seconds of each iteration.
double IdleShareOfACore(benchmark::State &state) {
    // Totals are kept over all iterations and divided once. For example, 0.01 s of CPU over 2 s
    // gives 0.005. The result can exceed 1 when several threads are busy.
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpu += ProcessCpuSeconds() - c0;
        // The elapsed time is measured because a sleep may last longer than the two seconds asked
        // for.
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    return wall > 0 ? cpu / wall : 0;
}

// The process's CPU while the mixer runs its headless sink with no voice.
void BM_MixerIdleShareOfACore(benchmark::State &state) {
    plat::SetAudioManual(false);
    state.counters["share_of_core"] = IdleShareOfACore(state);
    plat::SetAudioManual(true);
}
BENCHMARK(BM_MixerIdleShareOfACore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the SDL output on one of SDL's drivers that need no sound
// card (named by the argument: 0 dummy, 1 disk to /dev/null), as a user with
// a sound device runs: the mixer's share beside SDL's own thread.
void BM_SdlMixerIdleShareOfACore(benchmark::State &state) {
    const char *driver = state.range(0) == 0 ? "dummy" : "disk";
    plat::SetAudioManual(false);
    // SDL reads these variables while its audio is being opened, so they must be set before
    // StartAudio. They are removed right after it, on the failure path too, so that later audio
    // starts do not pick them up.
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const bool opened = plat::StartAudio({plat::MakeSdlAudioSink, ""});
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    if (!opened) {
        plat::SetAudioManual(true);
        state.SkipWithError("this SDL has no such audio driver");
        return;
    }
    const uint64_t mixed0 = plat::MixedFrames();
    state.counters["share_of_core"] = IdleShareOfACore(state);
    // The count of frames mixed during the measurement shows whether the mixer was running at all;
    // a low CPU share beside a zero here would mean nothing.
    state.counters["mixed_frames"] = double(plat::MixedFrames() - mixed0);
    plat::StopAudio();
    plat::SetAudioManual(true);
}
// Each argument is a separate run, one per driver. Real time is reported because the loop mostly
// sleeps.
BENCHMARK(BM_SdlMixerIdleShareOfACore)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
