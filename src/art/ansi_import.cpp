// ANSI art (.ans) for the tools: the file read by the one ANSI reader
// (art/ansi_stream) and laid into a grid. Cells the art skips over inside a
// row are black spaces, as they show on a cleared screen; cells after the
// last one a row wrote are not written. docs/art-import.md lists the rules.
#include "art/ansi_stream.hpp"
#include "art/artsource.hpp"

namespace prism::art {

ArtGrid import_ans(std::span<const std::uint8_t> bytes, const std::string& file) {
    const auto sauce = sauce_facts(bytes);
    const auto art = sauce ? bytes.first(sauce->content_size) : bytes;
    std::vector<std::string> notes;
    StreamSetup setup;
    setup.width = stream_width(sauce, art.size(), notes);
    if (setup.width > screen_columns)
        throw ArtError(file, 0, 0, "the art is " + std::to_string(setup.width) + " columns wide (SAUCE); this place takes at most 80");
    setup.ice_colours = sauce && (sauce->flags & 1);
    setup.cell_budget = stream_cell_budget(art.size(), setup.width);
    AnsiStream stream(setup);
    stream.feed(art);

    ArtGrid grid;
    grid.source = file;
    grid.name = std::filesystem::path(file).stem().string();
    grid.width = setup.width;
    grid.ice_colours = stream.ice_colours();
    const TextArt& cells = stream.art();
    // Rows after the last one written are not part of the art.
    int rows = cells.height();
    while (rows > 0 && stream.written_columns(rows - 1) == 0) --rows;
    grid.ensure_rows(rows, RowOrigin{file, 0, 1});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < stream.written_columns(r); ++c) grid.cell(r, c) = ArtCell{cells.character(r, c), cells.attribute(r, c), true};
    return grid;
}

}  // namespace prism::art
