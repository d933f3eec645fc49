// A model's motions by name, and the error text of the last load that failed.
#pragma once

#include "motion/PolyMotion.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMotionManager {
public:
    CMotionManager() = default;
    virtual ~CMotionManager() = default;

    // Creates the named entry when it is missing and loads into it. On failure the entry stays
    // (empty) and GetError holds the motion's error text.
    bool Load(std::string_view name, std::string_view path, bool isLooping,
              const std::vector<std::string>& boneNames, sound::CSoundDevice* soundDevice);
    CPolyMotion* Find(std::string_view name) const;
    void Remove(std::string_view name);
    void RemoveAll();
    // Binds every motion again, after the model's bones changed.
    void BindAll(const std::vector<std::string>& boneNames);
    bool IsAdultUseForbidden() const;

    const std::map<std::string, std::unique_ptr<CPolyMotion>, std::less<>>& GetMotions() const
    {
        return m_motions;
    }
    const std::string& GetError() const { return m_error; }

private:
    std::map<std::string, std::unique_ptr<CPolyMotion>, std::less<>> m_motions;
    std::string m_error;
};
