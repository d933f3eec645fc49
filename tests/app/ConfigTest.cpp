#include "app/Config.h"

#include "foundation/FileImageMaker.h"
#include "foundation/FileSystem.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A file of the given version holding the given bytes after the header.
std::vector<uint8_t> ConfigFile(int32_t version, const std::vector<uint8_t>& body)
{
    fileimage::CFileImageMaker maker;
    maker.WriteString("CON");
    maker.WriteInt32(version);
    maker.WriteBytes(body.data(), body.size());
    return maker.GetBytes();
}

bool Load(CConfig& config, const std::vector<uint8_t>& bytes)
{
    return config.LoadFromMemory(bytes.data(), bytes.size());
}

TEST(ConfigTest, SavesAndLoadsEveryMember)
{
    test::CTempFolder folder;
    test::CCurrentFolderScope scope(folder.GetOsPath());
    CConfig written;
    written.pitchLock = false;
    written.fieldOfView = 60.0f;
    written.fluidColor[2] = 0.25f;
    written.reverbPreset = 29;
    written.morphingMode = 1;
    written.headsetCameraEyeAdjustments[11] = -3.0f;
    written.colorKeyValues[4] = 0.9f;
    written.lastValue = 7;
    ASSERT_TRUE(written.Save(0));
    ASSERT_TRUE(written.Save(CConfig::kRunTypeLookingGlass));
    EXPECT_TRUE(filesystem::FileExists("Setting\\Config_LookingGlass.con"));

    CConfig read;
    ASSERT_TRUE(read.Load(0));
    EXPECT_EQ(read.Serialize(), written.Serialize());
    EXPECT_FALSE(read.pitchLock);
    EXPECT_EQ(read.lastValue, 7);
    // 4 magic + 4 version + 15 bytes + 17 int32/float + 4 vectors (3 + 3 + 12 + 5 floats).
    EXPECT_EQ(written.Serialize().size(), 4u + 4 + 15 + 17 * 4 + (3 + 3 + 12 + 5) * 4);
}

TEST(ConfigTest, VersionThreeSetsOnlyItsMembers)
{
    // Version 3 holds the three lock flags, near, far, field of view, the fluid colour and
    // parameters and the shadow map size; speeds (from 6) and fluid scale and quality (from 5)
    // are newer.
    fileimage::CFileImageMaker body;
    body.WriteByte(0);            // camera rotation correction
    body.WriteByte(0);            // pitch lock
    body.WriteByte(0);            // height lock
    body.WriteFloat(0.5f);        // near
    body.WriteFloat(50.0f);       // far
    body.WriteFloat(30.0f);       // field of view
    for (int i = 0; i < 6; ++i) body.WriteFloat(0.1f * static_cast<float>(i));
    body.WriteInt32(2);           // shadow map size level
    CConfig config;
    ASSERT_TRUE(Load(config, ConfigFile(3, body.GetBytes())));
    CConfig defaults;
    EXPECT_FALSE(config.cameraRotationCorrection);
    EXPECT_FALSE(config.heightLock);
    EXPECT_EQ(config.nearPlane, 0.5f);
    EXPECT_EQ(config.fieldOfView, 30.0f);
    EXPECT_FLOAT_EQ(config.fluidColor[1], 0.1f);
    EXPECT_FLOAT_EQ(config.fluidParameters[2], 0.5f);
    EXPECT_EQ(config.shadowMapSizeLevel, 2);
    EXPECT_EQ(config.moveSpeed, defaults.moveSpeed);
    EXPECT_EQ(config.fluidQuality, defaults.fluidQuality);
    EXPECT_EQ(config.useCameraMotion, defaults.useCameraMotion);
    EXPECT_EQ(config.fluidEmitHeight, defaults.fluidEmitHeight);
    EXPECT_EQ(config.ambientOcclusionParameter, defaults.ambientOcclusionParameter);
    EXPECT_EQ(config.morphingMode, defaults.morphingMode);
    EXPECT_EQ(config.lastValue, defaults.lastValue);
}

TEST(ConfigTest, RefusedAndShortFiles)
{
    CConfig defaults;
    std::vector<uint8_t> full = ConfigFile(25, std::vector<uint8_t>(200, 1));
    struct SCase {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"future version", ConfigFile(26, std::vector<uint8_t>(200, 0)), false},
        {"negative version", ConfigFile(-1, std::vector<uint8_t>(200, 0)), false},
        {"wrong magic", {'C', 'O', 'X', 0, 25, 0, 0, 0, 0}, false},
        {"empty", {}, false},
        {"header only", ConfigFile(25, {}), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CConfig config;
        EXPECT_EQ(Load(config, c.bytes), c.loads);
        EXPECT_EQ(config.Serialize(), defaults.Serialize());
    }

    // Cut inside the move speed: the three flags before it are read, the rest keeps defaults.
    CConfig config;
    std::vector<uint8_t> cut = ConfigFile(25, {0, 0, 0, 0, 0x00, 0x00});
    EXPECT_TRUE(Load(config, cut));
    EXPECT_FALSE(config.heightLock);
    EXPECT_FALSE(config.useCameraMotion);
    EXPECT_EQ(config.moveSpeed, defaults.moveSpeed);
}

TEST(ConfigTest, MissingFileKeepsDefaults)
{
    test::CTempFolder folder;
    test::CCurrentFolderScope scope(folder.GetOsPath());
    CConfig config;
    EXPECT_FALSE(config.Load(0));
    EXPECT_EQ(config.Serialize(), CConfig().Serialize());
}

}  // namespace
