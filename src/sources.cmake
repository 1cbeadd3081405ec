# The sources of the libraries that are built twice: once by the main build
# and once, compiled for fuzzing, by the fuzz project (tests/fuzz). Both
# take their lists from here, so a file added to a library reaches both.
set(prism_src ${CMAKE_CURRENT_LIST_DIR})

# Code page 437 and the text the programs print from outside bytes.
set(PRISM_CP437_SOURCES ${prism_src}/console/cp437.cpp ${prism_src}/console/printable_text.cpp)

# Files made afresh and renamed into place, inputs read as plain files only.
set(PRISM_SAFE_FILES_SOURCES ${prism_src}/console/safe_files.cpp)

# The crunched-image decoder, pure.
set(PRISM_IMAGE_DECODER_SOURCES ${prism_src}/screen/decode_image.cpp)

# The art library: the readers of the scene's formats, the .scr loader,
# SAUCE, the cruncher and the row and ANSI writers.
set(PRISM_ART_SOURCES
  ${prism_src}/art/ansi_import.cpp
  ${prism_src}/art/ansi_stream.cpp
  ${prism_src}/art/art_grid.cpp
  ${prism_src}/art/bin_import.cpp
  ${prism_src}/art/binary_readers.cpp
  ${prism_src}/art/crunch.cpp
  ${prism_src}/art/render.cpp
  ${prism_src}/art/sauce.cpp
  ${prism_src}/art/scr_source.cpp
  ${prism_src}/art/stream_readers.cpp
  ${prism_src}/art/text_art.cpp
  ${prism_src}/art/tundra_reader.cpp)

# The terminal's input side: the tokenizer, the key reader (over
# libtermkey) and the palette replies.
set(PRISM_TERMINAL_INPUT_SOURCES
  ${prism_src}/console/terminal/input_tokens.cpp
  ${prism_src}/console/terminal/terminal_input.cpp
  ${prism_src}/console/terminal/key_mapping.cpp)
set(PRISM_PALETTE_QUERY_SOURCES ${prism_src}/console/terminal/palette_query.cpp)

# Serving a BBS caller: the door's drop file and the telnet line.
set(PRISM_REMOTE_SOURCES ${prism_src}/console/remote/drop_file.cpp ${prism_src}/console/remote/telnet.cpp)
