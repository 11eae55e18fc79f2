// Feeds arbitrary command strings to the MCI parser, and through the whole
// mciSendStringA path for every verb that does not open files.
#include <mmsystem.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "winmm/mci_command.h"
#include "winmm/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the target: the MIDI file reader shares the run.
    if (data[0] == 'M') {
        plat::ParseMidiFile(data + 1, size - 1);
        return 0;
    }
    std::string text(reinterpret_cast<const char *>(data), size);
    text.resize(std::min<size_t>(text.find('\0'), text.size()));
    plat::mci::Command cmd;
    if (plat::mci::ParseCommand(text, &cmd) == 0 && cmd.verb != plat::mci::Verb::Open) {
        char answer[16];
        mciSendStringA(text.c_str(), answer, sizeof answer, nullptr);
    }
    return 0;
}
