// Synthetic art files: the SAUCE tail that editors write after the art.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace prism::testing {

inline std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The end of a file as editors write it: EOF byte, comment block, record.
inline std::string sauce(std::uint16_t tinfo1 = 80, std::uint8_t flags = 0, std::uint8_t data_type = 1, std::uint8_t file_type = 1,
                  const std::vector<std::string>& comments = {}) {
    std::string out = "\x1A";
    if (!comments.empty()) {
        out += "COMNT";
        for (const std::string& line : comments) out += line + std::string(64 - line.size(), ' ');
    }
    std::string record = "SAUCE00";
    record += "Test piece" + std::string(25, ' ');
    record += "rw" + std::string(18, ' ');
    record += "orb" + std::string(17, ' ');
    record += "19950101";
    record += std::string(4, '\0');  // file size
    record += static_cast<char>(data_type);
    record += static_cast<char>(file_type);
    record += static_cast<char>(tinfo1 & 0xFF);
    record += static_cast<char>(tinfo1 >> 8);
    record += std::string(6, '\0');  // tinfo2-4
    record += static_cast<char>(comments.size());
    record += static_cast<char>(flags);
    record += std::string(22, '\0');
    return out + record;
}

}  // namespace prism::testing
