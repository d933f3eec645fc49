/*
 * Creates eight OpenGL sampler objects, one for each combination of the anisotropic, linear and
 * clamp bits. It binds them to texture units through a per-slot cache, so a repeated bind makes no
 * GL call. Create and Release both reset the cache, since cached indices go stale once the
 * samplers change.
 */
#include "graph/SamplerManager.h"

#include "graph/Graph.h"

#include <epoxy/gl.h>

#include <cfloat>

namespace graph {

CSamplerManager::~CSamplerManager()
{
    Release();
}

bool CSamplerManager::Create()
{
    Release();
    for (int index = 0; index < 8; ++index) {
        // Bit 2 is anisotropic, bit 1 linear and bit 0 clamp, as in GetIndex. For example, index 6
        // is anisotropic and linear with repeat wrapping.
        const bool anisotropic = index & 4, linear = index & 2, clamp = index & 1;
        GLuint sampler = 0;
        glCreateSamplers(1, &sampler);
        // If creation fails, the samplers made so far are released and the manager stays not
        // created.
        if (sampler == 0) {
            Release();
            return false;
        }
        m_samplers[index] = sampler;
        GLenum filterMin = GL_NEAREST_MIPMAP_NEAREST, filterMag = GL_NEAREST;
        float anisotropy = 1.0f;
        // Anisotropic states always filter linearly, so the linear bit matters only without
        // anisotropy.
        if (anisotropic) {
            filterMin = GL_LINEAR_MIPMAP_LINEAR;
            filterMag = GL_LINEAR;
            anisotropy = 16.0f;
        } else if (linear) {
            filterMin = GL_LINEAR_MIPMAP_LINEAR;
            filterMag = GL_LINEAR;
        }
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filterMin));
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filterMag));
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, anisotropy);
        const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, 0.0f);
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, 0.0f);
        // No upper limit is placed on the mipmap level, so the texture's own levels decide.
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, FLT_MAX);
    }
    m_created = true;
    ResetCaches();
    return true;
}

void CSamplerManager::Release()
{
    for (uint32_t& sampler : m_samplers) {
        if (sampler != 0) glDeleteSamplers(1, &sampler);
        sampler = 0;
    }
    m_created = false;
    ResetCaches();
}

void CSamplerManager::ResetCaches()
{
    for (int i = 0; i < 16; ++i) m_pixelSlots[i] = m_vertexSlots[i] = -1;
}

bool CSamplerManager::Bind(int slot, int index)
{
    if (slot < 0 || slot >= 16 || index < 0 || index >= 8 || m_samplers[index] == 0) return false;
    // On a cache hit nothing is bound and no bind is counted.
    if (m_pixelSlots[slot] == index) return true;
    glBindSampler(static_cast<GLuint>(slot), m_samplers[index]);
    m_pixelSlots[slot] = index;
    m_graph->CountBind(EBindKind::Sampler);
    return true;
}

uint32_t CSamplerManager::GetSampler(int index) const
{
    return index >= 0 && index < 8 ? m_samplers[index] : 0;
}

}  // namespace graph
