// The keys a backend holds until the magazine takes them: room for any
// type-ahead a person does, and no more. A paste beyond it is dropped, as a
// full keyboard buffer dropped keys, so it can neither grow memory nor keep
// the next key waiting behind thousands. Ctrl-C always has room: it ends
// the program.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "console/keys.hpp"

namespace prism {

inline constexpr std::size_t key_queue_room = 4096;

// Adds `key` when there is room for it; false when it was dropped.
inline bool queue_key(std::deque<std::string>& queue, std::string key) {
    if (queue.size() >= key_queue_room && key != key::interrupt) return false;
    queue.push_back(std::move(key));
    return true;
}

}  // namespace prism
