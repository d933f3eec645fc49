// Writer of scene files: the record becomes one version-14 image that is written in one piece,
// so a failed save never leaves a half-written scene file.
#pragma once

#include "scenefile/SceneFile.h"

#include <string>
#include <string_view>

namespace fileimage {
class CFileImageMaker;
}

class CSceneFileWriter {
public:
    virtual ~CSceneFileWriter() = default;

    // Appends the image to `maker`. Fails when a name or path holds a zero byte, which the
    // format cannot carry.
    bool MakeImage(const SSceneFile& scene, fileimage::CFileImageMaker& maker);
    bool Save(std::string_view path, const SSceneFile& scene);

    const std::string& GetErrorText() const { return m_errorText; }

private:
    bool WriteString(fileimage::CFileImageMaker& maker, std::string_view text);
    void WriteRenderSettings(fileimage::CFileImageMaker& maker, const SSceneRenderSettings& render);
    bool WriteCharacter(fileimage::CFileImageMaker& maker, const SSceneCharacter& character);

    std::string m_errorText;
};
