// Frames compared with the reference images in tests/app/golden, with the tolerance of the
// demo-scene reference test. ORRIMO_RECORD_REFERENCE_FRAMES=1 writes the references instead
// (the test is then skipped); look at them before committing them.
#pragma once

#include "graph/Surface.h"

#include <string>

namespace test {

std::string ReferenceFramePath(const std::string& name);
// Fewer than 8 pixels off by more than 32 in a channel, and a mean difference below 0.1.
void ExpectLikeReferenceFrame(const CSurface& frame, const std::string& name);

}  // namespace test
