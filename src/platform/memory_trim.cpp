#include "platform/memory_trim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace halvane {

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  // glibc raises its mmap threshold after a large free, so the next photos come from the heap,
  // which it returns only when asked.
  malloc_trim(0);
#endif
}

}  // namespace halvane
