// A PMX model placed in the scene: the model with its motions, its rigid bodies in the shared
// physics world, its interactions with the viewer, its placement, motion-sync target, lip-sync
// switch and voice.
#pragma once

#include "bullet/PolyRigidBody.h"
#include "character/PlayerBodySetting.h"
#include "foundation/MathTypes.h"
#include "interaction/CloseEyes.h"
#include "interaction/LookTarget.h"
#include "interaction/SkirtUp.h"
#include "model/PolyObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace bullet {
class CBullet;
}
namespace graph {
class CGraph;
}
namespace sound {
class CSoundBuffer;
class CSoundDevice;
}  // namespace sound

// The four interaction switches of a character, each on or off on its own.
struct SCharacterInteraction {
    bool isLookAtMe = false;
    bool isLookAtController = false;
    bool isCloseEyes = false;
    bool isSkirt = false;
    bool operator==(const SCharacterInteraction&) const = default;
};

class CCharacter {
public:
    // Metres per PMX unit for characters and fields.
    static constexpr float kLoadScale = geometry::kMetresPerModelUnit;
    // "キャラクターセッティングファイルの読み込みに失敗しました"
    static constexpr std::string_view kSettingFileError =
        "\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x83\x5A\x83\x62\x83\x65\x83\x42\x83\x93"
        "\x83\x4F\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9"
        "\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
    // "キャラクターファイルの読み込みに失敗しました"
    static constexpr std::string_view kModelFileError =
        "\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC"
        "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
    static constexpr std::string_view kSkirtMarkerError =
        "The skirt markers of the model cannot be created.";

    CCharacter(bullet::CBullet& world, bool renderFlag);
    virtual ~CCharacter();
    CCharacter(const CCharacter&) = delete;
    CCharacter& operator=(const CCharacter&) = delete;

    // The model part of loading a character: the setting file beside it, the PMX with its
    // rigid bodies, the player keys and arm limits for a player body, one animation step and
    // the physics reset. An empty path clears the model. A setting file with a syntax error
    // leaves GetNotification set and loads without keys; a failed load leaves the character
    // without a model and GetErrorText holds the message, a line break and the model's reason.
    bool LoadModel(std::string_view path, bool isPlayer, bool textureFlag, graph::CGraph& graph);
    void ClearModel();

    // Metres.
    void SetPosition(float x, float y, float z);
    // Degrees; the rotation is that of Ry * Rx * Rz (row-vector matrices).
    void SetRotation(float x, float y, float z);
    void SetRotation(const geometry::SQuaternion& rotation);
    const geometry::SVector3& GetPosition() const { return m_position; }
    const geometry::SQuaternion& GetRotation() const { return m_rotation; }
    // R(rotation) * T(position): the model's placement.
    geometry::SMatrix4 GetPlacement() const;

    // Bodies moved with the placement and put on their bones, their motion stopped.
    void ResetPhysicsSequence();

    void SetMotionSyncTarget(int index) { m_motionSyncTarget = index; }
    int GetMotionSyncTarget() const { return m_motionSyncTarget; }
    void SetLipSync(bool isOn) { m_isLipSync = isOn; }
    bool IsLipSync() const { return m_isLipSync; }
    bool GetRenderFlag() const { return m_renderFlag; }
    // Shadow mode "all": every material of the character casts and receives shadows.
    void SetShadowFlag(bool hasShadow) { m_hasShadowFlag = hasShadow; }
    bool HasShadowFlag() const { return m_hasShadowFlag; }
    // The four switches at once; each look and close-eyes switch that changes starts its
    // transition, one that stays as it is keeps the transition it is in.
    void SetInteraction(const SCharacterInteraction& interaction);
    SCharacterInteraction GetInteraction() const;
    // The look-at-player switch alone, as the look-at-me key and scripts set it.
    void SetLookAtPlayer(bool on) { m_lookAtPlayer.SetEnabled(on); }

    // Frame step before the physics: the look-at-player target with the viewer's head, the
    // look-at-controller target with the controller point, then the close-eyes object with the
    // head (world space, metres).
    void UpdateInteractions(const geometry::SVector3& head, const geometry::SVector3& controller,
                            double milliseconds);
    // Frame step after the physics: the skirt's front and back sets; `front` is the unit vector
    // the viewer looks along.
    void UpdateSkirt(const geometry::SVector3& head, const geometry::SVector3& front,
                     double milliseconds);
    // The skirt sets' spheres, when the pass shows interaction markers.
    bool DrawInteractionMarkers(const SPolyDrawPass& pass, graph::CGraph& graph) const;
    const interaction::CLookTarget& GetLookAtPlayer() const { return m_lookAtPlayer; }
    const interaction::CLookTarget& GetLookAtController() const { return m_lookAtController; }
    const interaction::CCloseEyes& GetCloseEyes() const { return m_closeEyes; }
    const interaction::CSkirtUp& GetSkirt() const { return m_skirt; }

    // The voice plays from the head bone ("頭"), or from the model's origin without one.
    // The voice and the file it was opened from (kept for saving the scene); null and empty for
    // none.
    void SetVoice(std::unique_ptr<sound::CSoundBuffer> voice, std::string_view path = {});
    const std::string& GetVoicePath() const { return m_voicePath; }
    sound::CSoundBuffer* GetVoice() const { return m_voice.get(); }
    void UpdateVoicePosition(sound::CSoundDevice& device);

    CPolyObject& GetModel() { return m_model; }
    const CPolyObject& GetModel() const { return m_model; }
    CPolyRigidBody& GetRigidBody() { return m_rigidBody; }
    const CPlayerBodySetting& GetPlayerBodySetting() const { return m_playerBodySetting; }
    const std::string& GetNotification() const { return m_notification; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    void ApplyPlacement();

    CPolyRigidBody m_rigidBody;  // before the model: the model refers to it until cleared
    CPolyObject m_model;
    CPlayerBodySetting m_playerBodySetting;
    geometry::SVector3 m_position;
    geometry::SQuaternion m_rotation;
    int m_motionSyncTarget = -1;
    bool m_isLipSync = true;  // a new character's mouth follows its voice and speech
    bool m_renderFlag = true;
    bool m_hasShadowFlag = false;
    // Created with the character, all off; a load rebuilds the skirt and keeps the rest.
    interaction::CLookTarget m_lookAtPlayer;
    interaction::CLookTarget m_lookAtController;
    interaction::CCloseEyes m_closeEyes;
    interaction::CSkirtUp m_skirt;
    std::unique_ptr<sound::CSoundBuffer> m_voice;
    std::string m_voicePath;
    std::string m_notification;
    std::string m_errorText;
};
