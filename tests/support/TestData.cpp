/*
 * Resolves test data locations: a non-empty ORRIMO_TESTDATA overrides the build's default folder,
 * and internal paths are the OS path passed through FromOsPath.
 */
#include "TestData.h"

#include "foundation/OsPath.h"

#include <cstdlib>

namespace test {

std::string TestDataFolder()
{
    const char* fromEnvironment = std::getenv("ORRIMO_TESTDATA");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return ORRIMO_TESTDATA_DEFAULT;
}

std::string TestDataPath(const std::string& relative) { return TestDataFolder() + "/" + relative; }

std::string TestDataInternalPath(const std::string& relative)
{
    return filesystem::FromOsPath(TestDataPath(relative));
}

}  // namespace test
