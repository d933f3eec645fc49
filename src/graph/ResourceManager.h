// The list of live resources of one kind, registered by the resources themselves so that the
// device can release and rebuild them. It owns nothing.
#pragma once

#include <algorithm>
#include <vector>

namespace graph {

template <typename T>
class CResourceManager {
public:
    virtual ~CResourceManager() = default;

    void Add(T* resource) { m_resources.push_back(resource); }
    // Removes the first matching pointer; the order of the rest is kept.
    void Remove(T* resource)
    {
        auto found = std::find(m_resources.begin(), m_resources.end(), resource);
        if (found != m_resources.end()) m_resources.erase(found);
    }
    const std::vector<T*>& GetResources() const { return m_resources; }

private:
    std::vector<T*> m_resources;
};

}  // namespace graph
