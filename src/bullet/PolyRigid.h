// One rigid body of a model: the PMX record with the program's mass clamp, the engine body it
// became, and how it and its bone drive each other. Scene space unless said otherwise.
#pragma once

#include "bullet/BulletMotionStateCallback.h"
#include "bullet/BulletShape.h"
#include "foundation/MathTypes.h"

#include "mmd/PMXData.h"

#include <cstdint>
#include <memory>
#include <string>

class CPolySkeleton;

namespace bullet {
class CBullet;
}

enum EPolyRigidMode {
    POLY_RIGID_FOLLOW_BONE = 0,
    POLY_RIGID_SIMULATED = 1,
    POLY_RIGID_SIMULATED_BONE_POSITION = 2,
};

class CPolyRigid : public bullet::CBulletMotionStateCallback {
public:
    static constexpr float kMaxMass = 1.0f;
    static constexpr float kMinMass = 0.1f;

    CPolyRigid() = default;
    ~CPolyRigid() override = default;
    CPolyRigid(const CPolyRigid&) = delete;
    CPolyRigid& operator=(const CPolyRigid&) = delete;

    // Takes the record (sizes and position times the load scale, `mass` in place of the record's
    // mass), creates the engine body and adds it to the world. The skeleton must outlive the
    // body. False with an error text for an unknown shape or a value the engine cannot use.
    bool Create(const mmd::SPMXRigidBody& record, float mass, float loadScale,
                CPolySkeleton* skeleton, bullet::CBullet& world);

    // Bodies that follow their bones are moved by the engine, never by this.
    void SetWorldTransform(const geometry::SMatrix4& transform) override;
    // Where the bone puts the body: O * bone world matrix * model world matrix.
    void GetWorldTransform(geometry::SMatrix4& transform) const override;

    // Moves a simulated body's origin to where its bone's current world position puts it,
    // keeping its rotation, as the adjust-bone mode asks for this body's mode.
    void CorrectToBone();
    // A simulated body with a valid bone writes its transform into the bone's world matrix
    // (only that bone's; its children are not recomputed).
    void ApplyToBone();
    // Moves the body rigidly from the previous model world matrix to `world`.
    void SetPlacement(const geometry::SMatrix4& world);
    // Puts the body on its bone-driven transform.
    void ResetToBone();
    void ClearVelocities();
    void Wake();

    // The body's current transform.
    geometry::SMatrix4 GetTransform() const;
    void SetTransform(const geometry::SMatrix4& transform);
    // R * T(position): where the body rests in model space.
    geometry::SMatrix4 GetRestTransform() const;
    bool HasBone() const;

    void SetMode(uint8_t mode) { this->mode = mode; }
    void SetAdjustBoneMode(int mode) { adjustBoneMode = mode; }
    const std::string& GetError() const { return m_error; }

    std::string name;
    int32_t boneIndex = -1;
    geometry::SVector3 boneBindPosition;

    uint8_t collisionGroup = 0;
    uint16_t collisionMask = 0;
    uint8_t shape = 0;
    geometry::SVector3 size;      // metres
    geometry::SVector3 position;  // metres, model space
    geometry::SVector3 rotation;  // radians

    float mass = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;
    uint8_t mode = POLY_RIGID_FOLLOW_BONE;

    bullet::CBulletShape bulletShape;
    CPolySkeleton* skeleton = nullptr;

    geometry::SMatrix4 restRotation;  // Rz * Rx * Ry of the three angles
    geometry::SMatrix4 inverseRestRotation;
    geometry::SMatrix4 boneOffset;  // R * T(position - bone bind position)
    geometry::SMatrix4 modelWorld;  // as last given to the body
    int adjustBoneMode = 1;

private:
    bool IsCorrectedByAdjustBoneMode() const;
    bool Fail(std::string message);

    std::string m_error;
};
