/*
 * Builds the strip with two meshoptimizer passes, one that reorders whole triangles for a FIFO
 * vertex cache and one that stitches that order together; the in-place overload runs the vector
 * overload and touches the caller's array only after it succeeds.
 */
#include "Engine/Render/Strip.h"

#include <algorithm>
#include <cstring>

#include <meshoptimizer.h>

namespace {

constexpr int kStripCacheSize = 16;

}  // namespace

bool OptimizeIndices(int cacheSize, const std::uint16_t* indices, int count, std::vector<std::uint16_t>& strip) {
    strip.clear();
    if (!indices || count < 3) return false;
    // Integer division drops a partial triangle: 8 indices give 8 / 3 * 3 = 6.
    const size_t listCount = static_cast<size_t>(count) / 3 * 3;
    std::vector<unsigned> list(indices, indices + listCount);
    // No vertex count is passed in, so the highest index plus one stands for it: indices 0, 1 and
    // 5 give 6.
    const size_t vertexCount = static_cast<size_t>(*std::max_element(list.begin(), list.end())) + 1;
    std::vector<unsigned> ordered(listCount);
    meshopt_optimizeVertexCacheFifo(ordered.data(), list.data(), listCount, vertexCount,
                                    static_cast<unsigned>(std::max(cacheSize, 3)));
    std::vector<unsigned> stitched(meshopt_stripifyBound(listCount));
    // Restart index 0 asks for degenerate triangles between strips: one strip draws it all.
    const size_t stripCount = meshopt_stripify(stitched.data(), ordered.data(), listCount, vertexCount, 0);
    if (stripCount == 0 || stripCount > 0xFFFF) return false;
    strip.assign(stitched.begin(), stitched.begin() + static_cast<std::ptrdiff_t>(stripCount));
    return true;
}

bool OptimizeIndices(std::uint16_t*& indices, std::uint16_t& count) {
    std::vector<std::uint16_t> strip;
    if (!OptimizeIndices(kStripCacheSize, indices, count, strip)) return false;
    auto* replaced = new std::uint16_t[strip.size()];
    std::memcpy(replaced, strip.data(), strip.size() * 2);
    // The old array goes only once the copy is complete, because the strip was built from it.
    delete[] indices;
    indices = replaced;
    count = static_cast<std::uint16_t>(strip.size());
    return true;
}
