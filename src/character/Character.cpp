/*
 * Implements one scene character: loading its model with setting keys and skirt, placing it,
 * stepping its interaction objects each frame, and keeping its voice at the model's sound
 * position. Position and rotation are stored on the character and pushed to the model through
 * ApplyPlacement on every change and on each physics reset. LoadModel first empties the
 * notification and error text. If any later stage fails, it clears the model, so no half-loaded
 * model remains.
 */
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
    // Clears the skirt and the model while m_rigidBody, which the model refers to until cleared,
    // still exists.
    m_voice.reset();
    m_skirt.Clear();
    m_model.Clear();
}

void CCharacter::ClearModel()
{
    // Clears in the reverse of the order LoadModel builds them: the skirt is built from the
    // model's skeleton.
    m_skirt.Clear();
    m_model.Clear();
}

bool CCharacter::LoadModel(std::string_view path, bool isPlayer, bool textureFlag,
                           graph::CGraph& graph)
{
    m_notification.clear();
    m_errorText.clear();
    // An empty path counts as success, not failure.
    if (path.empty()) {
        ClearModel();
        return true;
    }

    CCharacterSetting setting;
    // A bad setting file is not fatal; the load goes on with no keys. A missing file sets no
    // notification.
    if (setting.Load(path, isPlayer) == CCharacterSetting::EResult::Failed) {
        m_notification = std::string(kSettingFileError);
    }
    // The model's rigid bodies are created into m_rigidBody, and so into the shared physics world.
    if (!m_model.LoadPMX(path, true, textureFlag, kLoadScale, true, setting.GetKeys(), &m_rigidBody,
                         graph)) {
        m_errorText = std::string(kModelFileError) + "\n" + m_model.GetErrorText();
        ClearModel();
        return false;
    }
    // A skirt failure also discards the model that did load.
    if (!m_skirt.Build(m_model.GetSkeleton(), graph)) {
        m_errorText = std::string(kModelFileError) + "\n" + std::string(kSkirtMarkerError);
        ClearModel();
        return false;
    }
    if (isPlayer) {
        m_playerBodySetting.Read(setting.GetKeys());
        m_playerBodySetting.ApplyUserLimits(m_model.GetSkeleton());
    }
    // One zero-time step with morphs off gives the skeleton a pose before ResetPhysicsSequence
    // puts the bodies on their bones.
    m_model.Update(0.0f, CPolyObject::kMorphOff);
    ResetPhysicsSequence();
    return true;
}

void CCharacter::SetInteraction(const SCharacterInteraction& interaction)
{
    m_lookAtPlayer.SetEnabled(interaction.isLookAtMe);
    m_lookAtController.SetEnabled(interaction.isLookAtController);
    m_closeEyes.SetEnabled(interaction.isCloseEyes);
    m_skirt.SetEnabled(interaction.isSkirt);
}

SCharacterInteraction CCharacter::GetInteraction() const
{
    return {m_lookAtPlayer.IsEnabled(), m_lookAtController.IsEnabled(), m_closeEyes.IsEnabled(),
            m_skirt.IsEnabled()};
}

void CCharacter::UpdateInteractions(const geometry::SVector3& head,
                                    const geometry::SVector3& controller, double milliseconds)
{
    if (!m_model.IsLoaded()) return;
    const geometry::SMatrix4 world = m_model.GetWorldMatrix();
    // The look targets work in model space, so the head and controller points are taken through
    // the inverse placement. Close-eyes gets the world matrix instead.
    const geometry::SMatrix4 inverseWorld = geometry::InverseAffine(world);
    CPolySkeleton& skeleton = m_model.GetSkeleton();
    m_lookAtPlayer.Update(skeleton, head, milliseconds, inverseWorld);
    m_lookAtController.Update(skeleton, controller, milliseconds, inverseWorld);
    m_closeEyes.Update(skeleton, m_model.GetMorphWeights(), head, milliseconds, world);
}

void CCharacter::UpdateSkirt(const geometry::SVector3& head, const geometry::SVector3& front,
                             double milliseconds)
{
    if (!m_model.IsLoaded()) return;
    m_skirt.Update(m_model.GetSkeleton(), head, front, milliseconds, m_model.GetWorldMatrix());
}

bool CCharacter::DrawInteractionMarkers(const SPolyDrawPass& pass, graph::CGraph& graph) const
{
    if (!m_model.IsLoaded() || !pass.debugViews.isInteractionMarkerOn ||
        !CPolyDebugViews::ShowsOverlay(pass)) {
        return true;
    }
    return CPolyDebugViews::DrawOverlay(pass, graph,
                                        [&] { return m_skirt.DrawMarkers(pass, graph); });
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
    // For example, SetRotation(0, 90, 0) leaves Rx and Rz as identity, so the result is a quarter
    // turn about Y.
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
    // The placement comes first so the model resets its bodies at the current position and
    // rotation.
    ApplyPlacement();
    m_model.ResetPhysics();
    m_rigidBody.StopBodies();
}

void CCharacter::SetVoice(std::unique_ptr<sound::CSoundBuffer> voice, std::string_view path)
{
    m_voice = std::move(voice);
    // A null voice also empties the path, so a saved scene never names a voice that is not loaded.
    m_voicePath = m_voice ? std::string(path) : std::string();
}

void CCharacter::UpdateVoicePosition(sound::CSoundDevice& device)
{
    // Non-3D voices get no position.
    if (m_voice == nullptr || !m_voice->Is3D()) return;
    const geometry::SVector3 position = m_model.GetSoundPosition();
    m_voice->Apply3D({position.x, position.y, position.z}, device);
}
