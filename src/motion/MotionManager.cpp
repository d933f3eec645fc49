/*
 * Keeps named motions in a map that owns each CPolyMotion, loads or reloads them by name, and
 * applies bone binding and a flag query across all of them. The map's transparent comparator lets
 * lookups take a string_view without building a string.
 */
#include "motion/MotionManager.h"

bool CMotionManager::Load(std::string_view name, std::string_view path, bool isLooping,
                          const std::vector<std::string>& boneNames,
                          sound::CSoundDevice* soundDevice)
{
    auto entry = m_motions.find(name);
    if (entry == m_motions.end()) {
        // A name that is already present is reloaded in place, so a pointer from Find stays valid
        // across a reload.
        entry = m_motions.emplace(std::string(name), std::make_unique<CPolyMotion>()).first;
    }
    if (entry->second->Load(path, isLooping, boneNames, soundDevice)) return true;
    // m_error is written only on failure, so a later success keeps the previous error text.
    m_error = entry->second->GetError();
    return false;
}

CPolyMotion* CMotionManager::Find(std::string_view name) const
{
    auto entry = m_motions.find(name);
    return entry != m_motions.end() ? entry->second.get() : nullptr;
}

void CMotionManager::Remove(std::string_view name)
{
    auto entry = m_motions.find(name);
    if (entry != m_motions.end()) m_motions.erase(entry);
}

void CMotionManager::RemoveAll()
{
    m_motions.clear();
}

void CMotionManager::BindAll(const std::vector<std::string>& boneNames)
{
    for (auto& [name, motion] : m_motions) motion->BindBones(boneNames);
}

bool CMotionManager::IsAdultUseForbidden() const
{
    for (const auto& [name, motion] : m_motions) {
        // True as soon as any one motion forbids it; false for an empty set.
        if (motion->IsAdultUseForbidden()) return true;
    }
    return false;
}
