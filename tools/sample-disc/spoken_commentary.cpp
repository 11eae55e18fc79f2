/*
 * Turns Russian texts into PCM samples by running espeak-ng once per text, spread over a few
 * threads. Workers claim indices under the mutex, call SpeakRussian without holding it, and store
 * a result or an exception in the slot of the same index, where Get waits for it. SpeakRussian
 * exchanges text, sound and error messages with the child process through files in the scratch
 * folder, and ParseWav decodes the sound. A failure stops further texts from being claimed and
 * reaches the caller through Get.
 */
#include "spoken_commentary.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char **environ;

namespace disc {

namespace {

// Neither reader checks bounds; callers must make sure the bytes exist.
uint32_t Le16(const std::vector<uint8_t> &b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t Le32(const std::vector<uint8_t> &b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

std::vector<uint8_t> ReadFile(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.filename().string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path &p, const std::string &text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
    // Flushing first brings out errors still hidden in the buffer, such as a full disk.
    if (!out.flush()) throw std::runtime_error("cannot write " + p.filename().string());
}

// The scratch folder goes away with the pool, also when generation stops early.
std::filesystem::path MakeScratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sample-disc-voice-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable string, which then holds the
    // real name.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error(std::string("cannot make a scratch folder: ") + strerror(errno));
    return tmpl;
}

// Ties the spawn actions to a scope, so they are released when SpeakRussian throws too. Copying is
// barred because both copies would destroy the same object.
class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&fa_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&fa_); }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
    posix_spawn_file_actions_t *get() { return &fa_; }

  private:
    posix_spawn_file_actions_t fa_;
};

}  // namespace

// Walks the chunks, skipping unknown ones, and returns at the first data chunk. The format chunk
// must come before it.
Speech ParseWav(const std::vector<uint8_t> &b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error("the voice's output is not a RIFF/WAVE file");
    Speech s;
    bool haveFormat = false;
    // Chunk sizes are not trusted: a streamed file may carry a placeholder in the data size.
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = Le32(b, at + 4);
        size_t body = at + 8;
        // The size is cut to the bytes left: a data chunk claiming 0xFFFFFFFF with 1000 bytes
        // behind it counts as 1000. The loop condition keeps body within the file, so the
        // subtraction cannot wrap.
        size_t avail = std::min<size_t>(size, b.size() - body);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (avail < 16) throw std::runtime_error("short WAVE format chunk");
            if (Le16(b, body) != 1 || Le16(b, body + 2) != 1 || Le16(b, body + 14) != 16)
                throw std::runtime_error("the voice's output is not 16-bit mono PCM");
            s.rate = int(Le32(b, body + 4));
            if (s.rate <= 0) throw std::runtime_error("WAVE file without a sample rate");
            haveFormat = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (!haveFormat) throw std::runtime_error("WAVE data before its format");
            // An odd last byte is dropped, as it is only half a sample.
            s.samples.resize(avail / 2);
            for (size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = int16_t(Le16(b, body + 2 * i));
            return s;
        }
        // Chunks are padded to an even length, so a body of 5 bytes moves on by 6.
        at = body + avail + (avail & 1);
    }
    throw std::runtime_error("WAVE file without data");
}

// The tag goes into the file names, so calls sharing a scratch folder need different tags.
Speech SpeakRussian(const std::string &utf8, const std::filesystem::path &scratch, size_t tag) {
    const std::filesystem::path text = scratch / ("text" + std::to_string(tag) + ".txt");
    const std::filesystem::path wav = scratch / ("speech" + std::to_string(tag) + ".wav");
    const std::filesystem::path err = scratch / ("errors" + std::to_string(tag) + ".txt");
    // The text goes through a file, so nothing in it can be taken for an option.
    WriteFile(text, utf8);

    SpawnActions fa;
    posix_spawn_file_actions_addopen(fa.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(fa.get(), 1, "/dev/null", O_WRONLY, 0);
    // The child's error output is kept in a file, to be quoted in the exception if it fails.
    posix_spawn_file_actions_addopen(fa.get(), 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string textArg = text.string(), wavArg = wav.string();
    // argv takes pointers to non-const char, hence the arrays in place of literals. The value 1
    // for -b declares the input as UTF-8.
    char prog[] = "espeak-ng", v[] = "-v", ru[] = "ru", b[] = "-b", one[] = "1", f[] = "-f", w[] = "-w";
    char *argv[] = {prog, v, ru, b, one, f, textArg.data(), w, wavArg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error code itself, so rc is tested and not errno.
    int rc = posix_spawnp(&pid, prog, fa.get(), nullptr, argv, environ);
    if (rc == ENOENT)
        throw std::runtime_error("espeak-ng is not installed; the frames' speech needs it (scripts/setup installs it)");
    if (rc != 0) throw std::runtime_error(std::string("cannot start espeak-ng: ") + strerror(rc));
    int status = 0;
    // A signal can interrupt the wait; it is then repeated, so the child is still reaped.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error(std::string("waiting for espeak-ng: ") + strerror(errno));
    // A clean exit is not enough: the sound file must also be there.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(wav)) {
        std::vector<uint8_t> msg = ReadFile(err);
        std::string why(msg.begin(), msg.end());
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
        throw std::runtime_error("espeak-ng failed on \"" + utf8.substr(0, 40) + "...\"" +
                                 (why.empty() ? std::string() : ": " + why) +
                                 " (scripts/setup installs it with its Russian voice)");
    }
    Speech s = ParseWav(ReadFile(wav));
    std::error_code ec;
    // Errors while deleting are ignored. After a failure the files stay until the folder itself is
    // removed.
    for (const auto &p : {text, wav, err}) std::filesystem::remove(p, ec);
    // Empty or nearly silent output counts as a failure too, although the voice reported success.
    bool sound = std::any_of(s.samples.begin(), s.samples.end(), [](int16_t x) { return std::abs(x) > 512; });
    if (!sound) throw std::runtime_error("espeak-ng produced silence for \"" + utf8.substr(0, 40) + "...\"");
    return s;
}

// The slots are sized from texts_ after the move into it, which relies on texts_ being declared
// before them. Threads start in the body, once all members exist.
SpeechPool::SpeechPool(std::vector<std::string> texts, unsigned workers)
    : texts_(std::move(texts)), done_(texts_.size()), errors_(texts_.size()), scratch_(MakeScratch()) {
    // hardware_concurrency may return 0, so the clamp gives at least one worker. With 16 cores and
    // 3 texts, the limit of 4 then drops to 3.
    if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    workers = std::min<unsigned>(workers, unsigned(std::max<size_t>(texts_.size(), 1)));
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

// Workers finish the text they are on and then see stop_. They must be joined before the folder is
// removed, since they still use files in it.
SpeechPool::~SpeechPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    for (std::thread &t : threads_) t.join();
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
}

void SpeechPool::Work() {
    for (;;) {
        size_t i;
        {
            std::lock_guard lock(mutex_);
            if (stop_ || next_ >= texts_.size()) return;
            i = next_++;
        }
        std::optional<Speech> result;
        std::exception_ptr error;
        try {
            // Runs without the lock, so other workers and Get are not held up while the voice
            // speaks.
            result = SpeakRussian(texts_[i], scratch_, i);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            if (error) {
                errors_[i] = error;
                stop_ = true;  // one failure fails the disc; no point speaking the rest
            } else {
                done_[i] = std::move(result);
            }
        }
        // Wakes all waiters, since they may wait for different texts and a failure concerns each
        // of them.
        ready_.notify_all();
    }
}

// The reference stays valid while the pool lives: the slots are never resized, and each index is
// claimed once. An index out of range throws from at().
const Speech &SpeechPool::Get(size_t i) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] {
        if (done_.at(i) || errors_[i]) return true;
        // Stopped after another text failed: that failure is the one to report.
        return stop_ && std::any_of(errors_.begin(), errors_.end(), [](const auto &e) { return bool(e); });
    });
    // A finished text is returned even when another one has failed.
    if (done_[i]) return *done_[i];
    // The first error in list order is rethrown, whichever came first in time: if texts 2 and 5
    // failed, Get(5) reports that of text 2.
    for (const auto &e : errors_)
        if (e) std::rethrow_exception(e);
    throw std::logic_error("speech pool stopped");
}

}  // namespace disc
