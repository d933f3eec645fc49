/*
 * Applies the per-material keys of a setting file to a model's materials. Apply resets the water,
 * mirror and water-height results, then hands each entry to ApplyEntry in order and stops at the
 * first entry with wrong values, where Fail records the error text. Keys not handled here pass
 * through unchanged and unreported.
 */
#include "model/PolyMaterialSetting.h"

#include "foundation/NumberText.h"

#include <string_view>

namespace {

// Reads `count` values starting at values[first] into out; the caller must already have checked
// that values holds first + count entries.
bool ParseFloats(const std::vector<std::string>& values, size_t first, float* out, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!text::ParseFloat(values[first + i], out[i])) return false;
    }
    return true;
}

// Calls `change` for every material named `name`.
template <typename Change>
void ForEachNamed(std::vector<std::unique_ptr<CPolyMaterial>>& materials, std::string_view name,
                  Change change)
{
    for (auto& material : materials) {
        // A name that matches no material is not an error; the entry then changes nothing.
        if (material->name == name) change(*material);
    }
}

}  // namespace

bool CPolyMaterialSetting::Fail(const SettingEntry& entry)
{
    m_error = "The setting \"" + entry.key +
              "\" has the wrong number of values or a value that "
              "cannot be read.";
    return false;
}

bool CPolyMaterialSetting::Apply(const std::vector<SettingEntry>& keys,
                                 std::vector<std::unique_ptr<CPolyMaterial>>& materials)
{
    // Resetting here keeps results from an earlier Apply from carrying into this one.
    m_hasWater = false;
    m_hasMirror = false;
    m_waterHeight = 0.0f;
    m_error.clear();
    for (const SettingEntry& entry : keys) {
        if (!ApplyEntry(entry, materials)) return false;
    }
    return true;
}

bool CPolyMaterialSetting::ApplyEntry(const SettingEntry& entry,
                                      std::vector<std::unique_ptr<CPolyMaterial>>& materials)
{
    const std::vector<std::string>& values = entry.values;
    if (entry.key == "ShowMaterial" || entry.key == "ShadowCaster") {
        int32_t value = 0;
        // Expects a name and one integer, and any non-zero value becomes 1: "ShowMaterial Body 2"
        // shows every material named Body.
        if (values.size() != 2 || !text::ParseInt(values[1], value)) return Fail(entry);
        const bool isShow = entry.key == "ShowMaterial";
        ForEachNamed(materials, values[0], [&](CPolyMaterial& material) {
            (isShow ? material.isVisible : material.isShadowCaster) = value != 0 ? 1 : 0;
        });
    } else if (entry.key == "Water" || entry.key == "Mirror") {
        float colour[4];
        // Expects a name and four colour floats: "Water Pool 0.4 0.6 0.9 0.5" sets waterColour and
        // isWater on each material named Pool.
        if (values.size() != 5 || !ParseFloats(values, 1, colour, 4)) return Fail(entry);
        // HasWater or HasMirror becomes true even when no material has the given name.
        const bool isWater = entry.key == "Water";
        ForEachNamed(materials, values[0], [&](CPolyMaterial& material) {
            float* target = isWater ? material.waterColour : material.mirrorColour;
            for (int i = 0; i < 4; ++i) target[i] = colour[i];
            (isWater ? material.isWater : material.isMirror) = 1;
        });
        (isWater ? m_hasWater : m_hasMirror) = true;
    } else if (entry.key == "DisplayScreen") {
        int32_t width = 0;
        int32_t height = 0;
        if (values.size() != 3 || !text::ParseInt(values[1], width) ||
            !text::ParseInt(values[2], height) || width <= 0 || height <= 0) {
            return Fail(entry);  // the picture's ratio divides by both
        }
        ForEachNamed(materials, values[0], [&](CPolyMaterial& material) {
            material.isDisplayScreen = 1;
            material.screenAspectWidth = width;
            material.screenAspectHeight = height;
        });
    } else if (entry.key == "WaterHeight") {
        // Each WaterHeight entry overwrites the last, so the final one wins; keys not matched by
        // any branch fall through and succeed.
        if (values.size() != 1 || !text::ParseFloat(values[0], m_waterHeight)) return Fail(entry);
    }
    return true;
}
