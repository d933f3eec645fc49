// The scene's side of character scripts: the speech recogniser that listens for them, the
// character runtime, and the operations a script performs on the scene's first character, its
// camera, field and light.
#pragma once

#include "charaai/CharaAI.h"
#include "charaai/CharaAIScene.h"
#include "charaai/SpeechInterfaces.h"
#include "charaai/SpeechModule.h"

#include <string>
#include <string_view>

class CCharacter;
class CSceneView;

namespace platform {
class CWindowImp;
}

class CSceneScript : private charaai::ICharaAIScene, private charaai::ISpeechWindow {
public:
    static constexpr const char* kRecogniserPath = "SystemData\\ZiboJulius.dll";
    static constexpr const char* kRecogniserConfiguration = "fast.jconf";
    static constexpr const char* kScriptFolder = "UserFile\\Script\\";

    explicit CSceneScript(CSceneView& scene);
    ~CSceneScript();
    CSceneScript(const CSceneScript&) = delete;
    CSceneScript& operator=(const CSceneScript&) = delete;

    // Restarts the recogniser, then runs the script of "UserFile\Script\<name>" on the scene's
    // first character. An empty name stops the running script. False when the recogniser or
    // the script does not start (recogniser failures are shown as notifications).
    bool Start(std::string_view name, platform::CWindowImp* window);
    // The frame's script step: the main-thread system call and the mouth.
    void Update();
    void OnRecognized(std::string_view text) { m_charaAI.OnRecognized(text); }

    const charaai::CCharaAI& GetCharaAI() const { return m_charaAI; }

private:
    bool StartRecogniser(platform::CWindowImp* window);
    // The driven character while it is still in the scene, else null.
    CCharacter* GetCharacter() const;

    // What the script does to the scene.
    bool LoadMotion(std::string_view name, std::string_view path, bool isLooping) override;
    bool ChangeMotion(std::string_view name) override;
    bool IsMotionFinished() const override;
    void SetLookAtPlayer(bool on) override;
    void SetCharacterPosition(float x, float y, float z) override;
    void SetCharacterAngle(float angle) override;
    float GetPlayerDistance() const override;
    void LoadCharacter(std::string_view path) override;
    void LoadField(std::string_view path) override;
    void SetCameraPosition(float x, float y, float z) override;
    void SetCameraAngle(float angle) override;
    void SetLightAngle(float first, float second) override;
    void SetVowelWeight(charaai::ELipSyncVowel vowel, float weight) override;

    // The recogniser's messages go to the window's queue.
    bool PostSpeechMessage(uint32_t message, uint64_t wParam, const char* text) override;

    CSceneView& m_scene;
    platform::CWindowImp* m_window = nullptr;
    charaai::CSpeechModule<charaai::IZiboJulius> m_recogniser;
    charaai::CCharaAI m_charaAI;
    CCharacter* m_character = nullptr;
};
