// Builds prism.dat: checks the layout, lays out each block from its content
// file (or the empty-block notice) and fills the stretches between blocks.
#include "mkdat/issue_builder.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "console/safe_files.hpp"
#include "mkdat/art_block.hpp"
#include "mkdat/empty_block.hpp"
#include "mkdat/issue_layout.hpp"
#include "mkdat/text_block.hpp"
#include "reading/data_file.hpp"

namespace prism::mkdat {

namespace {

// A text of the issue is a few thousand lines at most; anything far larger
// is no text of ours (or no file at all).
constexpr std::uintmax_t content_file_limit = std::uintmax_t{16} << 20;

std::optional<std::filesystem::path> find_content(const std::filesystem::path& content, const Block& block) {
    const auto path = content / content_path(block);
    if (block.is_art()) return find_art(path);
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
    return std::nullopt;
}

// The name a missing block is reported under: the file that would fill it.
std::string expected_file(const std::filesystem::path& content, const Block& block) {
    auto name = (content / content_path(block)).string();
    if (block.is_art()) name += ".(scr|ans|bin)";
    return name;
}

LaidOut lay_out(const std::filesystem::path& file, const Block& block) {
    if (block.is_art()) return lay_out_art(file, block.length);
    std::string text;
    try {
        text = files::read_plain_file(file, content_file_limit);
    } catch (const files::InputRefused& refused) {
        return {{}, {{file.string(), 0, 0, refused.what()}}, {}};
    }
    return lay_out_text(text, file.string(), block.record_width(), block.length);
}

}  // namespace

BuildResult build_issue(const BuildOptions& options) {
    BuildResult result;
    // A mistyped folder would otherwise give an issue of nothing but notices.
    std::error_code error;
    if (!std::filesystem::is_directory(options.content, error)) {
        result.faults.push_back({options.content.string(), 0, 0, "no such content folder"});
        return result;
    }
    const auto blocks = issue_blocks();
    result.faults = check_layout(blocks, data_file_minimum_size);
    if (!result.ok()) return result;

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(data_file_minimum_size), ' ');
    if (blocks.empty() || blocks.front().offset >= static_cast<std::int32_t>(signature.size()))
        std::copy(signature.begin(), signature.end(), bytes.begin());

    for (const auto& block : blocks) {
        const auto file = find_content(options.content, block);
        LaidOut laid_out;
        if (!file) {
            if (options.strict) {
                result.faults.push_back({expected_file(options.content, block), 0, 0,
                                         "missing: with --strict every block needs its content"});
                continue;
            }
            result.notices.push_back(expected_file(options.content, block) +
                                     " is missing; its block holds the empty-block notice");
            laid_out.bytes = empty_block(block);
        } else {
            laid_out = lay_out(*file, block);
        }
        result.notices.insert(result.notices.end(), laid_out.warnings.begin(), laid_out.warnings.end());
        if (!laid_out.ok()) {
            result.faults.insert(result.faults.end(), laid_out.faults.begin(), laid_out.faults.end());
            continue;
        }
        std::copy(laid_out.bytes.begin(), laid_out.bytes.end(), bytes.begin() + block.offset);
    }
    if (result.ok()) result.bytes = std::move(bytes);
    return result;
}

void write_issue_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    files::write_replacing(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace prism::mkdat
