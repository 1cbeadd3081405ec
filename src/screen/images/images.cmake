# The 36 screen images, crunched from art/<Name>.scr at build time by
# prism-crunch (built here, or the build machine's in a cross build).
option(PRISM_REQUIRE_ART "Fail when a screen's art is missing or has faults (otherwise it is drawn empty, with a warning)" ON)

# The names come from images.txt, which the accessors' header is written
# from too; cmake runs again when the list changes.
set(image_list ${CMAKE_CURRENT_LIST_DIR}/images.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${image_list})
file(STRINGS ${image_list} image_lines)
set(PRISM_IMAGE_NAMES "")
set(image_declarations "")
foreach(line IN LISTS image_lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^[A-Z][A-Za-z0-9_]*$")
    message(FATAL_ERROR "images.txt: '${line}' is not an image name (a capitalised C++ name)")
  endif()
  list(APPEND PRISM_IMAGE_NAMES ${line})
  string(APPEND image_declarations "ScreenImage ${line}();\n")
endforeach()
set(PRISM_IMAGES_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated/image_names)
file(CONFIGURE OUTPUT ${PRISM_IMAGES_INCLUDE_DIR}/screen/images/images.hpp @ONLY CONTENT [=[
// Written by cmake from src/screen/images/images.txt: edit the list, not
// this file. The magazine's built-in screens, one accessor each; the streams
// are crunched at build time from the sources in art/.
#pragma once

#include "screen/image.hpp"

namespace prism {

@image_declarations@
}  // namespace prism
]=])

# Every image depends on every screen source: a crop (the menu backdrops)
# reads another file, and crunching is quick. The glob is checked on each
# build, so art that turns up later is crunched without re-running cmake.
set(PRISM_ART_DIR ${PROJECT_SOURCE_DIR}/art)
file(GLOB PRISM_ART_FILES CONFIGURE_DEPENDS ${PRISM_ART_DIR}/*.scr)
set(generated_dir ${CMAKE_BINARY_DIR}/generated/images)
file(MAKE_DIRECTORY ${generated_dir})

if(PRISM_REQUIRE_ART)
  set(crunch_leniency "")
else()
  set(crunch_leniency --empty-on-error)
endif()

set(image_sources "")
set(missing_art "")
foreach(image_name IN LISTS PRISM_IMAGE_NAMES)
  set(art_file ${PRISM_ART_DIR}/${image_name}.scr)
  set(generated ${generated_dir}/${image_name}.cpp)
  if(EXISTS ${art_file})
    add_custom_command(
      OUTPUT ${generated}
      COMMAND prism-crunch cpp --name ${image_name} ${crunch_leniency} ${art_file} -o ${generated}
      DEPENDS prism-crunch ${PRISM_ART_FILES}
      COMMENT "Crunching art/${image_name}.scr"
      VERBATIM)
  else()
    list(APPEND missing_art art/${image_name}.scr)
    file(CONFIGURE OUTPUT ${generated} @ONLY CONTENT [=[
// Written by cmake: art/@image_name@.scr does not exist yet, so the image is empty.
#include <cstdint>

#include "screen/image.hpp"

namespace prism {

ScreenImage @image_name@() {
    static constexpr std::uint8_t image[] = {80, 0, 25, 0, 0, 0};
    return {image + 6};
}

}  // namespace prism
]=])
  endif()
  list(APPEND image_sources ${generated})
endforeach()

if(missing_art)
  list(JOIN missing_art ", " missing_list)
  if(PRISM_REQUIRE_ART)
    message(FATAL_ERROR "Screen art missing: ${missing_list}")
  else()
    message(WARNING "Screen art missing, drawn as empty images for now: ${missing_list}")
  endif()
endif()

# prism_core compiles the files the rules write.
set(PRISM_IMAGE_SOURCES ${image_sources})
