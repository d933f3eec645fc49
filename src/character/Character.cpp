#include "character/Character.h"

#include "character/CharacterSetting.h"

#include "sound/SoundBuffer.h"

#include <numbers>

CCharacter::CCharacter(bullet::CBullet& world, bool renderFlag)
    : m_rigidBody(world), m_renderFlag(renderFlag)
{
}

CCharacter::~CCharacter()
{
    m_voice.reset();
    m_model.Clear();
}

void CCharacter::ClearModel()
{
    m_model.Clear();
}

bool CCharacter::LoadModel(std::string_view path, bool isPlayer, bool textureFlag,
                           graph::CGraph& graph)
{
    m_notification.clear();
    m_errorText.clear();
    if (path.empty()) {
        ClearModel();
        return true;
    }

    CCharacterSetting setting;
    if (setting.Load(path, isPlayer) == CCharacterSetting::EResult::Failed) {
        m_notification = std::string(kSettingFileError);
    }
    if (!m_model.LoadPMX(path, true, textureFlag, kLoadScale, true, setting.GetKeys(), &m_rigidBody,
                         graph)) {
        m_errorText = std::string(kModelFileError) + "\n" + m_model.GetErrorText();
        ClearModel();
        return false;
    }
    if (isPlayer) {
        m_playerBodySetting.Read(setting.GetKeys());
        m_playerBodySetting.ApplyUserLimits(m_model.GetSkeleton());
    }
    m_model.Update(0.0f, CPolyObject::kMorphOff);
    ResetPhysicsSequence();
    return true;
}

geometry::SMatrix4 CCharacter::GetPlacement() const
{
    return geometry::RotationTranslationMatrix(m_rotation, m_position);
}

void CCharacter::ApplyPlacement()
{
    m_model.SetPlacement(GetPlacement());
}

void CCharacter::SetPosition(float x, float y, float z)
{
    m_position = {x, y, z};
    ApplyPlacement();
}

void CCharacter::SetRotation(float x, float y, float z)
{
    constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
    const geometry::SMatrix4 rotation =
        geometry::Multiply(geometry::Multiply(geometry::RotationYMatrix(y * kDegreesToRadians),
                                              geometry::RotationXMatrix(x * kDegreesToRadians)),
                           geometry::RotationZMatrix(z * kDegreesToRadians));
    SetRotation(geometry::QuaternionFromMatrix(rotation));
}

void CCharacter::SetRotation(const geometry::SQuaternion& rotation)
{
    m_rotation = rotation;
    ApplyPlacement();
}

void CCharacter::ResetPhysicsSequence()
{
    ApplyPlacement();
    m_model.ResetPhysics();
    m_rigidBody.StopBodies();
}

void CCharacter::SetVoice(std::unique_ptr<sound::CSoundBuffer> voice, std::string_view path)
{
    m_voice = std::move(voice);
    m_voicePath = m_voice ? std::string(path) : std::string();
}

void CCharacter::UpdateVoicePosition(sound::CSoundDevice& device)
{
    if (m_voice == nullptr || !m_voice->Is3D()) return;
    const geometry::SVector3 position = m_model.GetSoundPosition();
    m_voice->Apply3D({position.x, position.y, position.z}, device);
}
