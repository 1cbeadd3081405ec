# What a reader's machine gets beside the programs (prism-shot, the man
# pages, bash completion, the desktop entry with its icon, the art types it
# opens) and the packages cpack makes of the whole install:
#   cpack -G DEB   prism_<version>_<arch>.deb
#   cpack -G TGZ   prism-<version>-Linux.tar.gz

# --- the art files the viewer opens, one line a type ---
#   extension | MIME type | description
# The bash completion offers files of every extension here; the desktop entry
# and the MIME definitions take the types that have a MIME type. A type with a
# description is ours to define (shared-mime-info does not know it); one
# without is the system's (.nfo's text/x-nfo), to which we add only the
# extension's glob. A new art type is one more line. An extension left without a
# MIME type is completed but not claimed on the desktop: ".bin" names too
# many other things to call every such file art.
# .asc (PGP's too), .adf (the Amiga's disk images) and .txt name other things
# as well: they are completed, not claimed.
set(PRISM_ART_TYPES
  "ans|text/x-ansi|ANSI art"
  "asc||"
  "diz||"
  "nfo|text/x-nfo|"
  "txt||"
  "pcb|text/x-pcboard|PCBoard art"
  "bin||"
  "xb|image/x-xbin|XBin art"
  "adf||"
  "idf|image/x-icedraw|iCEDraw art"
  "tnd|image/x-tundradraw|TundraDraw art"
  "scr|text/x-prism-screen|Prism screen text")

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaged_dir ${CMAKE_BINARY_DIR}/packaging)

set(PRISM_ART_EXTENSIONS "")
set(PRISM_MIME_TYPES "")
set(mime_definitions "")
foreach(type IN LISTS PRISM_ART_TYPES)
  string(REPLACE "|" ";" fields "${type}")
  list(GET fields 0 extension)
  list(GET fields 1 mime_type)
  list(GET fields 2 description)
  list(APPEND PRISM_ART_EXTENSIONS ${extension})
  if(mime_type)
    list(APPEND PRISM_MIME_TYPES ${mime_type})
    string(APPEND mime_definitions "  <mime-type type=\"${mime_type}\">\n")
    if(description)
      string(APPEND mime_definitions "    <comment>${description}</comment>\n")
    endif()
    string(APPEND mime_definitions "    <glob pattern=\"*.${extension}\"/>\n  </mime-type>\n")
  endif()
endforeach()
list(REMOVE_DUPLICATES PRISM_MIME_TYPES)
list(JOIN PRISM_ART_EXTENSIONS " " PRISM_ART_EXTENSION_WORDS)     # for the completion: ans asc diz ...
list(JOIN PRISM_MIME_TYPES ";" PRISM_DESKTOP_MIME_TYPES)          # for the desktop entry

configure_file(${packaging_dir}/prism-window.desktop.in ${packaged_dir}/prism-window.desktop @ONLY)
configure_file(${packaging_dir}/prism.bash.in ${packaged_dir}/prism.bash @ONLY)
file(CONFIGURE OUTPUT ${packaged_dir}/prism-mime.xml CONTENT [=[
<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by cmake from the art types Prism opens. -->
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
@mime_definitions@</mime-info>
]=] @ONLY)

# --- the programs, which install themselves ---
set(PRISM_PROGRAMS prism prism-crunch prism-mkdat prism-shot)
if(TARGET prism-window)
  list(APPEND PRISM_PROGRAMS prism-window)
endif()

# --- man pages: roff in docs/man, the version filled in, gzipped as Debian
# wants them; and the changelog ---
find_program(PRISM_GZIP gzip)
set(man_pages "")
foreach(program IN LISTS PRISM_PROGRAMS)
  set(page_source ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
  set(page ${packaged_dir}/man/${program}.1)
  configure_file(${page_source} ${page} @ONLY)
  if(PRISM_GZIP)
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${PRISM_GZIP} -9nkf ${page}
      DEPENDS ${page}
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  else()
    list(APPEND man_pages ${page})
  endif()
endforeach()
# The package's changelog, which Debian looks for beside its other papers.
set(changelog ${packaged_dir}/changelog)
configure_file(${packaging_dir}/changelog ${changelog} COPYONLY)
if(PRISM_GZIP)
  add_custom_command(OUTPUT ${changelog}.gz COMMAND ${PRISM_GZIP} -9nkf ${changelog} DEPENDS ${changelog} VERBATIM)
  set(changelog ${changelog}.gz)
endif()
add_custom_target(prism_man_pages ALL DEPENDS ${man_pages} ${changelog})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Serving the magazine over telnet: the systemd units and the inetd line, as
# examples a sysop copies into place (nothing listens until they do).
install(FILES ${PROJECT_SOURCE_DIR}/dist/systemd/prism-telnet.socket ${PROJECT_SOURCE_DIR}/dist/systemd/prism-telnet@.service
              ${PROJECT_SOURCE_DIR}/dist/inetd.conf
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# --- bash completion: one script for every program, under each one's name,
# as bash-completion loads a command's completion by its name ---
foreach(program IN LISTS PRISM_PROGRAMS)
  install(FILES ${packaged_dir}/prism.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME ${program})
endforeach()

# --- the desktop entry, its icon, the MIME types it opens ---
if(TARGET prism-window)
  # The icon is the crystal of the theme chooser (rows 4-15, columns 56-79:
  # 192x192 pixels), cut from the art as the viewer shows it and scaled to
  # the usual sizes by prism-icon (tools/icon).
  set(icon_art ${PROJECT_SOURCE_DIR}/art/ThemeChooser.scr)
  set(icons "")
  foreach(size 16 22 24 32 48 64 128 192 256)
    set(icon ${packaged_dir}/icons/${size}x${size}/prism-window.png)
    add_custom_command(
      OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${packaged_dir}/icons/${size}x${size}
      COMMAND prism-icon ${icon_art} 4 56 12 24 ${size} ${icon}
      DEPENDS prism-icon ${icon_art}
      COMMENT "Drawing the ${size}x${size} icon"
      VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(prism_icons ALL DEPENDS ${icons})
  install(FILES ${packaged_dir}/prism-window.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${packaged_dir}/prism-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME prism.xml)
endif()

# --- the packages ---
set(CPACK_PACKAGE_NAME prism)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Prism Magazine")
set(CPACK_PACKAGE_CONTACT "The Prism staff <staff@prism.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "electronic magazine for the text-mode art scene")
# The summary is the first line of the Debian description; this is the rest.
# (No line may start with a dot: dpkg reads that as a control line.)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "One issue of Prism Magazine as a full-screen, keyboard-driven program made
for the 80x25 VGA colour text screen: a scrolling intro of text-mode art,
four menu looks, the issue's articles, poems and art-pack reviews in a text
reader, a rated gallery of ANSI art and the staff application forms.
.
prism runs it in any terminal (UTF-8 or raw code page 437, 16, 256 or
24-bit colour, the palette where the terminal takes one); prism-window in a
window with the VGA font, palette and blink. Both also show ANSI art, raw
BinaryText screens and Prism's own screen text full screen, with their SAUCE
records. prism-shot makes PNG, text or ANSI pictures of any screen without a
display; prism-crunch and prism-mkdat build an issue's screens and data
file.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are the packages of the libraries the programs link, as
# dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB;TGZ")
include(CPack)

# --- the tests of all this (tests/packaging) ---
if(PRISM_TESTS)
  set(program_arguments "")
  foreach(program IN LISTS PRISM_PROGRAMS)
    list(APPEND program_arguments "${program}=$<TARGET_FILE:${program}>")
  endforeach()
  set(packaging_tests ${PROJECT_SOURCE_DIR}/tests/packaging)
  add_test(NAME packaging_package
    COMMAND bash ${packaging_tests}/package_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION}
            ${CMAKE_CPACK_COMMAND})
  # cpack installs the whole build tree: alone, so that nothing is rebuilt
  # or written under it meanwhile.
  set_tests_properties(packaging_package PROPERTIES TIMEOUT 300 RUN_SERIAL ON)
  add_test(NAME packaging_man_pages
    COMMAND bash ${packaging_tests}/man_test.sh ${packaged_dir}/man ${PROJECT_SOURCE_DIR}/README.md ${program_arguments})
  add_test(NAME packaging_completion
    COMMAND bash ${packaging_tests}/completion_test.sh ${packaged_dir}/prism.bash ${program_arguments})
  if(TARGET prism-window)
    add_test(NAME packaging_desktop
      COMMAND bash ${packaging_tests}/desktop_test.sh ${packaged_dir} $<TARGET_FILE:prism-crunch>)
  endif()
endif()
