/*
 * Checks SVRControllerSetting, which reads and writes a binary image: a magic text, a version, an
 * entry count, and per entry a render-model name, an integer mode and a path. From version 1 on, a
 * mask controller name and a float mask size follow. CByteImage builds the expected images field
 * by field. Parse fills the struct or gives a reason for refusing. Serialize writes the current
 * fields, so a version-1 image round-trips byte for byte and a version-0 image comes back as
 * version 1.
 */
#include "vr/VRControllerSetting.h"

#include "ByteImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vr::SVRControllerEntry;
using vr::SVRControllerSetting;

using test::CByteImage;

// A version-1 image with two entries, the second with mode 0 and an empty path, followed by the
// mask name and a mask size of 0.75.
CByteImage VersionOne()
{
    return CByteImage()
        .Text("VRC")
        .Int(1)
        .Int(2)
        .Text("vr_controller_vive_1_5")
        .Int(2)
        .Text("UserFile\\Accessory\\\x83\x8f\x83\x93\x83\x68.pmx")  // Shift-JIS kept as bytes
        .Text("oculus_left")
        .Int(0)
        .Text("")
        .Text("oculus_left")
        .Float(0.75f);
}

TEST(VRControllerSettingTest, ReadsEntriesAndMaskAndWritesTheSameImage)
{
    SVRControllerSetting setting;
    std::string errorText;
    const CByteImage image = VersionOne();
    ASSERT_TRUE(setting.Parse(image.Bytes().data(), image.Bytes().size(), errorText)) << errorText;
    const std::vector<SVRControllerEntry> expected = {
        {"vr_controller_vive_1_5", 2, "UserFile\\Accessory\\\x83\x8f\x83\x93\x83\x68.pmx"},
        {"oculus_left", 0, ""}};
    EXPECT_EQ(setting.entries, expected);
    EXPECT_EQ(setting.maskControllerName, "oculus_left");
    EXPECT_FLOAT_EQ(setting.maskSize, 0.75f);
    EXPECT_EQ(setting.Serialize(), image.Bytes());
}

// Version 0 ends after its entries; written again it becomes version 1 with the mask fields.
TEST(VRControllerSettingTest, VersionZeroHasNoMaskAndIsWrittenAsVersionOne)
{
    const CByteImage image = CByteImage().Text("VRC").Int(0).Int(1).Text("tracker").Int(0).Text("");
    SVRControllerSetting setting;
    // The mask fields are preset so the checks show that Parse overwrites them for version 0. The
    // name becomes empty, and the serialised image shows the size becomes 1.0 rather than keeping
    // 3.0.
    setting.maskControllerName = "kept";
    setting.maskSize = 3.0f;
    std::string errorText;
    ASSERT_TRUE(setting.Parse(image.Bytes().data(), image.Bytes().size(), errorText)) << errorText;
    EXPECT_EQ(setting.version, 0);
    ASSERT_EQ(setting.entries.size(), 1u);
    EXPECT_EQ(setting.entries[0].renderModelName, "tracker");
    EXPECT_EQ(setting.maskControllerName, "");
    EXPECT_EQ(setting.Serialize(), CByteImage()
                                       .Text("VRC")
                                       .Int(1)
                                       .Int(1)
                                       .Text("tracker")
                                       .Int(0)
                                       .Text("")
                                       .Text("")
                                       .Float(1.0f)
                                       .Bytes());
}

TEST(VRControllerSettingTest, MalformedImagesAreRefusedWithAReasonAndChangeNothing)
{
    // Cut(n) drops the last n bytes. Cut(1) breaks the mask size float, and Cut(4 + 12) removes
    // that float plus the eleven-character mask name and its zero. Cut(0) only yields the bytes.
    const CByteImage good = VersionOne();
    // The entry count must be positive and fit the data: zero, a count with only the top bit set,
    // and 0x7fffffff with one entry present are each refused, as are versions 2 and -1.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"wrong magic", CByteImage().Text("VRD").Int(1).Int(1).Text("a").Int(1).Text("").Bytes()},
        {"magic without its zero", {'V', 'R', 'C'}},
        {"version 2", CByteImage().Text("VRC").Int(2).Int(1).Text("a").Int(1).Text("").Bytes()},
        {"negative version",
         CByteImage().Text("VRC").Int(-1).Int(1).Text("a").Int(1).Text("").Bytes()},
        {"count 0", CByteImage().Text("VRC").Int(0).Int(0).Bytes()},
        {"count with the top bit", CByteImage().Text("VRC").Int(0).Int(INT32_MIN).Bytes()},
        {"count past the data",
         CByteImage().Text("VRC").Int(0).Int(0x7fffffff).Text("a").Int(1).Text("").Bytes()},
        {"name without its zero", CByteImage().Text("VRC").Int(0).Int(1).Bytes()},
        {"mode cut short", CByteImage().Text("VRC").Int(0).Int(1).Text("a").Cut(0)},
        {"mask size cut short", good.Cut(1)},
        {"mask name missing", good.Cut(4 + 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an entry list and version that a successful parse would replace,
        // so the checks show a failed Parse leaves both as they were.
        SVRControllerSetting setting;
        setting.entries = {{"earlier", 2, "a.pmx"}};
        std::string errorText;
        EXPECT_FALSE(setting.Parse(c.bytes.data(), c.bytes.size(), errorText));
        EXPECT_FALSE(errorText.empty());
        EXPECT_EQ(setting.entries, (std::vector<SVRControllerEntry>{{"earlier", 2, "a.pmx"}}));
        EXPECT_EQ(setting.version, SVRControllerSetting::kVersion);
    }
}

}  // namespace
