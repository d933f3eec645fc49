#include "ReferenceFrame.h"

#include "ImageDifference.h"

#include "foundation/OsPath.h"
#include "graph/ImageLoader.h"
#include "recording/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace test {

std::string ReferenceFramePath(const std::string& name)
{
    return std::string(ORRIMO_TESTS_SOURCE_FOLDER) + "/app/golden/" + name + ".png";
}

void ExpectLikeReferenceFrame(const CSurface& frame, const std::string& name)
{
    const std::string path = ReferenceFramePath(name);
    if (std::getenv("ORRIMO_RECORD_REFERENCE_FRAMES") != nullptr) {
        CPngWriter writer;
        ASSERT_TRUE(writer.Write(filesystem::FromOsPath(path), frame.GetPixelAddress(0, 0),
                                 frame.GetWidth(), frame.GetHeight(), frame.GetPitch(), true))
            << writer.GetError();
        GTEST_SKIP() << "recorded " << path;
    }
    CSurfacePtr reference(LoadImage(filesystem::FromOsPath(path)));
    ASSERT_TRUE(reference) << path;
    ASSERT_EQ(reference->GetWidth(), frame.GetWidth());
    ASSERT_EQ(reference->GetHeight(), frame.GetHeight());
    const SImageDifference difference = CompareImages(frame, *reference);
    EXPECT_TRUE(IsLikeReference(difference))
        << difference.farPixels << " pixels far from " << path << ", mean difference "
        << difference.meanDifference << " per channel";
}

}  // namespace test
