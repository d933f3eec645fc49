// The room presets the user chooses from, as I3DL2 values, and their translation into the
// parameters of the EFX reverb that renders them.
#pragma once

namespace sound {

// The 13 I3DL2 values of a room; levels in millibels, times in seconds, percentages 0-100.
struct SI3DL2Reverb {
    float wetDryMix;
    float room;
    float roomHF;
    float roomRolloffFactor;
    float decayTime;
    float decayHFRatio;
    float reflections;
    float reflectionsDelay;
    float reverb;
    float reverbDelay;
    float diffusion;
    float density;
    float hfReference;
};

// EFX reverb parameters: gains linear, times in seconds, all inside EFX's ranges.
struct SEfxReverb {
    float density;
    float diffusion;
    float gain;
    float gainHF;
    float decayTime;
    float decayHFRatio;
    float reflectionsGain;
    float reflectionsDelay;
    float lateReverbGain;
    float lateReverbDelay;
    float roomRolloffFactor;
    float hfReference;
    float wetLevel;  // the share of the reverb in the effect slot's output, 0-1
};

constexpr int kReverbPresetCount = 30;

// Default, Generic, Padded Cell, Room, Bathroom, Living Room, Stone Room, Auditorium, Concert
// Hall, Cave, Arena, Hangar, Carpeted Hallway, Hallway, Stone Corridor, Alley, Forest, City,
// Mountains, Quarry, Plain, Parking Lot, Sewer Pipe, Underwater, Small Room, Medium Room, Large
// Room, Medium Hall, Large Hall, Plate. The index must lie in 0-29.
const SI3DL2Reverb& GetReverbPreset(int index);
const char* GetReverbPresetName(int index);

SEfxReverb ConvertI3DL2ToEfx(const SI3DL2Reverb& preset);

}  // namespace sound
