// The demo character script: it greets the viewer, answers what it hears, dances on request,
// keeps an eye on the viewer's distance and looks at the viewer now and then. Also the
// recogniser's configuration, which says how to feed it recorded sentences.
#pragma once

#include <string>

class CDemoScript {
public:
    static constexpr const char* kFolder = "UserFile\\Script\\Demo\\";
    static constexpr const char* kSourceName = "Demo.zib";
    // The dance, beside the script: scripts load motions from their own folder.
    static constexpr const char* kDanceName = "OrriDance.vmd";
    static constexpr const char* kRecogniserSettingPath = "fast.jconf";

    // The script's source text, Shift-JIS as scripts are stored.
    static std::string MakeSource();
    static std::string MakeRecogniserSetting();
};
