#include "platform/memory_policy.h"

#include <cstdlib>  // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace halvane {

void ReturnLargeBuffersToTheSystem() {
#if defined(__GLIBC__)
  // A fixed threshold also stops glibc's dynamic one from moving up.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace halvane
