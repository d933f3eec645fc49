// orrimo-tool scene FILE: reads a scene file with the program's reader and prints every item,
// one per line, with names and paths in UTF-8.
#include "ToolCommand.h"

#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "scenefile/SceneFile.h"
#include "scenefile/SceneFileReader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Scene names and paths are held in CP932; they print as UTF-8 between double quotes, so spaces at
// either end stay visible.
std::string Quoted(std::string_view cp932)
{
    return "\"" + text::Cp932ToUtf8(cp932) + "\"";
}

void PrintVector(const char* indent, const char* name, const SSceneVector& v)
{
    // %g prints the shortest form of each value, such as "camera position: 1.5 0 -2".
    std::printf("%s%s: %g %g %g\n", indent, name, v.x, v.y, v.z);
}

void PrintQuaternion(const char* indent, const char* name, const SSceneQuaternion& q)
{
    std::printf("%s%s: %g %g %g %g\n", indent, name, q.x, q.y, q.z, q.w);
}

// Prints the label, a colon and then each value after a space, as in "light angles: 0.5 1".
void PrintFloats(const char* name, const float* values, size_t count)
{
    std::printf("%s:", name);
    for (size_t i = 0; i < count; ++i) std::printf(" %g", values[i]);
    std::printf("\n");
}

const char* OnOff(bool value)
{
    return value ? "on" : "off";
}

// Prints one setting per line; the four scattering values and the eight tone-mapping values each
// share one line, in the order that their label or the array gives.
void PrintRender(const SSceneRenderSettings& r)
{
    PrintFloats("light colour", r.lightColour, 3);
    std::printf("light intensity: %g\n", r.lightIntensity);
    PrintFloats("shadow colour", r.shadowColour, 3);
    std::printf("shadow rate: %g\n", r.shadowRate);
    const float scattering[4] = {r.betaR, r.betaM, r.g, r.distance};
    PrintFloats("scattering (BetaR BetaM G distance)", scattering, 4);
    PrintFloats("scattering light colour", r.scatteringLightColour, 3);
    PrintFloats("sun colour", r.sunColour, 3);
    const float toneMapping[8] = {r.shoulderStrength, r.linearStrength, r.linearAngle,
                                  r.toeStrength,      r.toeNumerator,   r.toeDenominator,
                                  r.exposureBias,     r.whitePoint};
    PrintFloats("tone mapping", toneMapping, 8);
    std::printf("outline: %s\n", OnOff(r.isOutlineOn));
    // Any render mode other than 0 prints as MMD-style.
    std::printf("render mode: %s\n", r.renderMode == 0 ? "physically based" : "MMD-style");
}

void PrintCharacter(size_t index, const SSceneCharacter& c)
{
    // Characters are numbered from 1 here, and motion links use the same numbering.
    std::printf("character %zu:\n", index + 1);
    std::printf("  model: %s\n", Quoted(c.modelPath).c_str());
    std::printf("  motion: %s\n", Quoted(c.motionPath).c_str());
    std::printf("  voice: %s\n", Quoted(c.voicePath).c_str());
    PrintVector("  ", "position", c.position);
    PrintQuaternion("  ", "orientation", c.orientation);
    std::printf("  size factors: %g %g\n", c.sizeFactors[0], c.sizeFactors[1]);
    std::printf("  adjust-bone mode: %u\n", c.adjustBoneMode);
    std::printf("  look at me: %s, look at controller: %s, close eyes: %s, skirt: %s\n",
                OnOff(c.interaction.isLookAtMe), OnOff(c.interaction.isLookAtController),
                OnOff(c.interaction.isCloseEyes), OnOff(c.interaction.isSkirt));
    // A character that follows another's motion stores a zero-based index, printed plus one so
    // that it names the "character N" header; the cast makes the value match %lld.
    if (c.motionLink == SSceneCharacter::kNoMotionLink) {
        std::printf("  motion link: none\n");
    } else {
        std::printf("  motion link: character %lld\n", static_cast<long long>(c.motionLink) + 1);
    }
    // Each list prints its count first and then one entry per line, indented one more level.
    std::printf("  morph weights: %zu\n", c.morphWeights.size());
    for (const SSceneMorphWeight& morph : c.morphWeights) {
        std::printf("    %s %g\n", Quoted(morph.name).c_str(), morph.weight);
    }
    std::printf("  posed bones: %zu\n", c.posedBones.size());
    for (const SScenePosedBone& bone : c.posedBones) {
        // The rotation prints as a quaternion in x y z w order, then the translation.
        std::printf("    %s rotation %g %g %g %g translation %g %g %g\n", Quoted(bone.name).c_str(),
                    bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w,
                    bone.translation.x, bone.translation.y, bone.translation.z);
    }
}

// Prints the file in its own order, one item per line; the version comes from the reader, not from
// the scene data.
void PrintScene(uint32_t version, const SSceneFile& scene)
{
    std::printf("version: %u\n", version);
    PrintVector("", "camera position", scene.cameraPosition);
    PrintQuaternion("", "camera orientation", scene.cameraOrientation);
    // The head offset and the field placement are optional, so their flags decide whether the
    // values or "none" are printed.
    if (scene.hasHeadOffset) {
        PrintVector("", "head offset", scene.headOffset);
    } else {
        std::printf("head offset: none\n");
    }
    std::printf("scene-wide look at me: %s\n", OnOff(scene.isLegacyLookAtMe));
    PrintFloats("light angles", scene.lightAngles, 2);
    static const char* const kShadowModes[] = {"off", "on", "all"};
    // The shadow mode indexes the names directly: 0 prints off, 1 on and 2 all.
    std::printf("shadow mode: %s\n", kShadowModes[scene.shadowMode]);
    PrintRender(scene.render);
    std::printf("selected bone: %s\n", Quoted(scene.selectedBone).c_str());
    std::printf("characters: %zu\n", scene.characters.size());
    for (size_t i = 0; i < scene.characters.size(); ++i) PrintCharacter(i, scene.characters[i]);
    std::printf("field: %s\n", Quoted(scene.fieldPath).c_str());
    if (scene.hasFieldPlacement) {
        PrintVector("", "field position", scene.fieldPosition);
        PrintQuaternion("", "field orientation", scene.fieldOrientation);
    } else {
        std::printf("field placement: none\n");
    }
    std::printf("music: %s\n", Quoted(scene.musicPath).c_str());
    std::printf("gravity: %g\n", scene.gravity);
}

int RunScene(int argc, char** argv)
{
    // argc also counts the command name, so 2 means exactly one FILE; a wrong count exits with 2,
    // as other usage errors do.
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrimo-tool scene FILE\n");
        return 2;
    }
    SSceneFile scene;
    CSceneFileReader reader;
    // The path is turned from its command-line form into the program's own form before reading; a
    // failed read prints the reader's text in UTF-8 and exits with 1.
    if (!reader.Load(filesystem::FromOsPath(argv[1]), scene)) {
        std::fprintf(stderr, "orrimo-tool scene: %s\n",
                     text::Cp932ToUtf8(reader.GetErrorText()).c_str());
        return 1;
    }
    PrintScene(reader.GetVersion(), scene);
    return 0;
}

// Registers the command under "scene", with FILE as the argument text that the usage list shows.
const CToolCommandRegistration registration({"scene", "FILE", &RunScene});

}  // namespace
