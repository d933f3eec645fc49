// Writes the demo content into a program folder: the character with its textures and credits,
// its dance with the music beside it, the character script with the recogniser's configuration,
// the default field and the loading icon.
#pragma once

#include "DemoTexture.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDemoContent {
public:
    // Internal paths (relative to the program folder) of what Write makes.
    static constexpr const char* kModelPath = "UserFile\\Model\\Demo\\Orri.pmx";
    static constexpr const char* kMotionPath = "UserFile\\Motion\\Demo\\OrriDance.vmd";
    static constexpr const char* kMusicPath = "UserFile\\Motion\\Demo\\OrriDance.wav";
    static constexpr const char* kFieldPath = "UserFile\\Field\\LightPlane\\LightPlane.mqo";
    static constexpr const char* kLoadingIconPath = "SystemData\\Ring.mqo";
    static constexpr const char* kMenuItemPath = "SystemData\\menuitem.mqo";
    static constexpr const char* kMenuArrowPath = "SystemData\\arrow.mqo";
    static constexpr const char* kScenePath = "Setting\\Demo.scn";

    CDemoContent() = default;
    virtual ~CDemoContent() = default;

    // Writes every file below the current folder, which is the program folder. False with an
    // error text when a file cannot be made.
    bool Write();
    const std::string& GetError() const { return m_error; }

private:
    bool WriteScene();
    bool WriteFile(std::string_view path, const std::vector<uint8_t>& bytes);
    bool WriteFile(std::string_view path, std::string_view text);
    bool WritePicture(std::string_view path, int width, int height,
                      const std::vector<SPixel>& pixels);

    std::string m_error;
};
