#pragma once

namespace halvane {

// Hands memory the allocator keeps after a large free (a closed photo, a full-size save's picture)
// back to the system, where the allocator keeps it; elsewhere nothing.
void ReleaseFreedMemory();

}  // namespace halvane
