// A full-size prism.dat in a temporary folder whose every record says what it
// is, so a test can tell from the screen which line or row was read.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "gallery/art_ratings_table.hpp"
#include "reading/catalogue.hpp"
#include "reading/data_file.hpp"
#include "reading/notes_layout.hpp"
#include "screen_fixture.hpp"
#include "shell/shell_state.hpp"

namespace prism::testing {

// Text line k of the block at `offset`: "52425:41 ", then a letter that
// changes from line to line, to the 80th column.
inline std::string fixture_line(std::int32_t offset, int k) {
    std::string line = std::to_string(offset) + ":" + std::to_string(k) + " ";
    line.resize(text_line_width, static_cast<char>('a' + k % 26));
    return line;
}

// Note line k: "note 7 " and a letter that changes from line to line, to
// the 50th column.
inline std::string fixture_note(int k) {
    std::string line = "note " + std::to_string(k) + " ";
    line.resize(note_line_width, static_cast<char>('a' + k % 26));
    return line;
}

// "03:349": the record and the row of a piece, at the start of each of its rows.
inline std::string piece_label(int record, int row) {
    char label[32];
    std::snprintf(label, sizeof label, "%02d:%03d", record, row);
    return label;
}

// Every text, the notes and every piece in their places. A text line is cut
// where its block ends (the half line is followed by the next block's start,
// as in the real file). A piece row is its label in white on blue, then its
// record's letter ('a' for record 1) in green on black to the 80th column.
inline std::string labelled_data_file() {
    std::string data(static_cast<std::size_t>(data_file_minimum_size), '.');
    for (const auto* text : all_texts())
        for (int k = 0; k * text_line_width < text->length; ++k) {
            const auto count = static_cast<std::size_t>(std::min(text_line_width, text->length - k * text_line_width));
            data.replace(static_cast<std::size_t>(text->offset + k * text_line_width), count,
                         fixture_line(text->offset, k), 0, count);
        }
    for (int k = 0; k < notes_line_count; ++k)
        data.replace(static_cast<std::size_t>(notes_offset + k * note_line_width), note_line_width, fixture_note(k));
    for (int record = 1; record <= art_record_count; ++record) {
        const auto& piece = built_in_pieces[static_cast<std::size_t>(record - 1)];
        for (int k = 0; k < piece.length / screen_row_width; ++k) {
            const auto label = piece_label(record, k);
            for (int cell = 0; cell < screen_columns; ++cell) {
                const auto at = static_cast<std::size_t>(piece.start + k * screen_row_width + cell * 2);
                const bool in_label = cell < static_cast<int>(label.size());
                data[at] = in_label ? label[static_cast<std::size_t>(cell)] : static_cast<char>('a' + record - 1);
                data[at + 1] = in_label ? '\x1F' : '\x02';
            }
        }
    }
    return data;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "prism-test-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no temporary folder");
        path_ = name;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A screen test run inside a fresh current folder, where the program looks
// for prism.dat first and writes its files.
class FreshFolderTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        ScreenTest::TearDown();
    }
    TemporaryFolder folder;
    std::filesystem::path previous;
};

// A screen test with the labelled prism.dat open as file #1 and the shell's
// settings as start-up leaves them.
class DataFileTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        start_up_settings();
        open_binary(data_file().string(), data_file_number);
    }

    // The file's bytes, and the file itself, made once for the whole test program.
    static const std::string& data_bytes() {
        static const std::string bytes = labelled_data_file();
        return bytes;
    }
    static const std::filesystem::path& data_file() {
        static const TemporaryFolder folder;
        static const std::filesystem::path file = [] {
            const auto path = folder.path() / data_file_name;
            std::ofstream(path, std::ios::binary)
                .write(data_bytes().data(), static_cast<std::streamsize>(data_bytes().size()));
            return path;
        }();
        return file;
    }
};

}  // namespace prism::testing
