// The issue builder: every block of prism.dat laid out from the content
// folder at the place the program's tables give it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "mkdat/fault.hpp"

namespace prism::mkdat {

// The first bytes of the file, which the magazine never reads; the rest of
// the never-read stretches are spaces.
inline constexpr std::string_view signature = "prism.dat - the texts and art of an issue of Prism, built by prism-mkdat\r\n";

struct BuildOptions {
    std::filesystem::path content = "content";
    bool strict = false;  // a block without its content file is a fault, not a notice
};

struct BuildResult {
    std::vector<std::uint8_t> bytes;   // the whole file, when there are no faults
    std::vector<std::string> notices;  // blocks that hold the empty-block notice; art that loses its iCE colours
    std::vector<Fault> faults;
    bool ok() const { return faults.empty(); }
};

// Reads every content file; the same content always gives the same bytes.
BuildResult build_issue(const BuildOptions& options);

// Writes the file through a new file beside it, so a reader never finds a
// half-written prism.dat; only a plain file (or nothing) at `path` is
// replaced. Throws std::runtime_error when it cannot.
void write_issue_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace prism::mkdat
