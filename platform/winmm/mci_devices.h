// The device drivers behind mciSendStringA, one file each.
#pragma once
#include <memory>

#include "winmm/mci_device.h"

namespace plat::mci {

uint32_t OpenWaveDevice(const OpenArgs &args, std::unique_ptr<Device> *out);
uint32_t OpenSequencerDevice(const OpenArgs &args, std::unique_ptr<Device> *out);
uint32_t OpenVideoDevice(const OpenArgs &args, std::unique_ptr<Device> *out);

}  // namespace plat::mci
