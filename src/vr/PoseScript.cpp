/*
 * Parses a line-based script that drives a simulated headset: settings for image size, field of
 * view and eye distance, then commands per frame for the head, each hand's pose, tracking loss,
 * joint shape, interaction profile and input values, and a request to exit. Parse checks every
 * line into a fresh script and replaces this one only when all lines pass, so a failed parse keeps
 * the earlier script and changes only the error text. GetState replays the stored commands in
 * order up to a frame number, a later command for the same target overriding an earlier one.
 */
#include "vr/PoseScript.h"

#include <charconv>
#include <cmath>

namespace vr {

namespace {

constexpr int32_t kDefaultWidth = 320;
constexpr int32_t kDefaultHeight = 192;
// Defaults that stay until a size, fov or ipd line overrides them.
constexpr std::array<float, 4> kDefaultFieldOfView = {45.0f, 45.0f, 45.0f, 45.0f};
constexpr float kDefaultEyeDistance = 0.064f;
constexpr float kMaxAngle = 89.0f;
// Frame numbers above 2^40 are refused.
constexpr uint64_t kMaxFrame = 1ull << 40;

// Script input name, its path below "input/", how many values it takes, the largest magnitude.
struct SInputName {
    const char* name;
    const char* path;
    int count;
    // The lowest allowed value; the highest is 1 for every input.
    float minimum;
};
// Only the thumbstick takes two values, x and y, each from −1 to 1; every other input takes one
// value from 0 to 1.
constexpr SInputName kInputs[] = {
    {"trigger", "trigger/value", 1, 0.0f},
    {"squeeze", "squeeze/value", 1, 0.0f},
    {"menu", "menu/click", 1, 0.0f},
    {"a", "a/click", 1, 0.0f},
    {"b", "b/click", 1, 0.0f},
    {"x", "x/click", 1, 0.0f},
    {"y", "y/click", 1, 0.0f},
    {"thumbstick_click", "thumbstick/click", 1, 0.0f},
    {"thumbstick_touch", "thumbstick/touch", 1, 0.0f},
    {"thumbstick", "thumbstick", 2, -1.0f},
};

std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        // Runs of separators give no empty words, so "  a  b " gives two words.
        if (end > i) words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

bool ReadFloat(std::string_view word, float& value)
{
    // The whole word must parse; from_chars takes no leading '+' or space, and "inf" or "nan"
    // parse but fail the finiteness check.
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size() &&
           std::isfinite(value);
}

bool ReadFloats(const std::vector<std::string_view>& words, size_t first, size_t count,
                float* values)
{
    // The word count must match exactly, so extra trailing values are an error rather than
    // ignored.
    if (words.size() != first + count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!ReadFloat(words[first + i], values[i])) return false;
    }
    return true;
}

template <class T>
bool ReadWhole(std::string_view word, T& value)
{
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // "12px" fails because not all of it is read, and a number out of the type's range fails
    // through ec.
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// Position and a unit-length orientation; the orientation is normalised, a zero one refused.
bool ReadPose(const float* values, SScriptPose& pose)
{
    // values[3] to values[6] are the orientation; (0, 0, 0, 2) has length 2 and becomes (0, 0, 0,
    // 1).
    const float length = std::sqrt(values[3] * values[3] + values[4] * values[4] +
                                   values[5] * values[5] + values[6] * values[6]);
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(length > 1e-6f)) return false;
    for (int i = 0; i < 3; ++i) pose.position[i] = values[i];
    for (int i = 0; i < 4; ++i) pose.orientation[i] = values[3 + i] / length;
    return true;
}

bool IsHandShape(std::string_view word)
{
    return word == "none" || word == "open" || word == "fist" || word == "point";
}

}  // namespace

CPoseScript::CPoseScript()
    : m_width(kDefaultWidth),
      m_height(kDefaultHeight),
      m_fieldOfView(kDefaultFieldOfView),
      m_eyeDistance(kDefaultEyeDistance)
{
}

bool CPoseScript::Parse(std::string_view text)
{
    // Oversized text is refused before any line is read.
    if (text.size() > kMaxTextSize) {
        m_errorText = "the script is larger than 4 MiB";
        return false;
    }
    // Lines are parsed into a fresh script that starts from the defaults; this object is replaced
    // only at the end, on success.
    CPoseScript parsed;
    uint64_t frame = 0;
    bool hasFrame = false;
    int lineNumber = 0;
    auto fail = [&](const char* what) {
        m_errorText = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    size_t start = 0;
    // The <= lets a last line without a newline be read; text ending in '\n' adds one empty line,
    // which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A '#' starts a comment up to the end of the line; cutting there first also removes a
        // carriage return that followed it.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty()) continue;
        const std::string_view command = words[0];
        if (command == "size") {
            // Settings must precede the first frame line; commands before any frame line belong to
            // frame 0.
            if (hasFrame) return fail("size comes before the first frame");
            // ReadWhole also fails on values outside the int32 range, before the size limits are
            // checked.
            if (words.size() != 3 || !ReadWhole(words[1], parsed.m_width) ||
                !ReadWhole(words[2], parsed.m_height) || parsed.m_width < 1 ||
                parsed.m_height < 1 || parsed.m_width > kMaxImageSize ||
                parsed.m_height > kMaxImageSize) {
                return fail("size takes a width and a height of 1 to 8192 pixels");
            }
        } else if (command == "fov") {
            if (hasFrame) return fail("fov comes before the first frame");
            if (!ReadFloats(words, 1, 4, parsed.m_fieldOfView.data())) {
                return fail("fov takes four angles");
            }
            // Each of the four angles must lie above 0 and at most 89 degrees.
            for (float angle : parsed.m_fieldOfView) {
                if (angle <= 0.0f || angle > kMaxAngle) {
                    return fail("a field-of-view angle lies outside 0 to 89 degrees");
                }
            }
        } else if (command == "ipd") {
            if (hasFrame) return fail("ipd comes before the first frame");
            if (!ReadFloats(words, 1, 1, &parsed.m_eyeDistance) || parsed.m_eyeDistance < 0.0f ||
                parsed.m_eyeDistance > 1.0f) {
                return fail("ipd takes a distance of 0 to 1 metre");
            }
        } else if (command == "frame") {
            uint64_t next = 0;
            // A frame number may repeat; the same number again adds to that frame.
            if (words.size() != 2 || !ReadWhole(words[1], next) || next > kMaxFrame) {
                return fail("frame takes a frame number");
            }
            // Non-decreasing frame numbers keep m_commands in frame order, which the early break
            // in GetState relies on.
            if (next < frame) return fail("frames go back");
            frame = next;
            hasFrame = true;
        } else if (command == "exit") {
            if (words.size() != 1) return fail("exit takes nothing");
            // Exit carries no values, and the lines after it are still parsed.
            parsed.m_commands.push_back({frame, ETarget::Exit, {}, {}});
        } else if (command == "head") {
            SCommand head{frame, ETarget::Head, {}, {}};
            SScriptPose pose;
            // ReadPose only validates here; the seven raw values are stored and normalised again
            // in GetState.
            if (!ReadFloats(words, 1, 7, head.values.data()) ||
                !ReadPose(head.values.data(), pose)) {
                return fail("head takes a position and a non-zero orientation");
            }
            parsed.m_commands.push_back(head);
        } else if (command == "left" || command == "right") {
            // A hand command with an empty input is a pose; the other kinds mark themselves in the
            // input field.
            SCommand hand{frame, command == "left" ? ETarget::Left : ETarget::Right, {}, {}};
            if (words.size() < 2) return fail("a hand takes a pose, lost or an input");
            const std::string_view what = words[1];
            if (what == "pose") {
                SScriptPose pose;
                if (!ReadFloats(words, 2, 7, hand.values.data()) ||
                    !ReadPose(hand.values.data(), pose)) {
                    return fail("pose takes a position and a non-zero orientation");
                }
            } else if (what == "lost") {
                if (words.size() != 2) return fail("lost takes nothing");
                hand.input = "lost";
            } else if (what == "joints") {
                if (words.size() != 3 || !IsHandShape(words[2])) {
                    return fail("joints takes none, open, fist or point");
                }
                hand.input = "joints";
                hand.text = std::string(words[2]);
            } else if (what == "profile") {
                // A profile must start with '/' and be shorter than kMaxProfileSize characters.
                if (words.size() != 3 || words[2].substr(0, 1) != "/" ||
                    words[2].size() >= kMaxProfileSize) {
                    return fail("profile takes one path");
                }
                hand.input = "profile";
                hand.text = std::string(words[2]);
            } else {
                const SInputName* input = nullptr;
                for (const SInputName& known : kInputs) {
                    // The names are distinct, so without a break the last match is the only match.
                    if (what == known.name) input = &known;
                }
                if (input == nullptr) return fail("unknown input");
                if (!ReadFloats(words, 2, static_cast<size_t>(input->count), hand.values.data())) {
                    return fail("wrong number of input values");
                }
                for (int i = 0; i < input->count; ++i) {
                    // "thumbstick -0.5 1" passes, while "trigger -0.5" fails because the trigger's
                    // minimum is 0.
                    if (hand.values[i] < input->minimum || hand.values[i] > 1.0f) {
                        return fail("an input value lies outside its range");
                    }
                }
                // The stored input is the path, such as "trigger/value", which GetState uses as
                // the key.
                hand.input = input->path;
            }
            parsed.m_commands.push_back(hand);
        } else {
            return fail("unknown command");
        }
    }
    // Clearing the copy's error text means that after the move a success also clears an earlier
    // error.
    parsed.m_errorText.clear();
    *this = std::move(parsed);
    return true;
}

SScriptState CPoseScript::GetState(uint64_t frame) const
{
    SScriptState state;
    for (const SCommand& command : m_commands) {
        // Commands are in frame order, so the first later one ends the replay.
        if (command.frame > frame) break;
        if (command.target == ETarget::Exit) {
            // An exit request stays set for this and every later frame.
            state.isExitRequested = true;
            continue;
        }
        if (command.target == ETarget::Head) {
            // The last head pose at or before the frame wins, normalised once more.
            ReadPose(command.values.data(), state.head);
            continue;
        }
        // The left hand is index 0 and the right 1.
        SScriptHand& hand = state.hands[command.target == ETarget::Left ? 0 : 1];
        if (command.input.empty()) {
            // A stored pose already passed ReadPose while parsing, so this makes the hand valid
            // again after a lost.
            hand.isValid = ReadPose(command.values.data(), hand.pose);
        } else if (command.input == "lost") {
            hand.isValid = false;
        } else if (command.input == "profile") {
            hand.profile = command.text;
        } else if (command.input == "joints") {
            // "none" clears the shape to empty; a later pose or lost leaves the joints and the
            // profile as they were.
            hand.joints = command.text == "none" ? "" : command.text;
        } else {
            // Each input keeps its latest values; one-value inputs copy the unused second slot
            // too.
            hand.inputs[command.input] = {command.values[0], command.values[1]};
        }
    }
    return state;
}

}  // namespace vr
