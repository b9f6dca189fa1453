#pragma once

namespace halvane {

// Picture buffers (megabytes each) are taken straight from the system and handed back when freed,
// so a photo's working images do not stay behind in the allocator's heap once the next photo comes:
// without this, glibc raises its threshold after the first large free and keeps every later buffer
// in a heap that never shrinks. Call once, first thing in main().
void ReturnLargeBuffersToTheSystem();

}  // namespace halvane
