// The text file loader: any bytes give a table; every entry found again by its key.
#include "common/LocalizedTable.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    auto table = LocalizedTable::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, text] : table.entries()) {
        const char* found = table.find(key);
        if (text.empty() ? found != nullptr
                         : (found == nullptr || std::strcmp(found, text.c_str()) != 0))
            std::abort();
    }
    return 0;
}
