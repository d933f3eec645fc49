// How far a frame lies from a stored reference frame, for the reference-image tests: a few
// pixels of rasterisation difference are tolerated, a missing or moved object is not.
#pragma once

#include "graph/Surface.h"

#include <string>

namespace test {

struct SImageDifference {
    // Pixels whose red, green or blue differs by more than 32.
    int farPixels = 0;
    // The mean absolute difference per colour channel over the whole frame.
    double meanDifference = 0.0;
};

// The two images must be of one size.
SImageDifference CompareImages(const CSurface& frame, const CSurface& reference);

// Pixels of two images of one size whose red, green or blue differs by more than `threshold`.
int CountDifferentPixels(const CSurface& a, const CSurface& b, int threshold = 0);

// The tolerance the reference-image tests share.
inline bool IsLikeReference(const SImageDifference& difference)
{
    return difference.farPixels < 8 && difference.meanDifference < 0.1;
}

// Expects the frame to be like the PNG reference image at `osPath` (of the frame's size). With
// ORRIMO_RECORD_REFERENCE_FRAMES set it writes the frame there instead and skips the test; look
// at a recorded image before committing it.
void ExpectLikeReferenceImage(const CSurface& frame, const std::string& osPath);

}  // namespace test
