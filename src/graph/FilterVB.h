// The full-screen quad of the screen filters: four corners in clip space at depth 0.5, drawn as
// a triangle strip, each with the texture coordinate that maps the target's top-left to (0, 0).
#pragma once

#include <memory>

namespace graph {
class CGraph;
class CVertexBuffer;
}  // namespace graph

class CFilterVB {
public:
    // One corner: position (element code 1) and texture coordinate (code 6).
    struct SVertex {
        float position[3];
        float texCoord[2];
    };
    static constexpr SVertex kCorners[4] = {{{-1.0f, 1.0f, 0.5f}, {0.0f, 0.0f}},
                                            {{1.0f, 1.0f, 0.5f}, {1.0f, 0.0f}},
                                            {{-1.0f, -1.0f, 0.5f}, {0.0f, 1.0f}},
                                            {{1.0f, -1.0f, 0.5f}, {1.0f, 1.0f}}};

    CFilterVB();
    virtual ~CFilterVB();
    CFilterVB(const CFilterVB&) = delete;
    CFilterVB& operator=(const CFilterVB&) = delete;

    bool Create(graph::CGraph& graph);
    // Binds the quad and draws it; the caller has bound the shader and its layout.
    bool Draw();

private:
    std::unique_ptr<graph::CVertexBuffer> m_vertices;
};
