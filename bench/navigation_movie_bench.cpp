// A section screen's film, looping beside its buttons for 30 seconds: the CPU
// of the movie device's thread (reading, decoding, converting and drawing each
// frame) against FFmpeg alone decoding as many frames of the same file on one
// thread, in one run.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "content/content_manifest.h"
#include "ffmpeg_decoder.h"
#include "guide_bench.h"
#include "testing/driver.h"

namespace {

constexpr int kSeconds = 30;
constexpr const char *kMovie = "Traditions_Window/Back_Movie.Avi";

// CPU seconds of this process's threads of that name (their run time in the
// scheduler's own nanoseconds), and how many there are.
double ThreadsCpuSeconds(const std::string &name, int *count) {
    *count = 0;
    double seconds = 0;
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    while (dirent *e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        const std::string dir = std::string("/proc/self/task/") + e->d_name;
        std::string comm;
        std::getline(std::ifstream(dir + "/comm"), comm);
        if (comm != name) continue;
        unsigned long long ns = 0;
        if (std::ifstream(dir + "/schedstat") >> ns) {
            seconds += double(ns) * 1e-9;
            ++*count;
        }
    }
    closedir(tasks);
    return seconds;
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// FFmpeg decoding `frames` video frames of the file, from its start again at
// its end, on this thread; the frame rate through *fps. Negative on failure.
double FfmpegDecodeCpu(const std::string &path, double seconds, double *fps) {
    const double start = ThreadCpuSeconds();
    bench_ffmpeg::VideoDecoder decoder;
    if (!decoder.Open(path)) return -1;
    AVFormatContext *fmt = decoder.fmt;
    AVCodecContext *ctx = decoder.ctx;
    const int idx = decoder.stream;
    const AVRational rate =
        fmt->streams[idx]->avg_frame_rate.num ? fmt->streams[idx]->avg_frame_rate : fmt->streams[idx]->r_frame_rate;
    *fps = rate.den ? av_q2d(rate) : 15;
    const long frames = long(seconds * *fps);
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    long decoded = 0;
    while (decoded < frames) {
        if (av_read_frame(fmt, pkt) < 0) {
            avcodec_send_packet(ctx, nullptr);
            while (avcodec_receive_frame(ctx, frame) == 0) ++decoded;
            avcodec_flush_buffers(ctx);
            if (av_seek_frame(fmt, idx, 0, AVSEEK_FLAG_BACKWARD) < 0) break;
            continue;
        }
        if (pkt->stream_index == idx && avcodec_send_packet(ctx, pkt) >= 0)
            while (avcodec_receive_frame(ctx, frame) == 0) ++decoded;
        av_packet_unref(pkt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    return decoded >= frames ? ThreadCpuSeconds() - start : -1;
}

void BM_BackMovieThreadVsFfmpegDecode(benchmark::State &state) {
    const std::string disc = bench::BenchDisc();
    if (disc.empty()) {
        state.SkipWithError("the sample disc could not be generated");
        return;
    }
    double movie = 0, alone = 0, fps = 0;
    for (auto _ : state) {
        plat::testing::DriverOptions options;
        options.disc = disc;
        options.speed = 20;  // through the intros quickly
        plat::testing::Driver app(&WinMain, options);
        if (!app.WaitTrace("mci", "open \"Music\\Ralv27m1.mid\" alias Music -> 0", 60000) || !app.WaitIdle()) {
            state.SkipWithError("the main screen never appeared");
            return;
        }
        app.SetSpeed(1);
        const content::Rect &traditions = content::kSection[0].place;
        app.Click(traditions.CentreX(), traditions.CentreY());
        if (!app.WaitTrace("mci", "play Back_Movie repeat -> 0", 10000) || !app.WaitIdle()) {
            state.SkipWithError("the section's film never started");
            return;
        }
        int threads = 0;
        const double before = ThreadsCpuSeconds("movie", &threads);
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
        const double after = ThreadsCpuSeconds("movie", &threads);
        if (threads != 1) {
            state.SkipWithError("not one film playing");
            return;
        }
        movie += after - before;
        const double decode = FfmpegDecodeCpu(disc + "/" + kMovie, kSeconds, &fps);
        if (decode <= 0) {
            state.SkipWithError("FFmpeg could not decode the film");
            return;
        }
        alone += decode;
    }
    const double n = double(state.iterations());
    state.counters["movie_thread_cpu_s"] = movie / n;
    state.counters["ffmpeg_cpu_s"] = alone / n;
    state.counters["fps"] = fps;
    state.counters["movie_vs_ffmpeg"] = alone > 0 ? movie / alone : 0;
}
BENCHMARK(BM_BackMovieThreadVsFfmpegDecode)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
