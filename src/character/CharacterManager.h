// The characters of the scene in creation order and the current one: adding, switching and
// deleting them, and their steps of every frame, which the scene calls in this order:
// UpdateMorphWeights, UpdateMotionTime, UpdateAnimation, UpdateInteractions, UpdatePhysics,
// UpdateSkirts, UpdateDevices.
#pragma once

#include "character/Character.h"
#include "foundation/MathTypes.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class CPolyRigidBody;
struct SPolyDrawPass;

namespace bullet {
class CBullet;
}
namespace graph {
class CGraph;
}
namespace sound {
class CSoundDevice;
}
namespace thread {
class CWorkerPool;
}

class CCharacterManager {
public:
    // Each added character stands this far (metres, along X) beside the current one.
    static constexpr float kAddSpacing = 1.25f;

    explicit CCharacterManager(bullet::CBullet& world) : m_world(world) {}
    // The threads that share the characters' animation steps and their bones' update after the
    // physics; none (the default) runs them on the calling thread. Each character is stepped by
    // one thread, so the result does not depend on how many there are. The characters' models
    // also decode their textures on them when they load.
    void SetWorkerPool(thread::CWorkerPool* pool);
    virtual ~CCharacterManager();
    CCharacterManager(const CCharacterManager&) = delete;
    CCharacterManager& operator=(const CCharacterManager&) = delete;

    // The new character becomes current, beside the previous current one (at the origin when
    // it is the first), unturned.
    CCharacter& AddCharacter(bool renderFlag);
    // None while the list is empty.
    CCharacter* GetCurrent() const;
    int GetCurrentIndex() const { return m_currentIndex; }
    // Ignored when out of range.
    void SetCurrent(int index);
    // Ignored when out of range; the current index becomes 0 when it no longer names one.
    void DeleteCharacter(int index);
    void Clear();

    size_t GetCount() const { return m_characters.size(); }
    CCharacter* GetCharacter(int index) const;

    // Frame step 1: every character's active morphs cleared and its weight list applied, so
    // that a weight shows for exactly the frames it is set.
    void UpdateMorphWeights();
    // Frame step 2, before the animation step: each playing motion's time from the elapsed time or
    // its music; one music track for characters sharing a motion file; motion-sync targets.
    void UpdateMotionTime(float milliseconds);
    // Frame step 3: every character's animation step (motion morphs, pose, IK, world
    // matrices) with the morph mode.
    void UpdateAnimation(float milliseconds, int morphMode);
    // Frame step 3a, before the physics: every character's look-at and close-eyes objects with
    // the viewer's head and the point of the first VR controller (world space, metres).
    void UpdateInteractions(const geometry::SVector3& head, const geometry::SVector3& controller,
                            float milliseconds);
    // Frame step 4a, after the physics: every character's skirt with the viewer's head and the
    // unit vector it looks along.
    void UpdateSkirts(const geometry::SVector3& head, const geometry::SVector3& front,
                      float milliseconds);
    // Frame step 4, after the animation: wakes every body (the characters' and `others`, such as
    // the player body), steps the world, corrects bodies to their bones and writes simulated
    // bodies into their bones. `others` take part like characters.
    void UpdatePhysics(float seconds, std::span<CPolyRigidBody* const> others = {});
    // Frame step 5: every loaded character's device update (skinning palette, vertex morphs,
    // its music at the head bone) and its voice placed at the head bone; false at the first
    // failure, with GetErrorText naming the character.
    bool UpdateDevices(int morphMode, graph::CGraph& graph, sound::CSoundDevice* soundDevice);
    const std::string& GetErrorText() const { return m_errorText; }
    // Every character drawn with the colour factor (1, 1, 1, 1).
    bool DrawAll(const SPolyDrawPass& pass, graph::CGraph& graph);
    // Appends, per character and bone, the bone's world matrix times the character's scaled
    // world matrix.
    void CollectBoneMatrices(std::vector<geometry::SMatrix4>& matrices) const;

private:
    void UpdateOwnMotionTime(int index, float milliseconds);
    void ShareMusic(int index);
    void ApplyMotionSync();

    // Calls body(character) for every character, on the pool's threads when there is one.
    template <typename Body>
    void ForEachCharacter(Body body);

    bullet::CBullet& m_world;
    thread::CWorkerPool* m_pool = nullptr;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    int m_currentIndex = 0;
    std::string m_errorText;
};
