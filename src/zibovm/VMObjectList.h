// The global table of the script machine: one object per global index and a map from name to
// index.
#pragma once

#include "zibovm/VMObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zibovm {

class CVMObjectList {
public:
    // False when the name is already in the table.
    bool Add(const std::string& name, CVMObject object);
    void Clear();

    size_t GetCount() const { return m_objects.size(); }
    bool IsIndex(int64_t index) const
    {
        return index >= 0 && index < static_cast<int64_t>(m_objects.size());
    }
    CVMObject& Get(size_t index) { return m_objects[index]; }
    const CVMObject& Get(size_t index) const { return m_objects[index]; }
    // The index of a name, or -1.
    int32_t Find(const std::string& name) const;

private:
    std::vector<CVMObject> m_objects;
    std::unordered_map<std::string, int32_t> m_indices;
};

}  // namespace zibovm
