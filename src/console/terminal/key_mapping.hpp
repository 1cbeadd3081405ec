// Keys as libtermkey reports them, turned into the DOS key codes the
// magazine compares against: one byte, or a zero byte and a scan code.
#pragma once

#include <termkey.h>

#include <string>

namespace prism::terminal {

// The DOS key for `key` (libtermkey reading UTF-8); "" for keys DOS has no
// code for (mouse events, terminal replies, characters outside code page 437).
std::string dos_key_of(const TermKeyKey& key);

}  // namespace prism::terminal
