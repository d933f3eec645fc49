/*
 * Runs a character script against the scene. Start restarts the speech recogniser, stops any
 * running script and starts the script runtime on the scene's first character, with this object as
 * both the scene interface and the speech window. The runtime then calls the overridden
 * operations. Each operation first looks the stored character up in the character manager again,
 * so a character that has left the scene is not acted on. Once a frame, Update drops a departed
 * character and steps the runtime. Recogniser messages are posted to the window given to Start.
 */
#include "app/SceneScript.h"

#include "app/SceneView.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "foundation/TextConvert.h"
#include "foundation/Trace.h"
#include "platform/WindowImp.h"

#include <cmath>
#include <iterator>

namespace {

constexpr float kDegree = 3.14159265358979f / 180.0f;

// The morph of each vowel, in the order of charaai::ELipSyncVowel.
const char* const kVowelMorphsUtf8[] = {"あ", "い", "う", "え", "お"};
// Keeps the table at five entries, the bound that SetVowelWeight checks before indexing it.
static_assert(std::size(kVowelMorphsUtf8) == 5);

}  // namespace

CSceneScript::CSceneScript(CSceneView& scene) : m_scene(scene) {}

CSceneScript::~CSceneScript()
{
    // The script thread ends before the recogniser that feeds it goes.
    m_charaAI.Stop();
    m_recogniser.Unload();
}

bool CSceneScript::Start(std::string_view name, platform::CWindowImp* window)
{
    // An empty name stops the script but leaves the recogniser as it is, and counts as success.
    if (name.empty()) {
        m_charaAI.Stop();
        m_character = nullptr;
        return true;
    }
    // The recogniser restarts before the old script stops, so a recogniser failure leaves the
    // running script going.
    if (!StartRecogniser(window)) return false;
    const std::string folder = kScriptFolder + std::string(name);
    // From here the old script and its character are gone, so any later failure leaves no script
    // running and m_character null.
    m_charaAI.Stop();
    m_character = nullptr;
    CCharacterManager* characters = m_scene.GetCharacterManager();
    CCharacter* first =
        characters != nullptr && characters->GetCount() > 0 ? characters->GetCharacter(0) : nullptr;
    if (first == nullptr) return false;
    if (!m_charaAI.Start(folder, m_scene.GetSoundDevice(), *this)) return false;
    // Set only after the runtime has started, so a failed start leaves it null.
    m_character = first;
    return true;
}

bool CSceneScript::StartRecogniser(platform::CWindowImp* window)
{
    // The module is unloaded and loaded again on every start; the window is stored even when
    // loading fails.
    m_recogniser.Unload();
    m_window = window;
    if (!m_recogniser.Load(kRecogniserPath)) {
        TraceLine("%s\n", m_recogniser.GetErrorText().c_str());
        m_scene.ShowNotification(text::Utf8ToCp932("Juliusの作成に失敗しました"));
        return false;
    }
    charaai::IZiboJulius* recogniser = m_recogniser.Get();
    // Start is not reached when Initialize fails; this object then receives the recogniser's
    // messages through PostSpeechMessage.
    if (!recogniser->Initialize(kRecogniserConfiguration) || !recogniser->Start(this)) {
        m_scene.ShowNotification(text::Utf8ToCp932("Juliusの開始に失敗しました"));
        return false;
    }
    return true;
}

bool CSceneScript::PostSpeechMessage(uint32_t message, uint64_t wParam, const char* text)
{
    // A null text is posted as an empty string; without a window nothing is posted and the result
    // is false.
    return m_window != nullptr &&
           m_window->PostMessage(message, wParam, text != nullptr ? text : "");
}

void CSceneScript::Update()
{
    // GetCharacter is null while m_character is set only when the pointer is no longer in the
    // manager.
    if (m_character != nullptr && GetCharacter() == nullptr) {
        // The character left the scene: the script stops driving it.
        m_charaAI.Stop();
        m_character = nullptr;
    }
    m_charaAI.Update();
}

CCharacter* CSceneScript::GetCharacter() const
{
    CCharacterManager* characters = m_scene.GetCharacterManager();
    if (m_character == nullptr || characters == nullptr) return nullptr;
    // Matched by pointer identity, so the stored pointer is compared but never followed unless it
    // is found.
    for (size_t i = 0; i < characters->GetCount(); ++i) {
        if (characters->GetCharacter(static_cast<int>(i)) == m_character) return m_character;
    }
    return nullptr;
}

bool CSceneScript::LoadMotion(std::string_view name, std::string_view path, bool isLooping)
{
    CCharacter* character = GetCharacter();
    if (character == nullptr) return false;
    CPolyObject& model = character->GetModel();
    const bool isLoaded = model.GetMotionManager().Load(
        name, path, isLooping, model.GetSkeleton().GetBoneNames(), m_scene.GetSoundDevice());
    if (!isLoaded) TraceLine("LoadMotion: %s\n", model.GetMotionManager().GetError().c_str());
    return isLoaded;
}

bool CSceneScript::ChangeMotion(std::string_view name)
{
    CCharacter* character = GetCharacter();
    return character != nullptr && character->GetModel().ChangeMotion(name);
}

bool CSceneScript::IsMotionFinished() const
{
    const CCharacter* character = GetCharacter();
    const CPolyMotion* motion =
        character != nullptr ? character->GetModel().GetCurrentMotion() : nullptr;
    if (motion == nullptr || motion->IsLooping()) return false;
    // Frames run at 30 a second, so a last frame of 90 ends at 3000 ms. A looping motion never
    // reports finished.
    return motion->GetTime() >= motion->GetLastFrame() * 1000.0 / 30.0;
}

void CSceneScript::SetLookAtPlayer(bool on)
{
    if (CCharacter* character = GetCharacter()) character->SetLookAtPlayer(on);
}

void CSceneScript::SetCharacterPosition(float x, float y, float z)
{
    CCharacter* character = GetCharacter();
    if (character == nullptr) return;
    character->SetPosition(x, y, z);
    // The bodies restart from the new placement, not from where the physics left them.
    m_scene.ResetPhysics();
}

void CSceneScript::SetCharacterAngle(float angle)
{
    CCharacter* character = GetCharacter();
    if (character == nullptr) return;
    character->SetRotation(0.0f, angle, 0.0f);
    m_scene.ResetPhysics();
}

float CSceneScript::GetPlayerDistance() const
{
    const CCharacter* character = GetCharacter();
    if (character == nullptr) return 0.0f;
    const geometry::SVector3& a = character->GetPosition();
    const geometry::SVector3& b = m_scene.GetCamera().GetPosition();
    // The straight-line distance from the character to the camera, in the scene's units.
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

void CSceneScript::LoadCharacter(std::string_view path)
{
    m_scene.LoadScriptCharacter(path);
}

void CSceneScript::LoadField(std::string_view path)
{
    // Added to the recent list but not forced, so the field already shown is not loaded again.
    m_scene.LoadField(path, true, false);
}

void CSceneScript::SetCameraPosition(float x, float y, float z)
{
    m_scene.GetCamera().SetPosition({x, y, z});
}

void CSceneScript::SetCameraAngle(float angle)
{
    // Only a turn about the vertical axis: 180 degrees becomes π radians.
    m_scene.GetCamera().SetRotation(
        geometry::QuaternionFromMatrix(geometry::RotationYMatrix(angle * kDegree)));
}

void CSceneScript::SetLightAngle(float first, float second)
{
    m_scene.SetLightAngles(first, second);
}

void CSceneScript::SetVowelWeight(charaai::ELipSyncVowel vowel, float weight)
{
    CCharacter* character = GetCharacter();
    const auto index = static_cast<int32_t>(vowel);
    // With lip sync off the mouth stays as the switch left it.
    if (character == nullptr || !character->IsLipSync() || index < 0 || index >= 5) return;
    // The morph name is converted from UTF-8 to code page 932 before the model looks it up.
    character->GetModel().SetMorphWeight(text::Utf8ToCp932(kVowelMorphsUtf8[index]), weight);
}
