/*
 * Reads and writes the binary hand recording: a magic string, a version and a frame count, then
 * each frame's time, hand count and hands. Each hand holds a side flag, palm vectors, and fingers
 * with their bones. CReader walks the bytes through a file image analyser in the order Serialize
 * writes them and keeps the text of the last failure, which Parse stores as the error text. Parse
 * replaces the frames only after a complete, successful read.
 */
#include "leapmotion/HandRecordFile.h"

#include "foundation/FileImageAnalyser.h"
#include "foundation/FileImageMaker.h"
#include "foundation/FileSystem.h"

#include <cmath>
#include <new>

namespace leapmotion {

namespace {

// Frame time and hand count.
constexpr size_t kFrameHeaderSize = 5;

class CReader {
public:
    CReader(const uint8_t* data, size_t size) : m_analyser(data, size) {}

    bool ReadVector(geometry::SVector3& v)
    {
        // Non-finite values are rejected, so no NaN or infinity reaches the tracked joints.
        float values[3];
        if (!m_analyser.ReadFloats(values, 3)) return Fail("the file ends inside a hand");
        for (float value : values) {
            if (!std::isfinite(value)) return Fail("a hand holds a number that is not finite");
        }
        v = {values[0], values[1], values[2]};
        return true;
    }

    bool ReadFlag(bool& flag)
    {
        uint8_t byte = 0;
        if (!m_analyser.ReadByte(byte)) return Fail("the file ends inside a hand");
        // Any byte other than 0 or 1 makes the file corrupt rather than counting as true.
        if (byte > 1) return Fail("a flag is neither 0 nor 1");
        flag = byte == 1;
        return true;
    }

    bool ReadFinger(STrackedFinger& finger)
    {
        if (!m_analyser.ReadInt32(finger.type) || !m_analyser.ReadInt32(finger.id)) {
            return Fail("the file ends inside a finger");
        }
        if (!ReadFlag(finger.isValid)) return false;
        for (STrackedBone& bone : finger.bones) {
            if (!ReadVector(bone.previousJoint) || !ReadVector(bone.nextJoint)) return false;
            for (geometry::SVector3& axis : bone.basis) {
                if (!ReadVector(axis)) return false;
            }
        }
        return true;
    }

    bool ReadHand(STrackedHand& hand)
    {
        if (!ReadFlag(hand.isLeft)) return false;
        for (geometry::SVector3& v : hand.palmVectors) {
            if (!ReadVector(v)) return false;
        }
        for (STrackedFinger& finger : hand.fingers) {
            if (!ReadFinger(finger)) return false;
        }
        return true;
    }

    bool ReadFrame(uint32_t earliestTime, STrackedFrame& frame)
    {
        uint8_t handCount = 0;
        if (!m_analyser.ReadUInt32(frame.timeMilliseconds) || !m_analyser.ReadByte(handCount)) {
            return Fail("the file ends inside a frame");
        }
        // Equal times are allowed; only a frame earlier than the one before fails.
        if (frame.timeMilliseconds < earliestTime) return Fail("a frame goes back in time");
        // Checked before the resize, so a corrupt count never creates more than kMaximumHands
        // hands.
        if (handCount > CHandRecordFile::kMaximumHands) {
            return Fail("a frame holds " + std::to_string(handCount) + " hands");
        }
        frame.hands.resize(handCount);
        for (STrackedHand& hand : frame.hands) {
            if (!ReadHand(hand)) return false;
        }
        return true;
    }

    bool ReadFrames(std::vector<STrackedFrame>& frames)
    {
        std::string magic;
        uint32_t version = 0;
        uint32_t count = 0;
        if (!m_analyser.ReadString(magic) || magic != CHandRecordFile::kMagic) {
            return Fail("not a recorded hand file (no \"LHR\" header)");
        }
        if (!m_analyser.ReadUInt32(version)) return Fail("the file ends before its version");
        // Every version from 1 up to the written one is read with the same layout.
        if (version < 1 || version > CHandRecordFile::kVersion) {
            return Fail("unknown version " + std::to_string(version));
        }
        if (!m_analyser.ReadUInt32(count)) return Fail("the file ends before its frame count");
        // Each frame takes at least kFrameHeaderSize bytes, so the count is checked against the
        // bytes left before any memory is reserved. With 100 bytes remaining, at most 20 frames
        // are possible.
        if (count > m_analyser.GetRemaining() / kFrameHeaderSize) {
            return Fail("the frame count " + std::to_string(count) + " exceeds the file");
        }
        frames.resize(count);
        uint32_t earliestTime = 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (!ReadFrame(earliestTime, frames[i])) {
                // The frame position is appended to the inner failure, giving for example "a frame
                // goes back in time (frame 3 of 10)".
                m_error +=
                    " (frame " + std::to_string(i + 1) + " of " + std::to_string(count) + ")";
                return false;
            }
            earliestTime = frames[i].timeMilliseconds;
        }
        // Trailing bytes make the whole file invalid rather than being ignored.
        if (!m_analyser.IsAtEnd()) return Fail("bytes follow the last frame");
        return true;
    }

    const std::string& GetError() const { return m_error; }

private:
    bool Fail(std::string text)
    {
        m_error = std::move(text);
        return false;
    }

    fileimage::CFileImageAnalyser m_analyser;
    std::string m_error;
};

void WriteVector(fileimage::CFileImageMaker& maker, const geometry::SVector3& v)
{
    maker.WriteFloat(v.x);
    maker.WriteFloat(v.y);
    maker.WriteFloat(v.z);
}

}  // namespace

bool CHandRecordFile::Parse(const uint8_t* data, size_t size)
{
    CReader reader(data, size);
    std::vector<STrackedFrame> frames;
    // Allocation failures while sizing frames or hands become an error text instead of escaping.
    try {
        if (!reader.ReadFrames(frames)) {
            m_errorText = reader.GetError();
            return false;
        }
    } catch (const std::bad_alloc&) {
        m_errorText = "not enough memory for the frames";
        return false;
    }
    // Frames are built in a local vector, so a failed parse leaves the previously loaded frames
    // untouched.
    m_frames = std::move(frames);
    m_errorText.clear();
    return true;
}

bool CHandRecordFile::Load(std::string_view path)
{
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) {
        // A read failure sets its own text, and the frames stay as they were.
        m_errorText = "cannot read " + std::string(path);
        return false;
    }
    return Parse(bytes.data(), bytes.size());
}

std::vector<uint8_t> CHandRecordFile::Serialize() const
{
    fileimage::CFileImageMaker maker;
    maker.WriteString(kMagic);
    maker.WriteUInt32(kVersion);
    // Fields are written in the order CReader reads them, always with the current version. Such a
    // file reads back only if each frame holds at most kMaximumHands hands, times never decrease
    // and all floats are finite.
    maker.WriteUInt32(static_cast<uint32_t>(m_frames.size()));
    for (const STrackedFrame& frame : m_frames) {
        maker.WriteUInt32(frame.timeMilliseconds);
        maker.WriteByte(static_cast<uint8_t>(frame.hands.size()));
        for (const STrackedHand& hand : frame.hands) {
            maker.WriteByte(hand.isLeft ? 1 : 0);
            for (const geometry::SVector3& v : hand.palmVectors) WriteVector(maker, v);
            for (const STrackedFinger& finger : hand.fingers) {
                maker.WriteInt32(finger.type);
                maker.WriteInt32(finger.id);
                maker.WriteByte(finger.isValid ? 1 : 0);
                for (const STrackedBone& bone : finger.bones) {
                    WriteVector(maker, bone.previousJoint);
                    WriteVector(maker, bone.nextJoint);
                    for (const geometry::SVector3& axis : bone.basis) WriteVector(maker, axis);
                }
            }
        }
    }
    return maker.GetBytes();
}

}  // namespace leapmotion
