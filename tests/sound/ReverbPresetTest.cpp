// The room preset table and its translation into EFX reverb parameters.
#include "sound/ReverbPreset.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using sound::ConvertI3DL2ToEfx;
using sound::GetReverbPreset;
using sound::SEfxReverb;
using sound::SI3DL2Reverb;

// Copies the thirteen fields in their declared order, so each expected list below must be written
// in that same order. The index printed on failure names the field.
void ExpectPreset(const SI3DL2Reverb& preset, const float (&expected)[13])
{
    const float actual[13] = {
        preset.wetDryMix,  preset.room,         preset.roomHF,      preset.roomRolloffFactor,
        preset.decayTime,  preset.decayHFRatio, preset.reflections, preset.reflectionsDelay,
        preset.reverb,     preset.reverbDelay,  preset.diffusion,   preset.density,
        preset.hfReference};
    // EXPECT_FLOAT_EQ allows only a few units in the last place, so the table values must match as
    // written, not just be close.
    for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << "value " << i;
}

TEST(ReverbPresetTest, TableHoldsTheThirtyRoomsInOrder)
{
    // Preset 0 sets room, reflections and reverb to -10000, and preset 1 is the first real room.
    // Both rows are checked in full.
    ExpectPreset(GetReverbPreset(0),
                 {100, -10000, 0, 0, 1.0f, 0.5f, -10000, 0.02f, -10000, 0.04f, 100, 100, 5000});
    ExpectPreset(GetReverbPreset(1),
                 {100, -1000, -100, 0, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100, 100, 5000});
    // The array is sized by kReverbPresetCount. A longer list fails to compile, and a shorter one
    // leaves null entries that make EXPECT_STREQ fail.
    const char* names[sound::kReverbPresetCount] = {"Default",
                                                    "Generic",
                                                    "Padded Cell",
                                                    "Room",
                                                    "Bathroom",
                                                    "Living Room",
                                                    "Stone Room",
                                                    "Auditorium",
                                                    "Concert Hall",
                                                    "Cave",
                                                    "Arena",
                                                    "Hangar",
                                                    "Carpeted Hallway",
                                                    "Hallway",
                                                    "Stone Corridor",
                                                    "Alley",
                                                    "Forest",
                                                    "City",
                                                    "Mountains",
                                                    "Quarry",
                                                    "Plain",
                                                    "Parking Lot",
                                                    "Sewer Pipe",
                                                    "Underwater",
                                                    "Small Room",
                                                    "Medium Room",
                                                    "Large Room",
                                                    "Medium Hall",
                                                    "Large Hall",
                                                    "Plate"};
    for (int i = 0; i < sound::kReverbPresetCount; ++i) {
        EXPECT_STREQ(sound::GetReverbPresetName(i), names[i]);
    }
    // These spot checks in the middle of the table catch a row that has shifted against its name.
    EXPECT_FLOAT_EQ(GetReverbPreset(11).decayTime, 10.05f);  // Hangar
    EXPECT_FLOAT_EQ(GetReverbPreset(22).density, 60.0f);     // Sewer Pipe
}

TEST(ReverbPresetTest, ConversionMapsLevelsAndClampsToEfxRanges)
{
    // Levels in millibels become linear gains as 10^(mB / 2000): -1000 gives 10^-0.5 = 0.316228,
    // the -2602 of reflections gives 0.050003 and the +200 of reverb gives 1.258925.
    SEfxReverb generic = ConvertI3DL2ToEfx(GetReverbPreset(1));
    EXPECT_NEAR(generic.gain, 0.316228f, 1e-5f);    // -1000 mB
    EXPECT_NEAR(generic.gainHF, 0.891251f, 1e-5f);  // -100 mB
    EXPECT_NEAR(generic.reflectionsGain, 0.050003f, 1e-5f);
    EXPECT_NEAR(generic.lateReverbGain, 1.258925f, 1e-5f);
    // A decay time inside the range passes through unchanged.
    EXPECT_FLOAT_EQ(generic.decayTime, 1.49f);
    // Diffusion and wet-dry mix of 100 both come out as 1.0.
    EXPECT_FLOAT_EQ(generic.diffusion, 1.0f);
    EXPECT_FLOAT_EQ(generic.wetLevel, 1.0f);

    // Hangar's 10.05 s fits; forged extremes land on the range limits.
    SI3DL2Reverb extreme = GetReverbPreset(11);
    // Each field is pushed past one end of its range. The 2000 mB of reflections would give a gain
    // of 10, above the 3.16 limit.
    extreme.decayTime = 100.0f;
    extreme.decayHFRatio = 0.01f;
    extreme.reflections = 2000.0f;
    extreme.reflectionsDelay = 1.0f;
    extreme.reverbDelay = 0.5f;
    extreme.hfReference = 50.0f;
    SEfxReverb clamped = ConvertI3DL2ToEfx(extreme);
    // Each value lands exactly on its bound, so these comparisons are exact rather than near.
    EXPECT_FLOAT_EQ(clamped.decayTime, 20.0f);
    EXPECT_FLOAT_EQ(clamped.decayHFRatio, 0.1f);
    EXPECT_FLOAT_EQ(clamped.reflectionsGain, 3.16f);
    EXPECT_FLOAT_EQ(clamped.reflectionsDelay, 0.3f);
    EXPECT_FLOAT_EQ(clamped.lateReverbDelay, 0.1f);
    EXPECT_FLOAT_EQ(clamped.hfReference, 1000.0f);
    // Default is a room without reverb.
    EXPECT_LT(ConvertI3DL2ToEfx(GetReverbPreset(0)).lateReverbGain, 1e-4f);
}

}  // namespace
