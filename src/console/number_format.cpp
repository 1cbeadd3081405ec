// The console's number formats: the print format with its sign column and
// trailing space, and the "#" picture format.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.hpp"
#include "console/shortest_float.hpp"

namespace prism {

std::string shortest_float_text_by_printf(float value) {
    // The fewest significant digits that read back as the same float...
    constexpr int float_digits = 9;  // enough for every float
    char buffer[64];
    int digits = 1;
    for (; digits < float_digits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
    // ...written as %g writes them at its default precision: in scientific
    // form below 1e-4 and from 1e6 on, else as a plain decimal.
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    constexpr int smallest_plain_exponent = -4, first_scientific_exponent = 6;
    if (exponent >= smallest_plain_exponent && exponent < first_scientific_exponent)
        std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
    return buffer;
}

std::string shortest_float_text(float value) {
#if defined(__EMSCRIPTEN__)
    return shortest_float_text_by_printf(value);
#else
    char buffer[48];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return std::string(buffer, result.ptr);
#endif
}

std::string format_number(double number) {
    // Numbers are single precision in the magazine's world: print the
    // shortest form that reads back as the same float, without exponent for
    // the sizes we meet, and without the leading zero of a pure fraction.
    const float value = static_cast<float>(number);
    std::string digits;
    const float magnitude = std::fabs(value);
    if (magnitude == std::floor(magnitude) && magnitude < 1e9f) {
        digits = std::to_string(static_cast<long long>(magnitude));
    } else {
        digits = shortest_float_text(magnitude);
        if (digits.starts_with("0.")) digits.erase(0, 1);
    }
    return (value < 0 ? "-" : " ") + digits + " ";
}

std::string format_using(std::string_view format, long value) {
    const auto first = format.find('#');
    if (first == std::string_view::npos) return std::string(format);
    auto last = format.find_first_not_of('#', first);
    if (last == std::string_view::npos) last = format.size();
    const auto width = last - first;
    std::string digits = std::to_string(value);
    if (digits.size() > width) digits = "%" + digits;  // overflow marker, as BASIC shows it
    std::string out(format.substr(0, first));
    if (digits.size() < width) out.append(width - digits.size(), ' ');
    out += digits;
    out += format.substr(last);
    return out;
}

}  // namespace prism
