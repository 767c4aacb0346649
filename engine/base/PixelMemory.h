// Memory for pixel buffers (decoded pictures, drawing targets). A buffer of
// 64 KiB or more is a mapping of its own: it comes zero-filled, asks for
// huge pages where the system offers them (a 1080 x 1920 picture then
// takes a few page faults instead of some two thousand), and goes back to
// the system as soon as it is freed, so the resident set follows what is
// in use. Smaller ones come from the heap. (Pictures of up to 1 MiB taken
// from the heap, dropped and decoded again screen after screen, left it
// holes that kept some 4 MB more resident and grew through a long run.)
#pragma once

#include <cstddef>

namespace eng {

// Null when the memory cannot be had. `zeroed` false: a small buffer may
// hold anything (its user writes every byte).
void* allocatePixels(std::size_t bytes, bool zeroed = true);
// `bytes` is the size it was allocated with; null does nothing.
void freePixels(void* pixels, std::size_t bytes);

}  // namespace eng
