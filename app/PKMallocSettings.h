#pragma once

// How the process's allocator keeps memory: set once at the start of main, before anything
// allocates, by the game and by the benchmarks that measure it.
namespace PKMallocSettings {
void apply();
}
