// A section screen's film, looping beside its buttons for 30 seconds: the CPU
// of the movie device's thread (reading, decoding, converting and drawing each
// frame) against FFmpeg alone decoding as many frames of the same file on one
// thread, in one run. A second baseline, measured over the same 30 seconds on
// a thread of its own: FFmpeg decoding the same frames paced at the film's
// rate, one a wake-up, waiting as the movie thread does; the floor of paced
// playback before any conversion or drawing (colder decodes, a timed wake-up
// a frame). A third, the floor of a player that decodes ahead: FFmpeg
// decoding the same frames in bursts of eight into a queue that holds them,
// one frame given back a wake-up at the film's rate, as the movie thread
// decodes a film of stand-alone pictures.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/content_manifest.h"
#include "ffmpeg_decoder.h"
#include "guide_bench.h"
#include "testing/driver.h"

namespace {

constexpr int kSeconds = 30;
constexpr const char *kMovie = "Traditions_Window/Back_Movie.Avi";
constexpr int kBurst = 8;  // the movie device's queue of stand-alone pictures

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

// FFmpeg decoding the file's frames at the film's rate, one frame a wake-up
// (a condition variable's timed wait on the steady clock, the movie thread's
// wait), from its start again at its end, until Stop; its thread's CPU. With
// a burst above one, a wake-up that finds the queue of decoded frames empty
// fills it with that many in a row, and each wake-up gives one back.
class PacedDecode {
  public:
    PacedDecode(const std::string &path, int burst) : burst_(burst), thread_([this, path] { cpu_ = Run(path); }) {}
    ~PacedDecode() { Stop(); }
    // The thread's CPU seconds; negative when the file did not decode.
    double Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return cpu_;
    }

  private:
    double Run(const std::string &path) {
        bench_ffmpeg::VideoDecoder decoder;
        if (!decoder.Open(path)) return -1;
        const double start = ThreadCpuSeconds();  // the film's device opened its file before the measure too
        AVFormatContext *fmt = decoder.fmt;
        const int idx = decoder.stream;
        const AVRational rate =
            fmt->streams[idx]->avg_frame_rate.num ? fmt->streams[idx]->avg_frame_rate : fmt->streams[idx]->r_frame_rate;
        const auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(rate.num ? av_q2d(av_inv_q(rate)) : 0.1));
        AVPacket *pkt = av_packet_alloc();
        std::deque<AVFrame *> queue;  // decoded, not yet given back
        std::vector<AVFrame *> spare;
        auto due = std::chrono::steady_clock::now();
        // The next frame into `frame`; false when the file cannot go on.
        auto decodeOne = [&](AVFrame *frame) {
            for (;;) {
                if (av_read_frame(fmt, pkt) < 0) {
                    avcodec_flush_buffers(decoder.ctx);
                    if (av_seek_frame(fmt, idx, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
                    continue;
                }
                bool got = false;
                if (pkt->stream_index == idx && avcodec_send_packet(decoder.ctx, pkt) >= 0)
                    got = avcodec_receive_frame(decoder.ctx, frame) == 0;
                av_packet_unref(pkt);
                if (got) return true;
            }
        };
        bool failed = false;
        std::unique_lock lock(mutex_);
        while (!stop_ && !failed) {
            lock.unlock();
            // An empty queue fills with a burst of frames decoded in a row.
            if (queue.empty()) {
                while (queue.size() < size_t(burst_)) {
                    AVFrame *frame = spare.empty() ? av_frame_alloc() : spare.back();
                    if (!spare.empty()) spare.pop_back();
                    if (!decodeOne(frame)) {
                        failed = true;
                        spare.push_back(frame);
                        break;
                    }
                    queue.push_back(frame);
                }
            }
            if (!queue.empty()) {
                av_frame_unref(queue.front());
                spare.push_back(queue.front());
                queue.pop_front();
            }
            lock.lock();
            due += frameTime;
            wake_.wait_until(lock, due, [this] { return stop_; });
        }
        lock.unlock();
        for (AVFrame *f : queue) av_frame_free(&f);
        for (AVFrame *f : spare) av_frame_free(&f);
        av_packet_free(&pkt);
        return failed ? -1 : ThreadCpuSeconds() - start;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    double cpu_ = -1;
    const int burst_;
    std::thread thread_;  // last: starts once the rest is made
};

void BM_BackMovieThreadVsFfmpegDecode(benchmark::State &state) {
    const std::string disc = bench::BenchDisc();
    if (disc.empty()) {
        state.SkipWithError("the sample disc could not be generated");
        return;
    }
    double movie = 0, alone = 0, paced = 0, burst = 0, fps = 0;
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
        PacedDecode pacedDecode(disc + "/" + kMovie, 1);
        PacedDecode burstDecode(disc + "/" + kMovie, kBurst);
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
        const double after = ThreadsCpuSeconds("movie", &threads);
        const double pacedCpu = pacedDecode.Stop();
        const double burstCpu = burstDecode.Stop();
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
        if (pacedCpu <= 0) {
            state.SkipWithError("FFmpeg could not decode the film at its pace");
            return;
        }
        paced += pacedCpu;
        if (burstCpu <= 0) {
            state.SkipWithError("FFmpeg could not decode the film in bursts at its pace");
            return;
        }
        burst += burstCpu;
    }
    const double n = double(state.iterations());
    state.counters["movie_thread_cpu_s"] = movie / n;
    state.counters["ffmpeg_cpu_s"] = alone / n;
    state.counters["fps"] = fps;
    state.counters["movie_vs_ffmpeg"] = alone > 0 ? movie / alone : 0;
    state.counters["paced_ffmpeg_cpu_s"] = paced / n;
    state.counters["movie_vs_paced_ffmpeg"] = paced > 0 ? movie / paced : 0;
    state.counters["burst_ffmpeg_cpu_s"] = burst / n;
    state.counters["movie_vs_burst_ffmpeg"] = burst > 0 ? movie / burst : 0;
    state.counters["burst_ffmpeg_vs_ffmpeg"] = alone > 0 ? burst / alone : 0;
}
BENCHMARK(BM_BackMovieThreadVsFfmpegDecode)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
