// The avivideo device (being written): until then every movie fails to open.
#include <mmsystem.h>

#include "winmm/mci_devices.h"

namespace plat::mci {

uint32_t OpenVideoDevice(const OpenArgs &, std::unique_ptr<Device> *) { return MCIERR_CANNOT_LOAD_DRIVER; }

}  // namespace plat::mci
