/*
 * Measures how far rendered frames are from stored reference images, comparing only the red, green
 * and blue bytes of each pixel and ignoring alpha. ExpectLikeReferenceImage loads the reference,
 * checks its size, runs CompareImages and passes the result to IsLikeReference. When the recording
 * variable is set, it instead writes the frame as the new reference and skips the test.
 */
#include "ImageDifference.h"

#include "foundation/OsPath.h"
#include "graph/ImageLoader.h"
#include "recording/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace test {

// Counts the pixels where any one of the three colour bytes differs by more than threshold; b must
// be at least as large as a.
int CountDifferentPixels(const CSurface& a, const CSurface& b, int threshold)
{
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            const uint8_t* p = a.GetPixelAddress(x, y);
            const uint8_t* q = b.GetPixelAddress(x, y);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(p[c] - q[c]) > threshold) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

SImageDifference CompareImages(const CSurface& frame, const CSurface& reference)
{
    SImageDifference difference;
    long total = 0;
    for (int y = 0; y < frame.GetHeight(); ++y) {
        for (int x = 0; x < frame.GetWidth(); ++x) {
            const uint8_t* a = frame.GetPixelAddress(x, y);
            const uint8_t* b = reference.GetPixelAddress(x, y);
            int largest = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c]));
                total += d;
                largest = std::max(largest, d);
            }
            // A pixel is far when its worst channel differs by more than 32. A 2×1 image differing
            // by 40 in one red byte gives farPixels 1 and a mean of 40/6 ≈ 6.67.
            if (largest > 32) ++difference.farPixels;
        }
    }
    const double channels = 3.0 * frame.GetWidth() * frame.GetHeight();
    // An empty image gives a mean of 0 instead of a division by zero.
    difference.meanDifference = channels > 0 ? static_cast<double>(total) / channels : 0.0;
    return difference;
}

void ExpectLikeReferenceImage(const CSurface& frame, const std::string& osPath)
{
    if (std::getenv("ORRIMO_RECORD_REFERENCE_FRAMES") != nullptr) {
        CPngWriter writer;
        ASSERT_TRUE(writer.Write(filesystem::FromOsPath(osPath), frame.GetPixelAddress(0, 0),
                                 frame.GetWidth(), frame.GetHeight(), frame.GetPitch(), true))
            << writer.GetError();
        // Recording skips the comparison, so a freshly written reference is never checked against
        // itself.
        GTEST_SKIP() << "recorded " << osPath;
    }
    CSurfacePtr reference(LoadImage(filesystem::FromOsPath(osPath)));
    ASSERT_TRUE(reference) << osPath;
    // The sizes must match first because CompareImages reads the reference at every frame
    // coordinate.
    ASSERT_EQ(reference->GetWidth(), frame.GetWidth());
    ASSERT_EQ(reference->GetHeight(), frame.GetHeight());
    const SImageDifference difference = CompareImages(frame, *reference);
    EXPECT_TRUE(IsLikeReference(difference))
        << difference.farPixels << " pixels far from " << osPath << ", mean difference "
        << difference.meanDifference << " per channel";
}

}  // namespace test
