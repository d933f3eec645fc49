// Reads arbitrary images as material files: a damaged count or a short file must be refused
// before anything is allocated, and the values of a file that is read must come back the same
// when it is written and read again.
#include "model/MaterialFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMaterialFile file;
    if (!file.Parse(data, size)) {
        if (!file.normalRates.empty() || file.GetError().empty()) std::abort();
        return 0;
    }
    if (file.normalRates.size() * sizeof(float) + 12 > size) std::abort();
    const std::vector<uint8_t> written = file.Format();
    CMaterialFile again;
    if (!again.Parse(written.data(), written.size())) std::abort();
    if (again.normalRates.size() != file.normalRates.size()) std::abort();
    if (!file.normalRates.empty() && std::memcmp(again.normalRates.data(), file.normalRates.data(),
                                                 file.normalRates.size() * sizeof(float)) != 0) {
        std::abort();
    }
    return 0;
}
