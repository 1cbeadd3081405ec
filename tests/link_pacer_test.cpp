// The link pacer with made-up times: whole, split, late, lost and never-sent
// answers, output queues that drain at a given speed or cannot be read, and
// what it makes of the speed it learns (skipped frames, fade levels).
#include <gtest/gtest.h>

#include "console/terminal/link_pacer.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using terminal::LinkPacer;

const auto start = Clock::time_point{} + 1h;

// One thing that happens to the pacer, or one thing asked of it, at `ms`.
struct Step {
    enum Kind { send, write, block, idle, answer, depth, free, busy } kind;
    int ms;
    std::size_t bytes = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    bool answering;                        // at the end
    std::optional<double> bytes_per_second;  // at the end, within 10 %
};

TEST(LinkPacer, DecidesWhenTheNextFrameMayGo) {
    using S = Step;
    const Case cases[] = {
        {"before its first answer a terminal is not waited for",
         {{S::send, 0, 8000}, {S::free, 10}, {S::answer, 50}, {S::free, 50}}, true, 160000},
        {"a terminal that answers every frame",
         {{S::send, 0, 8000}, {S::answer, 50}, {S::free, 50}, {S::send, 60, 8000}, {S::busy, 100},
          {S::answer, 110}, {S::free, 110}},
         true, 160000},
        {"answers to frames too small to time",
         {{S::send, 0, 100}, {S::answer, 50}, {S::free, 50}}, true, std::nullopt},
        {"no answers and no queue to read: free once written",
         {{S::send, 0, 8000}, {S::free, 0}, {S::send, 1, 8000}, {S::free, 1}}, false, std::nullopt},
        {"no answers: the queue drains at the link's speed",
         {{S::send, 0, 8000}, {S::write, 0, 8000}, {S::depth, 0, 8000}, {S::busy, 5}, {S::depth, 100, 7040}, {S::busy, 100},
          {S::depth, 8333, 0}, {S::free, 8333}},
         false, 9600},
        {"no answers on a pseudo-terminal: the speed from refused writes, the queue reckoned from it",
         {{S::send, 0, 20000}, {S::write, 0, 18000}, {S::block, 0}, {S::free, 0}, {S::write, 1000, 960}, {S::block, 1000},
          {S::busy, 1000}, {S::free, 2001}},
         false, 960},
        {"writable again and everything taken: the link is at least that fast",
         {{S::send, 0, 20000}, {S::write, 0, 18000}, {S::block, 0}, {S::write, 500, 2000}, {S::idle, 500},
          {S::send, 600, 300}, {S::write, 600, 300}, {S::idle, 600}, {S::busy, 1000}, {S::free, 1100}},
         false, 4000},
        {"a refused write with nothing taken after it tells nothing",
         {{S::send, 0, 20000}, {S::write, 0, 18000}, {S::block, 0}, {S::block, 10}, {S::idle, 20}, {S::free, 20}},
         false, std::nullopt},
        {"no answers, a local terminal: drained before the first look",
         {{S::send, 0, 16000}, {S::write, 0, 16000}, {S::depth, 0, 0}, {S::free, 0}, {S::send, 5, 16000},
          {S::write, 5, 16000}, {S::depth, 10, 0}, {S::free, 10}},
         false, 3200000},
        {"an answer lost after the terminal answered: given up in its time",
         {{S::send, 0, 100}, {S::answer, 10}, {S::send, 20, 100}, {S::busy, 1000}, {S::free, 2300}}, true,
         std::nullopt},
        {"answers that stop: after two given up, frames go as the queue drains",
         {{S::send, 0, 100}, {S::answer, 10}, {S::send, 20, 100}, {S::free, 2300}, {S::send, 2300, 100},
          {S::free, 4600}, {S::send, 4600, 100}, {S::write, 4600, 100}, {S::depth, 4600, 100}, {S::busy, 4610}, {S::depth, 4700, 0},
          {S::free, 4700}},
         false, std::nullopt},
        {"a late answer wakes the answering up again, and counts for no later frame",
         {{S::send, 0, 100}, {S::answer, 10}, {S::send, 20, 100}, {S::free, 2300}, {S::answer, 2400},
          {S::send, 2500, 100}, {S::busy, 2600}, {S::answer, 2700}, {S::free, 2700}},
         true, std::nullopt},
        {"the queue drained: the answer has the round trip and no more",
         {{S::send, 0, 100}, {S::answer, 10}, {S::send, 20, 9000}, {S::write, 20, 9000}, {S::depth, 20, 9000}, {S::busy, 5000},
          {S::depth, 9400, 0}, {S::busy, 10300}, {S::free, 10400}},
         true, 960},
        {"a slow answer is waited for",
         {{S::send, 0, 10}, {S::answer, 1}, {S::send, 10, 4000}, {S::busy, 399}, {S::answer, 410}, {S::free, 410}}, true,
         10000},
    };
    for (const auto& c : cases) {
        LinkPacer pacer;
        for (const auto& step : c.steps) {
            const auto at = start + std::chrono::milliseconds(step.ms);
            switch (step.kind) {
            case Step::send: pacer.frame_sent(step.bytes, at); break;
            case Step::write: pacer.written(step.bytes, at); break;
            case Step::block: pacer.blocked(at); break;
            case Step::idle: pacer.idle(); break;
            case Step::answer: pacer.answer(at); break;
            case Step::depth: pacer.queue_depth(step.bytes, at); break;
            case Step::free: EXPECT_TRUE(pacer.link_free(at)) << c.name << " at " << step.ms; break;
            case Step::busy: EXPECT_FALSE(pacer.link_free(at)) << c.name << " at " << step.ms; break;
            }
        }
        EXPECT_EQ(pacer.answering(), c.answering) << c.name;
        if (c.bytes_per_second) {
            ASSERT_TRUE(pacer.bytes_per_second()) << c.name;
            EXPECT_NEAR(*pacer.bytes_per_second(), *c.bytes_per_second, *c.bytes_per_second / 10) << c.name;
        } else {
            EXPECT_FALSE(pacer.bytes_per_second()) << c.name;
        }
    }
}

// While a frame drains unanswered the queue is looked at often; while an
// answer is due, at the latest when it is given up.
TEST(LinkPacer, SaysWhenToLookAgain) {
    LinkPacer pacer;
    EXPECT_FALSE(pacer.next_check(start));
    pacer.frame_sent(8000, start);
    pacer.queue_depth(8000, start);
    EXPECT_EQ(pacer.next_check(start), start + LinkPacer::drain_check_interval);
    pacer.queue_depth(0, start + 5ms);
    EXPECT_FALSE(pacer.next_check(start + 5ms));
    pacer.answer(start + 6ms);
    pacer.frame_sent(100, start + 10ms);
    const auto due = pacer.answer_due();
    ASSERT_TRUE(due);
    pacer.queue_depth(0, start + 11ms);
    EXPECT_EQ(pacer.next_check(start + 12ms), pacer.answer_due());
    EXPECT_LE(*pacer.answer_due(), *due);
}

// A speed learnt from one whole 8 KB frame in `ms`.
LinkPacer pacer_at(int ms) {
    LinkPacer pacer;
    pacer.frame_sent(8000, start);
    pacer.answer(start + std::chrono::milliseconds(ms));
    return pacer;
}

TEST(LinkPacer, SkipsAnimationFramesOnlyOnASlowLink) {
    const struct {
        int answer_ms;  // 8 KB took this long
        std::size_t bytes;
        bool key_waiting;
        int unsent_ms;
        bool skipped;
    } cases[] = {
        {5, 8000, true, 0, false},         // fast: never
        {8333, 4000, true, 0, true},       // 9600 baud, a key waiting: the screen changes anyway
        {8333, 4000, false, 500, true},    // 4000 bytes take 4 s: not yet
        {8333, 4000, false, 4200, false},  // waited as long as it takes
        {8333, 100, false, 900, true},     // a small one waits a second at least
        {8333, 100, false, 1000, false},
        {8333, 0, true, 0, false},         // nothing to send
    };
    for (const auto& c : cases) {
        const auto pacer = pacer_at(c.answer_ms);
        const auto now = start + 10s;
        EXPECT_EQ(pacer.skip_frame(c.bytes, now, c.key_waiting, now - std::chrono::milliseconds(c.unsent_ms)), c.skipped)
            << c.answer_ms << " ms, " << c.bytes << " bytes, unsent " << c.unsent_ms << " ms";
    }
}

// A link that has told nothing of itself is paced as a slow one, priced at
// 9600 baud; anything it tells (an answer to any question, a queue to read,
// a speed learnt or given) ends that.
TEST(LinkPacer, PacesAnUnknownLinkAsASlowOne) {
    const auto now = start + 10s;
    const struct {
        const char* name;
        void (*learn)(LinkPacer&);
        bool slow;
        std::size_t bytes;
        bool key_waiting;
        int unsent_ms;
        bool skipped;
    } cases[] = {
        {"unknown, a key waiting", [](LinkPacer&) {}, true, 8000, true, 0, true},
        {"unknown, a frame within its time at 9600 baud", [](LinkPacer&) {}, true, 4000, false, 3000, true},
        {"unknown, a frame waited out at 9600 baud", [](LinkPacer&) {}, true, 4000, false, 4200, false},
        {"unknown, a small frame waits a second", [](LinkPacer&) {}, true, 100, false, 900, true},
        {"answered its attributes", [](LinkPacer& p) { p.heard_from_terminal(); }, false, 8000, true, 0, false},
        {"answered a status request",
         [](LinkPacer& p) {
             p.frame_sent(100, start);
             p.answer(start + 5ms);
         },
         false, 8000, true, 0, false},
        {"a queue drained at once",
         [](LinkPacer& p) {
             p.frame_sent(100, start);
             p.written(100, start);
             p.queue_depth(0, start + 1ms);
         },
         false, 8000, true, 0, false},
        {"a fast speed given", [](LinkPacer& p) { p.assume_bytes_per_second(1e6); }, false, 8000, true, 0, false},
        {"a slow speed learnt from refused writes",
         [](LinkPacer& p) {
             p.frame_sent(20000, start);
             p.written(18000, start);
             p.blocked(start);
             p.written(960, start + 1s);
             p.blocked(start + 1s);
         },
         true, 8000, true, 0, true},
    };
    for (const auto& c : cases) {
        LinkPacer pacer;
        pacer.output_to_terminal_device();
        c.learn(pacer);
        EXPECT_EQ(pacer.slow_link(), c.slow) << c.name;
        EXPECT_EQ(pacer.skip_frame(c.bytes, now, c.key_waiting, now - std::chrono::milliseconds(c.unsent_ms)), c.skipped)
            << c.name;
    }
    // Unknown, it shows the fewest fade levels, and its final frames are
    // never held back.
    LinkPacer unknown;
    unknown.output_to_terminal_device();
    EXPECT_EQ(unknown.fade_levels(15000, 330ms, 2), 2);
    unknown.frame_sent(16000, start);
    unknown.written(16000, start);
    EXPECT_TRUE(unknown.link_free(start));
    // Output to a file or a pipe tells nothing either, and never counts as slow.
    EXPECT_FALSE(LinkPacer().skip_frame(8000, start, true, start));
}

TEST(LinkPacer, ShowsAsManyFadeLevelsAsTheLinkCarries) {
    constexpr auto fade_time = 330ms;
    const struct {
        int answer_ms;
        std::size_t level_bytes;
        int fewest, levels;
    } cases[] = {
        {1, 15000, 1, 20},     // local: every level
        {100, 15000, 1, 1},    // 80 KB/s: the fewest
        {8333, 400, 1, 1},     // palette at 9600 baud
        {8, 400, 1, 20},       // palette, 1 MB/s
        {20, 15000, 1, 7},     // 400 KB/s: 132 KB in the fade's time, eight levels' worth
        {100, 8000, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pacer_at(c.answer_ms).fade_levels(c.level_bytes, fade_time, c.fewest), c.levels)
            << c.answer_ms << " ms, " << c.level_bytes << " bytes a level";
    EXPECT_EQ(LinkPacer().fade_levels(15000, fade_time, 2), 2);  // unknown link
}

// A line speed known beforehand (a BBS's drop file) is the speed until one
// is measured, and gives way to what the link really does.
TEST(LinkPacer, TakesAnAssumedSpeedUntilItMeasuresOne) {
    LinkPacer pacer;
    pacer.assume_bytes_per_second(960);  // 9600 baud
    EXPECT_EQ(pacer.bytes_per_second(), 960.0);
    EXPECT_TRUE(pacer.slow_link());
    EXPECT_TRUE(pacer.skip_frame(4000, start, true, start));  // a slow link skips frames from the start
    EXPECT_EQ(pacer.fade_levels(8000, 330ms, 2), 2);
    pacer.assume_bytes_per_second(0);  // nothing: kept
    EXPECT_EQ(pacer.bytes_per_second(), 960.0);

    // The caller's line is really fast: two answered frames take over.
    for (int frame = 0; frame < 2; ++frame) {
        const auto sent = start + std::chrono::seconds(frame);
        pacer.frame_sent(80000, sent);
        pacer.answer(sent + 10ms);
    }
    EXPECT_FALSE(pacer.slow_link());

    LinkPacer measured = pacer_at(5);
    const auto before = measured.bytes_per_second();
    measured.assume_bytes_per_second(960);  // once measured, a guess changes nothing
    EXPECT_EQ(measured.bytes_per_second(), before);
}

}  // namespace
}  // namespace prism
