// Plays arbitrary VMD images: every track is sampled over the whole length and far beyond it,
// looping and not, and the frame must stay within the motion.
#include "motion/PolyMotion.h"
#include "SignedInput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image = WithSignature(data, size, kVMDHeader, kVMDSignatureSize);
    for (bool isLooping : {false, true}) {
        CPolyMotion motion;
        // Bind to the motion's own names, as a model with exactly those bones would.
        mmd::CVMDData names;
        if (!names.LoadFromMemory(image.data(), image.size())) return 0;
        std::vector<std::string> boneNames = names.GetBoneNames();
        if (!motion.LoadFromMemory(image.data(), image.size(), isLooping, boneNames))
            __builtin_trap();
        const double lengths[] = {0.0, 15.0, 1000.0, 1e7, 1e15, -5.0, 1e300};
        for (double time : lengths) {
            motion.SetTime(time);
            float frame = motion.GetFrame();
            if (!(frame >= 0.0f && frame <= static_cast<float>(motion.GetLastFrame())))
                __builtin_trap();
            for (size_t bone = 0; bone < boneNames.size() && bone < 512; ++bone) {
                SBonePose pose;
                motion.GetBoundBonePose(static_cast<int>(bone), pose);
                motion.IsIKEnabled(static_cast<int>(bone));
            }
            motion.GetMorphWeights();
            SCameraPose camera;
            motion.GetCameraPose(camera);
        }
    }
    return 0;
}
