/*
 * Reads and writes the binary controller settings file. It holds the "VRC" header, a version, an
 * entry count, one triple per entry (render model name, display mode, user model path) and, from
 * version 1 on, the mask controller's name and size.
 */
#include "vr/VRControllerSetting.h"

#include "foundation/FileImageAnalyser.h"
#include "foundation/FileImageMaker.h"

namespace vr {

namespace {

constexpr const char* kMagic = "VRC";

}  // namespace

bool SVRControllerSetting::Parse(const uint8_t* data, size_t size, std::string& errorText)
{
    fileimage::CFileImageAnalyser analyser(data, size);
    std::string magic;
    if (!analyser.ReadString(magic) || magic != kMagic) {
        errorText = "not a controller setting file (no \"VRC\" header)";
        return false;
    }
    // Fields are read into a local copy and assigned only at the end, so any failure leaves this
    // setting unchanged.
    SVRControllerSetting read;
    if (!analyser.ReadInt32(read.version)) {
        errorText = "the file ends before its version";
        return false;
    }
    // Only versions 0 through kVersion are accepted; a newer file is refused rather than partly
    // read.
    if (read.version < 0 || read.version > kVersion) {
        errorText = "unknown version " + std::to_string(read.version);
        return false;
    }
    int32_t count = 0;
    if (!analyser.ReadInt32(count)) {
        errorText = "the file ends before its entry count";
        return false;
    }
    // A file must hold at least one entry, since Save never writes an empty list.
    if (count <= 0) {
        errorText = "bad entry count " + std::to_string(count);
        return false;
    }
    // The count is checked against the data entry by entry, never reserved up front.
    for (int32_t i = 0; i < count; ++i) {
        SVRControllerEntry entry;
        if (!analyser.ReadString(entry.renderModelName) || !analyser.ReadInt32(entry.displayMode) ||
            !analyser.ReadString(entry.userModelPath)) {
            errorText = "the file ends inside entry " + std::to_string(i + 1) + " of " +
                        std::to_string(count);
            return false;
        }
        read.entries.push_back(std::move(entry));
    }
    // For version 0 the mask fields are absent and keep their defaults.
    if (read.version >= 1 &&
        (!analyser.ReadString(read.maskControllerName) || !analyser.ReadFloat(read.maskSize))) {
        errorText = "the file ends inside the mask controller";
        return false;
    }
    *this = std::move(read);
    return true;
}

std::vector<uint8_t> SVRControllerSetting::Serialize() const
{
    fileimage::CFileImageMaker maker;
    maker.WriteString(kMagic);
    // Writing always uses kVersion and always appends the mask fields, so a version 0 file is
    // upgraded the next time it is saved.
    maker.WriteInt32(kVersion);
    maker.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const SVRControllerEntry& entry : entries) {
        maker.WriteString(entry.renderModelName);
        maker.WriteInt32(entry.displayMode);
        maker.WriteString(entry.userModelPath);
    }
    maker.WriteString(maskControllerName);
    maker.WriteFloat(maskSize);
    return maker.GetBytes();
}

}  // namespace vr
