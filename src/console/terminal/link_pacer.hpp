// What the output decides about the link to the terminal, as a pure unit:
// told what was sent, what the terminal answered and how the output queue
// drains, each with its time, it says whether the next frame may go, whether
// the terminal answers at all, how fast the link is, when an answer is given
// up and which animation frames to skip. It reads no clock and touches no
// descriptor, so every decision can be tried with made-up times.
//
// Every frame is followed by a status request (CSI 5 n). Once the terminal
// has answered one, a frame counts as taken when its answer is back; an
// answer that does not come in its time is given up, and after two given up
// in a row the terminal counts as not answering until it answers again.
// Without answers a frame counts as taken when the output queue on this side
// has drained: read where it can be (TIOCOUTQ on a socket), else reckoned
// from the bytes written and the link's speed, else (speed unknown) when it
// is written. The speed is learnt from answers (an answered frame's bytes
// over the time it took), from the queue's depth between two looks, and
// from how fast the descriptor takes bytes after refusing some (the bytes
// it took once writable again, over the time it stayed full).
//
// A terminal device whose link has told nothing (no answer to any question,
// no queue to read, no speed learnt or given) is an unknown link, paced as a
// slow one until it shows otherwise: on a pseudo-terminal nothing is seen of
// a slow link before its kernel buffer (some 15 KB, 16 s at 9600 baud) is
// full, which is far too late to hold anything back.
#pragma once

#include <cstddef>
#include <optional>

#include "console/platform.hpp"

namespace prism::terminal {

class LinkPacer {
public:
    // A link slower than this carries a full screen (some 8 KB) in more than
    // the 50 ms of a few animation steps: its animations are shown sparingly.
    static constexpr double slow_link_bytes_per_second = 160000;
    // How often the output queue is looked at while a frame drains unanswered.
    static constexpr auto drain_check_interval = std::chrono::milliseconds(10);

    // A frame of `bytes` was handed over at `now`, its status request after it.
    void frame_sent(std::size_t bytes, Clock::time_point now);
    // `bytes` of output went into the kernel at `now`.
    void written(std::size_t bytes, Clock::time_point now);
    // A write was refused at `now` (the kernel's buffer is full) with output
    // still to write; idle: everything is written.
    void blocked(Clock::time_point now);
    void idle();
    // The output queue holds `bytes` not yet sent on at `now`.
    void queue_depth(std::size_t bytes, Clock::time_point now);
    // The terminal answered a status request at `now`.
    void answer(Clock::time_point now);
    // The terminal answered some other question (its attributes, palette,
    // cursor position): it answers, and the link is not an unknown one.
    void heard_from_terminal() { heard_ = true; }
    // The output is a terminal device (a pseudo-terminal, a serial line):
    // its queue is out of sight, and until the link tells something it is an
    // unknown one. Output to a file, a pipe or a socket never is.
    void output_to_terminal_device() { terminal_device_ = true; }

    // May the next frame go at `now`: the last one is taken (or its answer
    // given up on, which this notes).
    bool link_free(Clock::time_point now);
    // When link_free() may change by time alone, or the queue is to be
    // looked at again; nothing when no frame is on its way.
    std::optional<Clock::time_point> next_check(Clock::time_point now) const;

    // What the link is said to carry before anything is measured (a BBS's
    // drop file gives the caller's line speed); what is measured later
    // takes over from it as from any other sample.
    void assume_bytes_per_second(double rate) {
        if (!bytes_per_second_ && rate > 0) bytes_per_second_ = rate;
    }

    bool answering() const { return answering_; }
    // True when the output queue can be read: frames wait for it to drain.
    bool sees_queue() const { return queue_known_; }
    std::optional<double> bytes_per_second() const { return bytes_per_second_; }
    // Nothing is known of the terminal device's link: no answer to
    // anything, no queue to read, no speed. It counts as slow.
    bool unknown_link() const { return terminal_device_ && !heard_ && !queue_known_ && !bytes_per_second_; }
    bool slow_link() const {
        return unknown_link() || (bytes_per_second_ && *bytes_per_second_ < slow_link_bytes_per_second);
    }

    // Should an animation frame of `bytes` stay unsent at `now`? On a slow
    // link it waits while a key is waiting (the screen is about to change
    // anyway), and otherwise until the model has gone unsent (since
    // `unsent_since`) as long as the frame would take to carry, and at least
    // a second. A short animation then costs nothing and a long one still
    // moves now and then. Never on a fast link; on an unknown one, as on a
    // link of 9600 baud.
    bool skip_frame(std::size_t bytes, Clock::time_point now, bool key_waiting, Clock::time_point unsent_since) const;

    // How many of a fade's levels between black and full to show, when each
    // costs `level_bytes` and a fade has `fade_time`: as many as the link
    // carries in that time, and at least `fewest` (also the number while
    // the link is unknown).
    int fade_levels(std::size_t level_bytes, Clock::duration fade_time, int fewest) const;

    // When the answer to the frame on its way is given up.
    std::optional<Clock::time_point> answer_due() const;

private:
    void learn(double sample);

    long requests_ = 0, answers_ = 0;
    bool answering_ = false;
    bool heard_ = false;  // any answer at all, to any question
    bool terminal_device_ = false;
    int given_up_in_a_row_ = 0;
    // The queue's depth reckoned from the bytes written and the speed.
    std::size_t reckoned_depth(Clock::time_point now) const;

    // The frame on its way.
    Clock::time_point sent_at_{}, due_{};
    std::size_t frame_bytes_ = 0;
    bool frame_measurable_ = false;
    // The output queue: its depth at the last look, and what went in since.
    bool queue_known_ = false;
    std::size_t depth_ = 0, written_since_ = 0;
    Clock::time_point depth_at_{};
    bool drained_ = true;  // the queue was seen empty after the last frame went in
    // Writes refused: since when the descriptor has been full, and the speed
    // that the bytes it took next give.
    std::optional<Clock::time_point> full_since_;
    std::size_t taken_while_full_ = 0;
    std::optional<double> room_sample_;
    // The reckoned queue: bytes at a moment.
    std::size_t reckoned_ = 0;
    Clock::time_point reckoned_at_{};
    std::optional<double> bytes_per_second_;
};

}  // namespace prism::terminal
