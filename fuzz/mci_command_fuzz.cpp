// Feeds arbitrary command strings through the whole mciSendStringA path, opens
// included: an input is up to eight commands, one a line, sent from a folder
// of small real media (a.wav, a.mid, a.avi, so that opens reach the devices)
// and followed by "close all". An input starting with 'M' goes to the MIDI
// file reader instead.
#include <fcntl.h>
#include <mmsystem.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "internal/clock.h"
#include "media_encode.h"
#include "media_files.h"
#include "winmm/mci_command.h"
#include "winmm/midi_file.h"

namespace {

constexpr int kMaxCommands = 8;

class MediaFolder {
  public:
    MediaFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mci-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        Write("a.wav", media_test::ToneWav(300));
        Write("a.mid", media_test::MelodyMidi(3, 100));
        media_test::TestMovie movie;
        movie.sound = true;
        if (media_test::WriteMovie((root_ / "a.avi").string(), movie).empty()) std::abort();
        rootFd_ = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        startFd_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (rootFd_ < 0 || startFd_ < 0) std::abort();
        // Waited plays end in a few milliseconds.
        plat::SetClockSpeed(100);
    }
    ~MediaFolder() {
        close(rootFd_);
        close(startFd_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // The commands run in the media folder; the fuzzer's corpus paths are
    // relative to where it started.
    void Enter() const {
        if (fchdir(rootFd_) != 0) std::abort();
    }
    void Leave() const {
        if (fchdir(startFd_) != 0) std::abort();
    }

  private:
    void Write(const char *name, const std::vector<uint8_t> &bytes) {
        std::ofstream(root_ / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::path root_;
    int rootFd_ = -1, startFd_ = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the target: the MIDI file reader shares the run.
    if (data[0] == 'M') {
        plat::ParseMidiFile(data + 1, size - 1);
        return 0;
    }
    static const MediaFolder folder;
    std::string_view text(reinterpret_cast<const char *>(data), size);
    text = text.substr(0, text.find('\0'));
    folder.Enter();
    for (int n = 0; n < kMaxCommands && !text.empty(); ++n) {
        const size_t end = text.find('\n');
        const std::string line(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        plat::mci::Command cmd;
        // A waited play that repeats never returns, as it would not anywhere.
        if (plat::mci::ParseCommand(line, &cmd) == 0 && cmd.wait && cmd.repeat) continue;
        char answer[16];
        mciSendStringA(line.c_str(), answer, sizeof answer, nullptr);
    }
    mciSendStringA("close all", nullptr, 0, nullptr);
    folder.Leave();
    return 0;
}
