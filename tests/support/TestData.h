// Where the tests find the real files made by others.
#pragma once

#include <string>

namespace test {

// The testdata folder: $ORRIMO_TESTDATA, else the folder beside the project. An OS path.
std::string TestDataFolder();
// An OS path below the testdata folder, e.g. TestDataPath("gene/Gene_light.pmx").
std::string TestDataPath(const std::string& relative);
// The same file as an internal path (code page 932, backslashes).
std::string TestDataInternalPath(const std::string& relative);

}  // namespace test
