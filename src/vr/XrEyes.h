// What both headset devices draw into: the two eye images of the recommended size, and the
// sprites that mirror the left eye into the window. Submitting hands the images to the session.
#pragma once

#include <cstdint>
#include <memory>

class CSpriteShader;

namespace graph {
class CGraph;
class CRenderTarget;
}  // namespace graph

namespace vr {

class CXrSession;

class CXrEyes {
public:
    // The left eye fills the window scaled by this, cropping its edges (x, y, z).
    static constexpr float kMirrorScale[3] = {1.40625f, 2.5f, 1.0f};

    CXrEyes();
    ~CXrEyes();

    bool Create(graph::CGraph& graph, int32_t width, int32_t height);
    void Release();
    bool IsCreated() const { return m_eyes[0] != nullptr; }

    bool Begin(int32_t eye);
    bool End(int32_t eye);
    bool ClearDepth(int32_t eye);
    graph::CRenderTarget* GetEye(int32_t eye) const;

    // Ends the session's frame with both eyes; then the left eye is drawn into the window's
    // back buffer, or, without the mirror, the back buffer is cleared to black.
    bool Submit(CXrSession& session, graph::CGraph& graph, bool isMirrorOn);

private:
    std::unique_ptr<graph::CRenderTarget> m_eyes[2];
    std::unique_ptr<CSpriteShader> m_mirrorSprite;  // 2 × 2 units
    std::unique_ptr<CSpriteShader> m_halfSprite;    // 1 × 2 units, centred at x = 0.5
};

}  // namespace vr
