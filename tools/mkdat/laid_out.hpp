// What laying out one block's content gives: its bytes, or the faults that
// keep it out of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mkdat/fault.hpp"

namespace prism::mkdat {

struct LaidOut {
    std::vector<std::uint8_t> bytes;  // exactly the block's length when there are no faults
    std::vector<Fault> faults;
    std::vector<std::string> warnings;  // said, but no reason to leave the content out
    bool ok() const { return faults.empty(); }
};

}  // namespace prism::mkdat
