// Comparing a frame with a stored reference frame in tests/app/golden. With
// ORRIMO_RECORD_REFERENCE_FRAMES=1 the frame is written as the reference instead and the test is
// skipped; look at recorded frames before committing them.
#pragma once

#include "ImageDifference.h"

#include "foundation/OsPath.h"
#include "graph/ImageLoader.h"
#include "graph/Surface.h"
#include "recording/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace test {

inline std::string ReferenceFramePath(const std::string& name)
{
    return std::string(ORRIMO_TESTS_SOURCE_FOLDER) + "/app/golden/" + name + ".png";
}

// Fewer than 8 pixels off by more than 32 in a channel, and a mean difference below 0.1.
inline void ExpectLikeReferenceFrame(const CSurface& frame, const std::string& name)
{
    const std::string path = ReferenceFramePath(name);
    const int width = frame.GetWidth();
    const int height = frame.GetHeight();
    if (std::getenv("ORRIMO_RECORD_REFERENCE_FRAMES") != nullptr) {
        CPngWriter writer;
        ASSERT_TRUE(writer.Write(filesystem::FromOsPath(path), frame.GetPixelAddress(0, 0), width,
                                 height, frame.GetPitch(), true))
            << writer.GetError();
        GTEST_SKIP() << "recorded " << path;
    }
    CSurfacePtr reference(LoadImage(filesystem::FromOsPath(path)));
    ASSERT_TRUE(reference) << path;
    ASSERT_EQ(reference->GetWidth(), width);
    ASSERT_EQ(reference->GetHeight(), height);
    const SImageDifference difference = CompareImages(frame, *reference);
    EXPECT_TRUE(IsLikeReference(difference))
        << difference.farPixels << " pixels far from " << path << ", mean difference "
        << difference.meanDifference << " per channel";
}

}  // namespace test
