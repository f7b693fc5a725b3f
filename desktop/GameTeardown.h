#pragma once
// Releases every process-wide object of the game and empties the engine's
// caches and registries, so a process can quit cleanly or a test can boot the
// game again from scratch.
namespace GameTeardown {
void run();
}
