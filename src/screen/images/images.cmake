# The 36 screen images, crunched from art/<Name>.scr at build time by
# prism-crunch (built here, or the build machine's in a cross build).
option(PRISM_REQUIRE_ART "Fail when a screen's art is missing or has faults (otherwise it is drawn empty, with a warning)" ON)

set(PRISM_IMAGE_NAMES_HEADER ${PROJECT_SOURCE_DIR}/src/screen/images/images.hpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PRISM_IMAGE_NAMES_HEADER})
file(STRINGS ${PRISM_IMAGE_NAMES_HEADER} image_declarations REGEX "^ScreenImage [A-Za-z0-9_]+\\(\\)")
set(PRISM_IMAGE_NAMES "")
foreach(declaration IN LISTS image_declarations)
  string(REGEX MATCH "^ScreenImage ([A-Za-z0-9_]+)" image_name "${declaration}")
  list(APPEND PRISM_IMAGE_NAMES ${CMAKE_MATCH_1})
endforeach()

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
