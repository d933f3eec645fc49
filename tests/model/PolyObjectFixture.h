// Models for the polygon-model tests: a small crafted PMX written into a temporary folder with
// a real texture beside it, and the shared offscreen device with the 3D shaders to draw them.
#pragma once

#include "model/PolyObject.h"

#include "GLFixture.h"
#include "PMXFixture.h"
#include "TempFolder.h"

#include "foundation/SettingText.h"
#include "graph/3DShaderManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// One triangle of three vertices at x = 0, 1, 2 (times 10 in PMX units), the texture
// "body.png", one material "body" with an edge, and `boneCount` bones in a chain.
struct SSmallModel {
    int boneCount = 1;
    int32_t faceIndex = 2;        // the third corner, so a test can name a missing vertex
    int32_t materialIndices = 3;  // face indices the material takes

    std::vector<uint8_t> Build() const;
};

class CPolyObjectTest : public CGLFixture {
protected:
    static constexpr float kLoadScale = 0.079f;

    void SetUp() override;

    // Writes the small model as model.pmx with body.png (a real image) beside it.
    std::string WriteSmallModel(const SSmallModel& model = {});
    // Copies a testdata file into the temporary folder (OS-relative name).
    void CopyTestData(const std::string& relative, const std::string& name);
    bool LoadCharacter(CPolyObject& object, const std::string& path,
                       const std::vector<SettingEntry>& keys = {});

    CTempFolder folder;
    graph::C3DShaderManager shaders;
};

}  // namespace test
