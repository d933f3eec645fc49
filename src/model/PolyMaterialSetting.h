// The per-material keys of a model's setting file: "ShowMaterial", "ShadowCaster", "Water",
// "Mirror", "DisplayScreen" (each naming materials by their exact name, every material of that
// name changed) and "WaterHeight".
#pragma once

#include "foundation/SettingText.h"
#include "model/PolyMaterial.h"

#include <memory>
#include <string>
#include <vector>

class CPolyMaterialSetting {
public:
    CPolyMaterialSetting() = default;
    virtual ~CPolyMaterialSetting() = default;

    // Applies every per-material key in file order. A key with the wrong number of values or a
    // value that does not parse (or a "DisplayScreen" ratio side of 0 or less) fails with an error
    // text naming the key; materials changed by earlier keys stay changed (the caller discards the
    // model).
    bool Apply(const std::vector<SettingEntry>& keys,
               std::vector<std::unique_ptr<CPolyMaterial>>& materials);

    bool HasWater() const { return m_hasWater; }
    bool HasMirror() const { return m_hasMirror; }
    float GetWaterHeight() const { return m_waterHeight; }
    const std::string& GetError() const { return m_error; }

private:
    bool ApplyEntry(const SettingEntry& entry,
                    std::vector<std::unique_ptr<CPolyMaterial>>& materials);
    bool Fail(const SettingEntry& entry);

    bool m_hasWater = false;
    bool m_hasMirror = false;
    float m_waterHeight = 0.0f;
    std::string m_error;
};
