// A fault the issue builder found: where it is (file, line, column; the
// parts it has) and what is wrong, written the way compilers write theirs.
#pragma once

#include <string>

namespace prism::mkdat {

struct Fault {
    std::string file;  // empty for a fault of the layout itself
    int line = 0;      // from 1; 0 when the fault is the whole file's
    int column = 0;    // from 1; 0 when the fault is the whole line's
    std::string message;

    // "FILE:LINE:COLUMN: MESSAGE", leaving out the parts that are not known.
    std::string text() const {
        std::string out = file;
        if (!file.empty() && line > 0) out += ':' + std::to_string(line);
        if (!file.empty() && line > 0 && column > 0) out += ':' + std::to_string(column);
        if (!out.empty()) out += ": ";
        return out + message;
    }
};

}  // namespace prism::mkdat
