// The frames' spoken commentary: espeak-ng's Russian voice reading the page texts.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace disc {

struct Speech {
    std::vector<int16_t> samples;  // mono
    int rate = 0;
    double Seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// Reads a RIFF/WAVE file of 16-bit mono PCM; throws on anything else.
Speech ParseWav(const std::vector<uint8_t> &bytes);

// Speaks one UTF-8 text with the Russian voice. `scratch` is a private folder for the
// voice's input and output files. Throws when the voice is not installed or fails.
Speech SpeakRussian(const std::string &utf8, const std::filesystem::path &scratch, size_t tag);

// Speaks a list of texts on a few threads, in list order, while the caller goes on
// with other work; Get(i) waits for text i.
class SpeechPool {
  public:
    explicit SpeechPool(std::vector<std::string> texts, unsigned workers = 0);
    ~SpeechPool();
    SpeechPool(const SpeechPool &) = delete;
    SpeechPool &operator=(const SpeechPool &) = delete;

    const Speech &Get(size_t i);
    size_t Size() const { return texts_.size(); }

  private:
    void Work();

    std::vector<std::string> texts_;
    std::vector<std::optional<Speech>> done_;
    std::vector<std::exception_ptr> errors_;
    std::filesystem::path scratch_;
    std::mutex mutex_;
    std::condition_variable ready_;
    size_t next_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace disc
