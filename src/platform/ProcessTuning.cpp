#include "ProcessTuning.h"

#include <cstdlib>   // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void tuneProcessMemory()
{
#if defined(__GLIBC__)
    // Keep up to 64 MiB of freed memory instead of handing it back at once:
    // each build would otherwise fault its whole heap in again.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace Platform
