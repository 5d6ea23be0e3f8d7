// Process-wide settings made once, first thing in main().
#pragma once

namespace Platform {

// With glibc, freed memory is handed back to the system eagerly, so every
// build (a new thread with a heap of its own) faults its memory in again.
void tuneProcessMemory();

} // namespace Platform
