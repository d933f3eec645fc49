// The character runtime the scene view owns: the running script's doll, updated every frame.
#pragma once

#include "charaai/Doll.h"

#include <memory>
#include <string_view>

namespace charaai {

class CCharaAI {
public:
    // Replaces the running script by the one in the folder, driving the scene's character
    // through `scene` (borrowed until Stop or the next Start). False when the doll does not
    // load; the failed doll is kept, without a running script, until the next Start or Stop.
    bool Start(std::string_view folder, sound::CSoundDevice* soundDevice, ICharaAIScene& scene);
    // Deletes the doll, which ends its script, and forgets the scene.
    void Stop();

    // Every frame on the main thread: the doll's main-thread call and mouth.
    void Update();
    // A recognised sentence for the running script.
    void OnRecognized(std::string_view text);

    CDoll* GetDoll() const { return m_doll.get(); }
    bool IsDriving() const { return m_isDriving; }

private:
    std::unique_ptr<CDoll> m_doll;
    bool m_isDriving = false;
};

}  // namespace charaai
