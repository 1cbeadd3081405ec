// What reading the terminal's input costs: a typed burst of text and keys
// through the tokenizer alone, and through the whole key reader (the
// tokenizer, the answers and libtermkey naming each key token). The
// difference is what libtermkey costs behind the tokenizer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/terminal/input_tokens.hpp"
#include "console/terminal/terminal_input.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using terminal::InputEncoding;

// 4 KB of what a reader types: words, cursor keys, function keys, Enter.
std::string typed_burst() {
    std::string out;
    const std::string_view parts[] = {"hello ", "\x1b[B", "world", "\x1b[6~", "\r", "\x1bOP", "\xc3\xa9", "\x1b[1;5C"};
    for (std::size_t i = 0; out.size() < 4096; ++i) out += parts[i % std::size(parts)];
    return out;
}

void BM_TokenizeTypedBurst(benchmark::State& state) {
    const auto burst = typed_burst();
    terminal::InputTokenizer tokenizer(InputEncoding::utf8, 50ms);
    std::vector<terminal::Token> tokens;
    const auto now = Clock::time_point{} + 1h;
    for (auto _ : state) {
        tokens.clear();
        tokenizer.push(burst, now, tokens);
        benchmark::DoNotOptimize(tokens.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burst.size()));
}

void BM_ReadKeysOfTypedBurst(benchmark::State& state) {
    const auto burst = typed_burst();
    terminal::KeyReader reader("xterm", InputEncoding::utf8);
    const auto now = Clock::time_point{} + 1h;
    for (auto _ : state) {
        reader.push(burst, now);
        for (auto key = reader.next_key(now); !key.empty(); key = reader.next_key(now)) benchmark::DoNotOptimize(key.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burst.size()));
}

BENCHMARK(BM_TokenizeTypedBurst);
BENCHMARK(BM_ReadKeysOfTypedBurst);

}  // namespace
}  // namespace prism
