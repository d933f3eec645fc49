/*
 * Holds one doll at a time. Start replaces the doll and records whether it loaded, Update drives
 * it only in that case, and recognised sentences go to any doll present.
 */
#include "charaai/CharaAI.h"

namespace charaai {

bool CCharaAI::Start(std::string_view folder, sound::CSoundDevice* soundDevice,
                     ICharaAIScene& scene)
{
    Stop();
    m_doll = std::make_unique<CDoll>(soundDevice, scene);
    m_isDriving = m_doll->Load(folder);
    return m_isDriving;
}

void CCharaAI::Stop()
{
    m_doll.reset();
    m_isDriving = false;
}

void CCharaAI::Update()
{
    if (!m_isDriving || !m_doll) return;
    m_doll->Update();
}

void CCharaAI::OnRecognized(std::string_view text)
{
    if (m_doll) m_doll->OnRecognized(text);
}

}  // namespace charaai
