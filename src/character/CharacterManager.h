// The characters of the scene in creation order and the current one: adding, switching and
// deleting them, their motion time each frame (elapsed time, the music, shared music and
// motion sync), their physics step, drawing and bone matrices.
#pragma once

#include "character/Character.h"
#include "foundation/MathTypes.h"

#include <memory>
#include <span>
#include <vector>

class CPolyRigidBody;
struct SPolyDrawPass;

namespace bullet {
class CBullet;
}
namespace graph {
class CGraph;
}

class CCharacterManager {
public:
    // Each added character stands this far (metres, along X) beside the current one.
    static constexpr float kAddSpacing = 1.25f;

    explicit CCharacterManager(bullet::CBullet& world) : m_world(world) {}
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

    // Per frame before the animation step: each playing motion's time from the elapsed time or
    // its music; one music track for characters sharing a motion file; motion-sync targets.
    void UpdateMotionTime(float milliseconds);
    // Per frame after the animation: wakes every body (the characters' and `others`, such as
    // the player body), steps the world, corrects bodies to their bones and writes simulated
    // bodies into their bones. `others` take part like characters.
    void UpdatePhysics(float seconds, std::span<CPolyRigidBody* const> others = {});
    // Every character drawn with the colour factor (1, 1, 1, 1).
    bool DrawAll(const SPolyDrawPass& pass, graph::CGraph& graph);
    // Appends, per character and bone, the bone's world matrix times the character's scaled
    // world matrix.
    void CollectBoneMatrices(std::vector<geometry::SMatrix4>& matrices) const;

private:
    void UpdateOwnMotionTime(int index, float milliseconds);
    void ShareMusic(int index);
    void ApplyMotionSync();

    bullet::CBullet& m_world;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    int m_currentIndex = 0;
};
