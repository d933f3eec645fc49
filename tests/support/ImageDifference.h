// How far a frame lies from a stored reference frame, for the reference-image tests: a few
// pixels of rasterisation difference are tolerated, a missing or moved object is not.
#pragma once

#include "graph/Surface.h"

namespace test {

struct SImageDifference {
    // Pixels whose red, green or blue differs by more than 32.
    int farPixels = 0;
    // The mean absolute difference per colour channel over the whole frame.
    double meanDifference = 0.0;
};

// The two images must be of one size.
SImageDifference CompareImages(const CSurface& frame, const CSurface& reference);

// The tolerance the reference-image tests share.
inline bool IsLikeReference(const SImageDifference& difference)
{
    return difference.farPixels < 8 && difference.meanDifference < 0.1;
}

}  // namespace test
