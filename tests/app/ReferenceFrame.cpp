/*
 * Builds the path of a golden PNG under the tests' source folder and compares a frame with it
 * through ExpectLikeReferenceImage.
 */
#include "ReferenceFrame.h"

#include "ImageDifference.h"

namespace test {

std::string ReferenceFramePath(const std::string& name)
{
    return std::string(ORRIMO_TESTS_SOURCE_FOLDER) + "/app/golden/" + name + ".png";
}

void ExpectLikeReferenceFrame(const CSurface& frame, const std::string& name)
{
    ExpectLikeReferenceImage(frame, ReferenceFramePath(name));
}

}  // namespace test
