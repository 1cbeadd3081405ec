// libFuzzer target for the door's drop file: any bytes as DOOR32.SYS or
// DOOR.SYS. A file is read or refused with DropFileError, nothing else; a
// handle it takes holds no control bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/remote/drop_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto drop = prism::remote::parse_drop_file({reinterpret_cast<const char*>(data), size});
        for (const char c : drop.handle)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
        if (drop.minutes_left < 0) std::abort();
    } catch (const prism::remote::DropFileError&) {
    }
    return 0;
}
