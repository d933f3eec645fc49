// Packs the compiled 3D shaders into the permutation archive SystemData/Shader.sha: one entry
// for every normalised feature key the drawing code can ask for. The sources are compiled once
// (a static and a skinned vertex shader, one pixel shader) with the features as
// specialisation constants; each entry is that bytecode with the constants' default values set
// to its key, so every permutation is a complete module and identical ones share a stream.
//
// Usage: orrimo-shaderpack <Shader.sha> <static vertex .spv> <skinned vertex .spv> <pixel .spv>
#include "foundation/OsPath.h"
#include "graph/ShaderArchiveMaker.h"
#include "graph/ShaderParam.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kOpName = 5;
constexpr uint32_t kOpDecorate = 71;
constexpr uint32_t kOpSpecConstantTrue = 48;
constexpr uint32_t kOpSpecConstantFalse = 49;
constexpr uint32_t kOpSpecConstant = 50;
constexpr uint32_t kDecorationSpecId = 1;

std::vector<uint8_t> ReadFile(const char* path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Sets the default value of every specialisation constant whose id is a key bit: flag ids take
// the bit, id 6 takes the sphere mode.
bool Specialise(std::vector<uint8_t>& module, const CShaderParam& param)
{
    if (module.size() < 20 || module.size() % 4 != 0) return false;
    std::vector<uint32_t> words(module.size() / 4);
    std::memcpy(words.data(), module.data(), module.size());
    const int32_t key = param.GetFeatureKey();
    std::map<uint32_t, uint32_t> specIds;  // result id → constant id
    std::map<uint32_t, int> uses;          // result id → operand references
    for (size_t at = 5; at < words.size();) {
        uint32_t count = words[at] >> 16, opcode = words[at] & 0xFFFF;
        if (count == 0 || at + count > words.size()) return false;
        if (opcode == kOpDecorate && count >= 4 && words[at + 2] == kDecorationSpecId) {
            specIds[words[at + 1]] = words[at + 3];
        } else if (opcode != kOpDecorate && opcode != kOpName) {
            for (uint32_t i = 1; i < count; ++i) ++uses[words[at + i]];
        }
        at += count;
    }
    // A constant the module never reads keeps its default, so that keys differing only in
    // features this stage ignores give identical modules, stored once.
    for (auto it = specIds.begin(); it != specIds.end();) {
        it = uses[it->first] > 1 ? std::next(it) : specIds.erase(it);
    }
    for (size_t at = 5; at < words.size();) {
        uint32_t count = words[at] >> 16, opcode = words[at] & 0xFFFF;
        if ((opcode == kOpSpecConstantTrue || opcode == kOpSpecConstantFalse) && count >= 3) {
            auto id = specIds.find(words[at + 2]);
            if (id != specIds.end()) {
                bool value = (key >> id->second) & 1;
                words[at] = (count << 16) | (value ? kOpSpecConstantTrue : kOpSpecConstantFalse);
            }
        } else if (opcode == kOpSpecConstant && count >= 4) {
            auto id = specIds.find(words[at + 2]);
            if (id != specIds.end() && id->second == 6) {
                words[at + 3] = static_cast<uint32_t>(param.sphereMode);
            }
        }
        at += count;
    }
    std::memcpy(module.data(), words.data(), module.size());
    return true;
}

// Every key a normalised selection can have. Morph-buffer B is never set by the drawing code.
std::set<int32_t> NormalisedKeys()
{
    std::set<int32_t> keys;
    for (int32_t raw = 0; raw < (1 << 25); ++raw) {
        if (raw & (3 << 6) || raw & (1 << 15)) continue;
        for (int sphere = 0; sphere < 3; ++sphere) {
            CShaderParam param = CShaderParam::FromFeatureKey(raw);
            param.sphereMode = sphere;
            keys.insert(param.Normalised().GetFeatureKey());
        }
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: orrimo-shaderpack <Shader.sha> <vertex.spv> "
                     "<skinned vertex.spv> <pixel.spv>\n");
        return 2;
    }
    const std::vector<uint8_t> vertex = ReadFile(argv[2]);
    const std::vector<uint8_t> skinned = ReadFile(argv[3]);
    const std::vector<uint8_t> pixel = ReadFile(argv[4]);
    graph::CShaderArchiveMaker maker;
    size_t count = 0;
    for (int32_t key : NormalisedKeys()) {
        CShaderParam param = CShaderParam::FromFeatureKey(key);
        std::vector<uint8_t> vertexModule = param.skinning ? skinned : vertex;
        std::vector<uint8_t> pixelModule = pixel;
        if (!Specialise(vertexModule, param) || !Specialise(pixelModule, param)) {
            std::fprintf(stderr, "orrimo-shaderpack: a module is not SPIR-V\n");
            return 1;
        }
        maker.AddPair(key, std::move(vertexModule), std::move(pixelModule));
        ++count;
    }
    if (!maker.Write(filesystem::FromOsPath(argv[1]))) {
        std::fprintf(stderr, "orrimo-shaderpack: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("orrimo-shaderpack: %zu feature keys\n", count);
    return 0;
}
