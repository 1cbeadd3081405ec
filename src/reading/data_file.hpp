// prism.dat: where its records are and the one buffer of each record kind.
// The file has no header or index; every block's place is a constant held by
// the code that reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/vga/vga.hpp"

namespace prism {

inline constexpr int data_file_number = 1;
inline constexpr const char* data_file_name = "prism.dat";

inline constexpr int text_line_width = 80;
inline constexpr int note_line_width = 50;
inline constexpr int screen_row_width = row_bytes;  // a screen row of art: 80 cells

// The highest byte the magazine reads is at offset 557304.
inline constexpr std::int32_t data_file_minimum_size = 557305;

using TextLine = std::array<char, text_line_width>;
using NoteLine = std::array<char, note_line_width>;
using ScreenRow = std::array<char, screen_row_width>;

// The three record buffers, one for the whole program.
TextLine& TextLineBuffer();
NoteLine& NoteLineBuffer();
ScreenRow& ScreenRowBuffer();

// Record k (from 0) of a block of `width`-byte records starting at `offset`
// (from 0) is read at this 1-based position.
constexpr std::int32_t record_position(std::int32_t offset, std::int32_t width, std::int32_t k) {
    return offset + width * k + 1;
}

// One record into its buffer; a read past the end of the file is no failure.
void read_text_line(std::int32_t block_offset, std::int32_t line);
void read_note_line(std::int32_t block_offset, std::int32_t line);
void read_screen_row(std::int32_t block_offset, std::int32_t row);

inline std::string_view view(const TextLine& line) { return {line.data(), line.size()}; }
inline std::string_view view(const NoteLine& line) { return {line.data(), line.size()}; }

}  // namespace prism
