/*
 * Owns the scene's characters as unique pointers in creation order, plus the current index, and
 * runs their frame steps. Motion times come first, all on the calling thread: each character's own
 * time, then music sharing with the earliest character playing the same motion file, then
 * motion-sync copies. The animation step and the bone update after physics go through
 * ForEachCharacter, which uses the worker pool when one is set. The world step and the device
 * updates stay serial.
 */
#include "character/CharacterManager.h"

#include "foundation/WorkerPool.h"

#include "bullet/Bullet.h"
#include "bullet/PolyRigidBody.h"
#include "motion/PolyMotion.h"

#include "sound/SoundBuffer.h"

CCharacterManager::~CCharacterManager()
{
    // Clear destroys the characters last-created first.
    Clear();
}

void CCharacterManager::SetWorkerPool(thread::CWorkerPool* pool)
{
    m_pool = pool;
    // Characters that already exist get the new pool here; characters added later get it in
    // AddCharacter.
    for (const std::unique_ptr<CCharacter>& character : m_characters) {
        character->GetModel().SetWorkerPool(pool);
    }
}

CCharacter& CCharacterManager::AddCharacter(bool renderFlag)
{
    geometry::SVector3 position;
    if (const CCharacter* current = GetCurrent()) {
        // For example, with the current character at (1, 0, 2), the new one starts at (2.25, 0,
        // 2). With no current character it starts at the origin.
        position = current->GetPosition() + geometry::SVector3{kAddSpacing, 0.0f, 0.0f};
    }
    auto character = std::make_unique<CCharacter>(m_world, renderFlag);
    character->GetModel().SetWorkerPool(m_pool);
    character->SetPosition(position.x, position.y, position.z);
    m_characters.push_back(std::move(character));
    // The new character is last in the list and becomes current.
    m_currentIndex = static_cast<int>(m_characters.size()) - 1;
    return *m_characters.back();
}

CCharacter* CCharacterManager::GetCharacter(int index) const
{
    // The bounds check that SetCurrent, DeleteCharacter and ApplyMotionSync rely on: negative or
    // past the end gives null.
    if (index < 0 || static_cast<size_t>(index) >= m_characters.size()) return nullptr;
    return m_characters[index].get();
}

CCharacter* CCharacterManager::GetCurrent() const
{
    return GetCharacter(m_currentIndex);
}

void CCharacterManager::SetCurrent(int index)
{
    if (GetCharacter(index) != nullptr) m_currentIndex = index;
}

void CCharacterManager::DeleteCharacter(int index)
{
    if (GetCharacter(index) == nullptr) return;
    m_characters.erase(m_characters.begin() + index);
    // The index is not shifted down. Deleting 0 while 1 is current leaves 1, which now names the
    // character that was at 2. Deleting the last one while it is current, or the only one, resets
    // to 0.
    if (GetCharacter(m_currentIndex) == nullptr) m_currentIndex = 0;
}

void CCharacterManager::Clear()
{
    // Reverse order of creation.
    while (!m_characters.empty()) m_characters.pop_back();
    // Index 0 on an empty list makes GetCurrent return null.
    m_currentIndex = 0;
}

void CCharacterManager::UpdateMorphWeights()
{
    for (const auto& character : m_characters) character->GetModel().ApplyMorphWeights();
}

void CCharacterManager::UpdateMotionTime(float milliseconds)
{
    for (int i = 0; i < static_cast<int>(m_characters.size()); ++i) {
        // Each character's time is final before the next one compares with it, so ShareMusic
        // always copies a finished time from an earlier character.
        UpdateOwnMotionTime(i, milliseconds);
        ShareMusic(i);
    }
    // Runs in index order after all times are set. A target later in the list that itself follows
    // another gives its time from before its own sync.
    ApplyMotionSync();
}

void CCharacterManager::UpdateOwnMotionTime(int index, float milliseconds)
{
    CPolyMotion* motion = m_characters[index]->GetModel().GetCurrentMotion();
    // Stopped motions keep their time.
    if (motion == nullptr || !motion->IsPlaying()) return;
    sound::CSoundBuffer* music = motion->GetMusic();
    double time = 0.0;
    // With music, the motion time comes from the music (GetMusicTime succeeding), and the music is
    // started only once. Otherwise the time advances by the elapsed time: 1000 ms + 16.7 gives
    // 1016.7.
    if (music != nullptr && motion->GetMusicTime(time)) {
        if (!motion->IsMusicStarted()) {
            music->Play();
            motion->SetMusicStarted(true);
        }
    } else {
        time = motion->GetTime() + milliseconds;
    }
    motion->SetTime(time);
}

void CCharacterManager::ShareMusic(int index)
{
    CPolyMotion* motion = m_characters[index]->GetModel().GetCurrentMotion();
    if (motion == nullptr || motion->GetMusic() == nullptr) return;
    // Only earlier indices are searched, so the first character playing a path keeps its music
    // audible. For example, if characters 0 and 2 share a path, 2 takes 0's time and its music is
    // muted.
    for (int earlier = 0; earlier < index; ++earlier) {
        const CPolyMotion* other = m_characters[earlier]->GetModel().GetCurrentMotion();
        if (other == nullptr || other->GetPath() != motion->GetPath()) continue;
        // The earlier character's music plays for both.
        motion->SetTime(other->GetTime());
        motion->GetMusic()->SetVolume(0.0f);
        return;
    }
    // No longer sharing (the earlier one changed or left): this one's music is heard again.
    motion->GetMusic()->SetVolume(1.0f);
}

void CCharacterManager::ApplyMotionSync()
{
    for (int i = 0; i < static_cast<int>(m_characters.size()); ++i) {
        const int target = m_characters[i]->GetMotionSyncTarget();
        // Skips self-targets and targets out of range, including the default -1.
        if (target == i || GetCharacter(target) == nullptr) continue;
        CPolyMotion* motion = m_characters[i]->GetModel().GetCurrentMotion();
        const CPolyMotion* targetMotion = m_characters[target]->GetModel().GetCurrentMotion();
        if (motion == nullptr || targetMotion == nullptr) continue;
        motion->SetTime(targetMotion->GetTime());
    }
}

template <typename Body>
void CCharacterManager::ForEachCharacter(Body body)
{
    // Each index reaches exactly one call, so no two threads step the same character.
    auto step = [&](size_t index) { body(*m_characters[index]); };
    if (m_pool != nullptr) {
        m_pool->ParallelFor(m_characters.size(), step);
    } else {
        for (size_t i = 0; i < m_characters.size(); ++i) step(i);
    }
}

void CCharacterManager::UpdateAnimation(float milliseconds, int morphMode)
{
    ForEachCharacter(
        [&](CCharacter& character) { character.GetModel().Update(milliseconds, morphMode); });
}

void CCharacterManager::UpdatePhysics(float seconds, std::span<CPolyRigidBody* const> others)
{
    // Every body is woken before the step so none sleeps through it.
    for (const auto& character : m_characters) character->GetRigidBody().Wake();
    for (CPolyRigidBody* body : others) body->Wake();
    m_world.Step(seconds);
    for (const auto& character : m_characters) {
        // Only characters with device data are corrected to their bones.
        if (character->GetModel().HasDeviceData()) character->GetRigidBody().CorrectToBone();
    }
    for (CPolyRigidBody* body : others) body->CorrectToBone();
    // The characters' bone writes may run in parallel; the bodies in `others` follow serially.
    ForEachCharacter([](CCharacter& character) { character.GetModel().ApplyPhysicsToBones(); });
    for (CPolyRigidBody* body : others) body->ApplyPhysicsToBones();
}

bool CCharacterManager::UpdateDevices(int morphMode, graph::CGraph& graph,
                                      sound::CSoundDevice* soundDevice)
{
    for (size_t i = 0; i < m_characters.size(); ++i) {
        CCharacter& character = *m_characters[i];
        CPolyObject& model = character.GetModel();
        // Unloaded characters are skipped and their voices are not placed.
        if (!model.IsLoaded()) continue;
        if (!model.UpdateDevice(morphMode, graph, soundDevice)) {
            // Gives, for example, "Character 1 (path) could not be updated: reason". Characters
            // after the failing one are not updated this frame.
            m_errorText = "Character " + std::to_string(i) + " (" + model.GetPath() +
                          ") could not be updated: " + model.GetErrorText();
            return false;
        }
        if (soundDevice != nullptr) character.UpdateVoicePosition(*soundDevice);
    }
    return true;
}

bool CCharacterManager::DrawAll(const SPolyDrawPass& pass, graph::CGraph& graph)
{
    // Works on a copy so the caller's pass keeps its colour factors.
    SPolyDrawPass own = pass;
    for (float& factor : own.colourFactor) factor = 1.0f;
    bool isDrawn = true;
    for (const auto& character : m_characters) {
        if (!character->GetRenderFlag()) continue;
        own.isShadowForced = character->HasShadowFlag();
        // One failed draw does not stop the others; the result is false if any draw failed.
        if (!character->GetModel().Draw(own, graph)) isDrawn = false;
        if (!character->DrawInteractionMarkers(own, graph)) isDrawn = false;
    }
    return isDrawn;
}

void CCharacterManager::UpdateInteractions(const geometry::SVector3& head,
                                           const geometry::SVector3& controller, float milliseconds)
{
    for (const auto& character : m_characters) {
        character->UpdateInteractions(head, controller, milliseconds);
    }
}

void CCharacterManager::UpdateSkirts(const geometry::SVector3& head,
                                     const geometry::SVector3& front, float milliseconds)
{
    for (const auto& character : m_characters) character->UpdateSkirt(head, front, milliseconds);
}

void CCharacterManager::CollectBoneMatrices(std::vector<geometry::SMatrix4>& matrices) const
{
    for (const auto& character : m_characters) {
        const CPolyObject& model = character->GetModel();
        const geometry::SMatrix4 world = model.GetWorldMatrix();
        const CPolySkeleton& skeleton = model.GetSkeleton();
        for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
            // Row vectors: bone-in-model times model placement. Matrices are appended, never
            // cleared, character by character in bone order.
            matrices.push_back(geometry::Multiply(skeleton.GetBone(i).worldMatrix, world));
        }
    }
}
