/*
 * Serves pixel buffers from the heap or from mmap, chosen by size alone. No header is stored, so
 * freePixels repeats the size test and must get the byte count passed to allocatePixels.
 */
#include "base/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace eng {

namespace {
constexpr std::size_t kMappedFrom = std::size_t(64) << 10;
}

void* allocatePixels(std::size_t bytes, bool zeroed) {
    // Zero bytes become one, since malloc(0) may return null, which would read as failure.
    if (bytes < kMappedFrom) return zeroed ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(p, bytes, MADV_HUGEPAGE);  // a hint: refused where huge pages are off
#endif
    return p;
}

void freePixels(void* pixels, std::size_t bytes) {
    if (!pixels) return;
    if (bytes < kMappedFrom)
        std::free(pixels);
    else
        ::munmap(pixels, bytes);
}

}  // namespace eng
