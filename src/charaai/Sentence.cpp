/*
 * Cuts analyser output into words. Parse feeds bytes to a CWordCutter, which gathers bytes into
 * fields and fields into a word per line, stopping at the "EOS" line.
 */
#include "charaai/Sentence.h"

#include "foundation/ShiftJis.h"

namespace charaai {

namespace {

class CWordCutter {
public:
    explicit CWordCutter(SSentence& sentence) : m_sentence(sentence) {}

    void AddByte(char byte) { m_field.push_back(byte); }
    void EndField()
    {
        // The moved-from string is cleared so the next field starts empty.
        m_fields.push_back(std::move(m_field));
        m_field.clear();
    }
    // False when the line was "EOS", which ends the sentence.
    bool EndLine()
    {
        // A blank line adds no field and no word; a line ending in a separator keeps a last empty
        // field.
        if (!m_field.empty() || !m_fields.empty()) EndField();
        if (m_fields.empty()) return true;
        if (m_fields[0] == "EOS") return false;
        SWord word;
        // Fields past the tenth are dropped and missing ones stay empty: "a\tb,c" gives a word
        // with fields a, b, c and seven empty ones.
        for (size_t i = 0; i < word.size() && i < m_fields.size(); ++i) {
            word[i] = std::move(m_fields[i]);
        }
        m_sentence.words.push_back(std::move(word));
        m_fields.clear();
        return true;
    }

private:
    SSentence& m_sentence;
    std::vector<std::string> m_fields;
    std::string m_field;
};

}  // namespace

SSentence SSentence::Parse(std::string_view output)
{
    SSentence sentence;
    CWordCutter cutter(sentence);
    for (size_t i = 0; i < output.size(); ++i) {
        const char byte = output[i];
        // The second byte is taken as is, never as a separator or line end.
        if (sjis::IsLeadByte(static_cast<uint8_t>(byte)) && i + 1 < output.size()) {
            cutter.AddByte(byte);
            cutter.AddByte(output[++i]);
        } else if (byte == '\t' || byte == ',') {
            cutter.EndField();
        } else if (byte == '\r' || byte == '\n') {
            if (!cutter.EndLine()) return sentence;
        } else {
            cutter.AddByte(byte);
        }
    }
    // A last line without a line break still becomes a word.
    cutter.EndLine();
    return sentence;
}

}  // namespace charaai
