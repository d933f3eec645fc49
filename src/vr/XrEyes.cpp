/*
 * Owns the two eye render targets and the sprites that bring the left eye into the window. Create
 * must come before every other call. Begin and End bracket one eye's draws. After both eyes are
 * drawn, Submit passes their textures to CXrSession::EndFrame and then paints the window's back
 * buffer. Release, which the destructor also calls, frees everything, so Create can run again.
 */
#include "vr/XrEyes.h"

#include "graph/Graph.h"
#include "graph/RenderTarget.h"
#include "graph/SpriteShader.h"
#include "vr/XrSession.h"

namespace vr {

namespace {

constexpr int kRgba8 = 3;
constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kNoColour[4] = {0, 0, 0, 0};
constexpr float kWholeTexture[4] = {1, 1, 0, 0};

}  // namespace

CXrEyes::CXrEyes() = default;

CXrEyes::~CXrEyes()
{
    Release();
}

bool CXrEyes::Create(graph::CGraph& graph, int32_t width, int32_t height)
{
    // Creating again frees the previous set first.
    Release();
    for (auto& eye : m_eyes) {
        eye = std::make_unique<graph::CRenderTarget>(&graph);
        if (!eye->Create(width, height, kRgba8, 1, true)) {
            // Any failure frees what was made, so IsCreated stays false and nothing is left half
            // built.
            Release();
            return false;
        }
    }
    m_mirrorSprite = std::make_unique<CSpriteShader>(&graph);
    m_halfSprite = std::make_unique<CSpriteShader>(&graph);
    if (!m_mirrorSprite->CreateQuad(2.0f, 2.0f, 0.5f, false, 0.0f, false, false) ||
        !m_halfSprite->CreateQuad(1.0f, 2.0f, 0.5f, false, 0.5f, false, false)) {
        Release();
        return false;
    }
    return true;
}

void CXrEyes::Release()
{
    m_halfSprite.reset();
    m_mirrorSprite.reset();
    m_eyes[1].reset();
    m_eyes[0].reset();
}

graph::CRenderTarget* CXrEyes::GetEye(int32_t eye) const
{
    // Only eyes 0 and 1 have images; the headset camera's eye 2 and any other value give null, and
    // the callers then return false.
    return eye == 0 || eye == 1 ? m_eyes[eye].get() : nullptr;
}

bool CXrEyes::Begin(int32_t eye)
{
    graph::CRenderTarget* target = GetEye(eye);
    if (target == nullptr || !target->Begin()) return false;
    // Each eye starts with a cleared depth buffer, but its colour is not cleared.
    target->ClearDepth();
    return true;
}

bool CXrEyes::End(int32_t eye)
{
    graph::CRenderTarget* target = GetEye(eye);
    return target != nullptr && target->End();
}

bool CXrEyes::ClearDepth(int32_t eye)
{
    graph::CRenderTarget* target = GetEye(eye);
    if (target == nullptr) return false;
    target->ClearDepth();
    return true;
}

bool CXrEyes::Submit(CXrSession& session, graph::CGraph& graph, bool isMirrorOn)
{
    if (!IsCreated()) return false;
    const uint32_t textures[2] = {m_eyes[0]->GetTexture(), m_eyes[1]->GetTexture()};
    // The session copies both textures into its swapchains and ends the frame; on a failure the
    // window is left untouched.
    if (!session.EndFrame(textures)) return false;
    graph.BindBackBuffer();
    graph.SetViewport(0, 0, graph.GetWidth(), graph.GetHeight());
    if (!isMirrorOn) {
        graph.ClearBackBuffer(0.0f, 0.0f, 0.0f, 0.0f);
        return true;
    }
    // The diagonal scale turns the 2 × 2 quad into 2.8125 × 5 units, so only the left eye's middle
    // part lands in the window.
    const float scale[16] = {
        kMirrorScale[0], 0, 0, 0, 0, kMirrorScale[1], 0, 0, 0, 0, kMirrorScale[2], 0, 0, 0, 0, 1};
    const bool isDrawn =
        m_mirrorSprite->DrawView(m_eyes[0].get(), scale, 0.0f, kWhite, kNoColour, kWholeTexture);
    // Bindings are reset after the draw whether it succeeded or not.
    graph.ResetBindings();
    return isDrawn;
}

}  // namespace vr
