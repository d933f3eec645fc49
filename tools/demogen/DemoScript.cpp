/*
 * Builds the demo's two text files: the character script's source and the speech recogniser's
 * settings. The script keeps all of its state in globals. Start loads the dance, places camera,
 * light and character and greets the viewer. OnTalk branches on the words recognised. OnIdle
 * watches the viewer's distance and makes random glances. The source is written in UTF-8 here and
 * converted once when it is returned.
 */
#include "DemoScript.h"

#include "foundation/TextConvert.h"

// In the script, `asked` makes the call to come closer sound once each time the viewer moves
// beyond 5 units, and it resets when they come back. The random draw changes the gaze only below
// 0.05 or above 0.95, so most idle ticks leave it as it is.
std::string CDemoScript::MakeSource()
{
    // The recogniser hears English; the character answers in Japanese, which its mouth follows.
    static const char* const kSourceUtf8 =
        R"(// Orri listens and answers, dances when asked and looks at you.
int asked;
float distance;
float chance;
string heard;

Start()
{
    @LoadMotion("dance", "OrriDance.vmd", 0);
    @SetCameraPos(0.0, 1.2, -3.2);
    @SetCameraAngle(0.0);
    @SetLightAngle(30.0, 45.0);
    @SetCharaPos(0.0, 0.0, 0.0);
    @SetCharaAngle(0.0);
    @LookAtMe(1);
    @Talk("こんにちは。オリです。");
    asked = 0;
}

OnTalk()
{
    if (@IsExistWordBase("hello")) {
        @Talk("こんにちは");
    } else if (@IsExistWordBase("dance")) {
        @Talk("踊ります");
        @LookAtMe(0);
        @ChangeMotion("dance");
        @WaitMotion();
        @LookAtMe(1);
        @Talk("おしまい");
    } else if (@IsExistWordBase("bye")) {
        @Talk("またね");
        @SetCharaAngle(180.0);
    } else if (@GetNumofWord() > 0) {
        @Talk("もう一度お願いします");
        heard = @WaitTalk();
        if (heard == "") {
            @Talk("聞こえませんでした");
        } else {
            @Talk("ありがとう");
        }
    }
}

OnIdle()
{
    distance = @GetPlayerDistance();
    if (distance > 5.0) {
        if (asked == 0) {
            @Talk("こっちに来て");
            asked = 1;
        }
    } else {
        asked = 0;
    }
    chance = @GetRandF();
    if (chance < 0.05) {
        @LookAtMe(0);
    } else if (chance > 0.95) {
        @LookAtMe(1);
    }
}
)";
    // The literal is UTF-8, so the Japanese lines have to be converted to CP932 before the script
    // is stored.
    return text::Utf8ToCp932(kSourceUtf8);
}

std::string CDemoScript::MakeRecogniserSetting()
{
    // Every line begins with '#', so the text only explains how to add -hmm, -lm, -dict or -input
    // lines and sets no option itself.
    return "# The speech recogniser of character scripts (US English).\n"
           "# -hmm, -lm and -dict name another acoustic model, language model and dictionary.\n"
           "# Each -input line names a WAVE file (16-bit PCM, any rate) that is recognised as one\n"
           "# spoken sentence when a script starts, for example:\n"
           "# -input UserFile\\Script\\Demo\\hello.wav\n";
}
