// Share flags of the Windows C runtime's shared opens.
#ifndef ROVENGAL_SHARE_H
#define ROVENGAL_SHARE_H
#include <io.h>
#endif
