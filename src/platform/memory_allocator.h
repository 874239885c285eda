// How the C library's allocator gives large blocks back. glibc's serves a block above its
// mapping threshold from a mapping of its own, returned to the system when freed, but every
// such free raises the threshold to the freed block's size: from then on, blocks up to that size
// come from the heap, which keeps the room they leave. The windows' frame buffers (a few MiB
// each, made and freed whenever a window is shown, resized or closed) are such blocks; once a
// larger one had been freed as the windows changed at the hand-off, the game window's buffers
// piled up in the heap, and the program held some 90 MiB more than the same page in a bare
// browser, rising in steps over the first hour.
#pragma once

namespace lv::platform {

// Keeps the mapping threshold at the allocator's starting value, so that every large block is
// a mapping of its own again. Called when the game begins, not at start-up: there the moving
// threshold lets the pictures and the engine's start reuse the heap's room instead of mapping
// and clearing fresh memory for each block, which shows the launcher some 70 ms sooner. No
// effect where the allocator has no such threshold.
void KeepLargeBlocksMapped();

}  // namespace lv::platform
