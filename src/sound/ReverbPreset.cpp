/*
 * Holds the fixed table of room presets, each pairing a display name with its thirteen I3DL2
 * values, and turns one preset into EFX reverb parameters. The table's position is the preset
 * index, so GetReverbPreset and GetReverbPresetName with the same index describe the same room.
 * ConvertI3DL2ToEfx scales percentages to 0-1 and converts millibel levels to linear gains. It
 * then clamps every result into the EFX reverb ranges, so any SI3DL2Reverb, from the table or
 * elsewhere, yields values the reverb accepts.
 */
#include "sound/ReverbPreset.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

// A preset as stored: the name the user sees and the values handed out by GetReverbPreset.
struct SNamedPreset {
    const char* name;
    // Initialised positionally in SI3DL2Reverb's field order: wetDryMix, room, roomHF,
    // roomRolloffFactor, decayTime, decayHFRatio, reflections, reflectionsDelay, reverb,
    // reverbDelay, diffusion, density, hfReference. Reordering those fields silently changes the
    // meaning of every row.
    SI3DL2Reverb values;
};

// clang-format off
constexpr SNamedPreset kPresets[kReverbPresetCount] = {
    {"Default",          {100, -10000,     0, 0.0f,  1.00f, 0.50f, -10000, 0.020f, -10000, 0.040f, 100, 100, 5000}},
    {"Generic",          {100,  -1000,  -100, 0.0f,  1.49f, 0.83f,  -2602, 0.007f,    200, 0.011f, 100, 100, 5000}},
    {"Padded Cell",      {100,  -1000, -6000, 0.0f,  0.17f, 0.10f,  -1204, 0.001f,    207, 0.002f, 100, 100, 5000}},
    {"Room",             {100,  -1000,  -454, 0.0f,  0.40f, 0.83f,  -1646, 0.002f,     53, 0.003f, 100, 100, 5000}},
    {"Bathroom",         {100,  -1000, -1200, 0.0f,  1.49f, 0.54f,   -370, 0.007f,   1030, 0.011f, 100,  60, 5000}},
    {"Living Room",      {100,  -1000, -6000, 0.0f,  0.50f, 0.10f,  -1376, 0.003f,  -1104, 0.004f, 100, 100, 5000}},
    {"Stone Room",       {100,  -1000,  -300, 0.0f,  2.31f, 0.64f,   -711, 0.012f,     83, 0.017f, 100, 100, 5000}},
    {"Auditorium",       {100,  -1000,  -476, 0.0f,  4.32f, 0.59f,   -789, 0.020f,   -289, 0.030f, 100, 100, 5000}},
    {"Concert Hall",     {100,  -1000,  -500, 0.0f,  3.92f, 0.70f,  -1230, 0.020f,     -2, 0.029f, 100, 100, 5000}},
    {"Cave",             {100,  -1000,     0, 0.0f,  2.91f, 1.30f,   -602, 0.015f,   -302, 0.022f, 100, 100, 5000}},
    {"Arena",            {100,  -1000,  -698, 0.0f,  7.24f, 0.33f,  -1166, 0.020f,     16, 0.030f, 100, 100, 5000}},
    {"Hangar",           {100,  -1000, -1000, 0.0f, 10.05f, 0.23f,   -602, 0.020f,    198, 0.030f, 100, 100, 5000}},
    {"Carpeted Hallway", {100,  -1000, -4000, 0.0f,  0.30f, 0.10f,  -1831, 0.002f,  -1630, 0.030f, 100, 100, 5000}},
    {"Hallway",          {100,  -1000,  -300, 0.0f,  1.49f, 0.59f,  -1219, 0.007f,    441, 0.011f, 100, 100, 5000}},
    {"Stone Corridor",   {100,  -1000,  -237, 0.0f,  2.70f, 0.79f,  -1214, 0.013f,    395, 0.020f, 100, 100, 5000}},
    {"Alley",            {100,  -1000,  -270, 0.0f,  1.49f, 0.86f,  -1204, 0.007f,     -4, 0.011f, 100, 100, 5000}},
    {"Forest",           {100,  -1000, -3300, 0.0f,  1.49f, 0.54f,  -2560, 0.162f,   -613, 0.088f,  79, 100, 5000}},
    {"City",             {100,  -1000,  -800, 0.0f,  1.49f, 0.67f,  -2273, 0.007f,  -2217, 0.011f,  50, 100, 5000}},
    {"Mountains",        {100,  -1000, -2500, 0.0f,  1.49f, 0.21f,  -2780, 0.300f,  -2014, 0.100f,  27, 100, 5000}},
    {"Quarry",           {100,  -1000, -1000, 0.0f,  1.49f, 0.83f, -10000, 0.061f,    500, 0.025f, 100, 100, 5000}},
    {"Plain",            {100,  -1000, -2000, 0.0f,  1.49f, 0.50f,  -2466, 0.179f,  -2514, 0.100f,  21, 100, 5000}},
    {"Parking Lot",      {100,  -1000,     0, 0.0f,  1.65f, 1.50f,  -1363, 0.008f,  -1153, 0.012f, 100, 100, 5000}},
    {"Sewer Pipe",       {100,  -1000, -1000, 0.0f,  2.81f, 0.14f,    429, 0.014f,    648, 0.021f,  80,  60, 5000}},
    {"Underwater",       {100,  -1000, -4000, 0.0f,  1.49f, 0.10f,   -449, 0.007f,   1700, 0.011f, 100, 100, 5000}},
    {"Small Room",       {100,  -1000,  -600, 0.0f,  1.10f, 0.83f,   -400, 0.005f,    500, 0.010f, 100, 100, 5000}},
    {"Medium Room",      {100,  -1000,  -600, 0.0f,  1.30f, 0.83f,  -1000, 0.010f,   -200, 0.020f, 100, 100, 5000}},
    {"Large Room",       {100,  -1000,  -600, 0.0f,  1.50f, 0.83f,  -1600, 0.020f,  -1000, 0.040f, 100, 100, 5000}},
    {"Medium Hall",      {100,  -1000,  -600, 0.0f,  1.80f, 0.70f,  -1300, 0.015f,   -800, 0.030f, 100, 100, 5000}},
    {"Large Hall",       {100,  -1000,  -600, 0.0f,  1.80f, 0.70f,  -2000, 0.030f,  -1400, 0.060f, 100, 100, 5000}},
    {"Plate",            {100,  -1000,  -200, 0.0f,  1.30f, 0.90f,      0, 0.002f,      0, 0.010f, 100,  75, 5000}},
};
// clang-format on

// Millibels to a linear amplitude: -2000 mB is a tenth.
float FromMillibels(float millibels)
{
    // Levels are amplitudes, hence the divisor 2000: 0 mB gives 1, -1000 mB gives about 0.316, and
    // -10000 mB gives 0.00001, which is how "Default" makes its room and reverb practically
    // silent.
    return std::pow(10.0f, millibels / 2000.0f);
}

}  // namespace

// The index is used as is, with no range check, so it must lie in 0 to kReverbPresetCount - 1.
const SI3DL2Reverb& GetReverbPreset(int index)
{
    return kPresets[index].values;
}

// The returned text lives in the static table and stays valid for the whole program.
const char* GetReverbPresetName(int index)
{
    return kPresets[index].name;
}

SEfxReverb ConvertI3DL2ToEfx(const SI3DL2Reverb& preset)
{
    // The ranges are those of the EFX (EAX) reverb; values outside them are clamped.
    SEfxReverb efx;
    // Percentages become fractions: the table's 100 gives 1.0, and "Sewer Pipe"'s density 60 gives
    // 0.6.
    efx.density = std::clamp(preset.density / 100.0f, 0.0f, 1.0f);
    efx.diffusion = std::clamp(preset.diffusion / 100.0f, 0.0f, 1.0f);
    // A room level above 0 mB would exceed 1 and is cut to 1; "Generic"'s -1000 mB gives about
    // 0.316.
    efx.gain = std::clamp(FromMillibels(preset.room), 0.0f, 1.0f);
    efx.gainHF = std::clamp(FromMillibels(preset.roomHF), 0.0f, 1.0f);
    efx.decayTime = std::clamp(preset.decayTime, 0.1f, 20.0f);
    efx.decayHFRatio = std::clamp(preset.decayHFRatio, 0.1f, 2.0f);
    // The upper bound 3.16 equals +1000 mB, so "Sewer Pipe"'s 429 mB (about 1.64) passes
    // unchanged.
    efx.reflectionsGain = std::clamp(FromMillibels(preset.reflections), 0.0f, 3.16f);
    efx.reflectionsDelay = std::clamp(preset.reflectionsDelay, 0.0f, 0.3f);
    // The upper bound 10 equals +2000 mB; "Underwater"'s 1700 mB gives about 7.08 and still
    // passes.
    efx.lateReverbGain = std::clamp(FromMillibels(preset.reverb), 0.0f, 10.0f);
    // "Mountains" and "Plain" sit exactly at this 0.1 s limit.
    efx.lateReverbDelay = std::clamp(preset.reverbDelay, 0.0f, 0.1f);
    efx.roomRolloffFactor = std::clamp(preset.roomRolloffFactor, 0.0f, 10.0f);
    efx.hfReference = std::clamp(preset.hfReference, 1000.0f, 20000.0f);
    // The I3DL2 wet/dry mix, in percent, becomes the reverb's share of the slot output, so 100
    // gives a fully wet slot.
    efx.wetLevel = std::clamp(preset.wetDryMix / 100.0f, 0.0f, 1.0f);
    return efx;
}

}  // namespace sound
