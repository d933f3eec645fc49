// The demo dance: a loop of sixteen bars in step with the demo song (sway, knee lifts with
// waving arms, a full turn, claps, pointing), with the feet placed through the leg IK, the
// mouth singing the melody, the eyes blinking and a camera that circles the dancer.
#pragma once

#include "DemoSkeleton.h"
#include "DemoSong.h"
#include "VMDWriter.h"

#include "foundation/MathTypes.h"

class CDemoDance {
public:
    CDemoDance(const CDemoSkeleton& skeleton, const CDemoSong& song);
    virtual ~CDemoDance() = default;

    // Fills the writer with every key of the dance.
    void Write(CVMDWriter& writer) const;

private:
    // Where the body is at one half beat. Directions and offsets are in model space; index 0 is
    // the left side, 1 the right.
    struct SPose {
        geometry::SVector3 centre;     // offset of the centre bone from its bind position
        float turn = 0.0f;             // about the vertical, radians
        geometry::SVector3 upperBody;  // Euler angles x, y, z
        geometry::SVector3 lowerBody;
        geometry::SVector3 head;
        geometry::SVector3 upperArm[2];  // directions the upper arms point in
        geometry::SVector3 forearm[2];
        geometry::SVector3 foot[2];  // offsets of the foot IK bones
    };

    SPose PoseAt(int halfBeat) const;
    SPose Sway(int halfBeat) const;
    SPose KneeLifts(int halfBeat) const;
    SPose Turn(int halfBeat) const;
    SPose Claps(int halfBeat) const;
    SPose Pointing(int halfBeat) const;
    SPose Standing() const;

    void WriteBones(CVMDWriter& writer) const;
    void WriteMouth(CVMDWriter& writer) const;
    void WriteBlinks(CVMDWriter& writer) const;
    void WriteCamera(CVMDWriter& writer) const;

    // The shortest turn that takes direction `from` onto `to`.
    static geometry::SQuaternion FromTo(const geometry::SVector3& from,
                                        const geometry::SVector3& to);

    const CDemoSkeleton& m_skeleton;
    const CDemoSong& m_song;
};
