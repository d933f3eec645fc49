/*
 * Builds a small PMX model byte by byte through the callbacks of SPMXFixture, writes it into the
 * fixture's temporary folder with a real image copied beside it as its texture, and loads models
 * through the program's PMX loader with the fixture's scale. WriteSmallModel runs Build, writes
 * model.pmx, copies the texture and returns the folder's internal path, which is the form
 * LoadCharacter expects. SetUp needs the device from CGLFixture before it opens the 3D shaders.
 */
#include "PolyObjectFixture.h"

#include "TestData.h"

#include "foundation/FileImageMaker.h"

#include <fstream>
#include <iterator>

namespace test {

std::vector<uint8_t> SSmallModel::Build() const
{
    SPMXFixture pmx;
    pmx.boneIndexSize = 2;
    // Three vertices: position (10v, 10·(v % 2), 0), normal (0, 0, −1) and texture coordinates
    // (0.5v, 0.5), so v = 1 gives (10, 10, 0) at (0.5, 0.5). Each is bound fully to bone 0,
    // written in two bytes to match boneIndexSize.
    pmx.vertices = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(3);
        for (int v = 0; v < 3; ++v) {
            WriteFloats(maker, {10.0f * v, 10.0f * (v % 2), 0, 0, 0, -1, 0.5f * v, 0.5f});
            maker.WriteByte(0);  // BDEF1
            maker.WriteUInt16(0);
            maker.WriteFloat(1.0f);  // edge scale
        }
    };
    pmx.faces = [this](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(3);
        // Each index is written as one byte, so a faceIndex of 3 or more names a vertex the model
        // lacks, and values above 255 are cut to their low byte.
        for (int32_t index : {0, 1, static_cast<int>(faceIndex)}) {
            maker.WriteByte(static_cast<uint8_t>(index));
        }
    };
    pmx.textures = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(1);
        WritePMXText(maker, "body.png");
    };
    pmx.materials = [this](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(1);
        WriteSimpleMaterial(maker, "", materialIndices, 1);
    };
    pmx.bones = [this](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(boneCount);
        for (int b = 0; b < boneCount; ++b) {
            WritePMXText(maker, "bone" + std::to_string(b));
            WritePMXText(maker, "");
            WriteFloats(maker, {0, 0.01f * b, 0});
            // For b = 0 this writes 0xFFFF, which a two-byte index reads as −1 (no parent); every
            // later bone hangs from the one before it.
            maker.WriteUInt16(static_cast<uint16_t>(b - 1));  // the first one a root
            maker.WriteInt32(0);
            maker.WriteUInt16(0x0002 | 0x0008);
            WriteFloats(maker, {0, 0.01f, 0});
        }
    };
    return pmx.Build();
}

void CPolyObjectTest::SetUp()
{
    CGLFixture::SetUp();
    ASSERT_TRUE(shaders.Open());
}

std::string CPolyObjectTest::WriteSmallModel(const SSmallModel& model)
{
    std::vector<uint8_t> bytes = model.Build();
    // The byte range goes into a std::string whole, so zero bytes in the PMX data are kept.
    folder.WriteFile("model.pmx", std::string(bytes.begin(), bytes.end()));
    CopyTestData("gene/light/face.png", "body.png");
    return folder.Internal("model.pmx");
}

void CPolyObjectTest::CopyTestData(const std::string& relative, const std::string& name)
{
    std::ifstream source(TestDataPath(relative), std::ios::binary);
    // A missing testdata file fails the test here and returns before anything is written.
    ASSERT_TRUE(source) << relative;
    folder.WriteFile(name, std::string(std::istreambuf_iterator<char>(source), {}));
}

bool CPolyObjectTest::LoadCharacter(CPolyObject& object, const std::string& path,
                                    const std::vector<SettingEntry>& keys)
{
    return object.LoadPMX(path, true, false, kLoadScale, true, keys, nullptr, Graph());
}

}  // namespace test
