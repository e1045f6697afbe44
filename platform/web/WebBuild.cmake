# The browser build: the engine, the game and the runtime as on the other
# platforms, over SDL2, SDL2_image, SDL2_mixer, SQLite, zlib and pugixml from
# the prefix scripts/web-deps.sh builds (no emscripten port, which would
# download), and the page in platform/web. No threads: see scripts/web-deps.sh.
set(PINWHEEL_WEB_PREFIX "$ENV{PINWHEEL_WEB_CACHE}/prefix" CACHE PATH
    "The libraries scripts/web-deps.sh built")
if(PINWHEEL_WEB_PREFIX STREQUAL "/prefix")
  set(PINWHEEL_WEB_PREFIX /var/cache/pinwheel-web/prefix CACHE PATH "" FORCE)
endif()
if(NOT EXISTS ${PINWHEEL_WEB_PREFIX}/.complete)
  message(FATAL_ERROR "No web libraries in ${PINWHEEL_WEB_PREFIX}: run bash scripts/web-deps.sh")
endif()
# Each distinct file once, the other names in its alias table, which the
# game's folder source follows.
set(PINWHEEL_WEB_CONTENT ${CMAKE_SOURCE_DIR}/build/content CACHE PATH
    "The content folder the desktop build packs (cmake --build --preset default --target content_folder)")
if(NOT EXISTS ${PINWHEEL_WEB_CONTENT}/Loading_Background.png)
  message(FATAL_ERROR "No content in ${PINWHEEL_WEB_CONTENT}: "
                      "cmake --preset default && cmake --build --preset default --target content_folder")
endif()

# The prefix's libraries by their paths: emscripten reads -lSDL2_mixer as a
# request for its port, which would download.
set(WEB_LIB ${PINWHEEL_WEB_PREFIX}/lib)
function(web_library name)
  add_library(${name} INTERFACE IMPORTED)
  list(TRANSFORM ARGN PREPEND ${WEB_LIB}/)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}"
    INTERFACE_INCLUDE_DIRECTORIES "${PINWHEEL_WEB_PREFIX}/include;${PINWHEEL_WEB_PREFIX}/include/SDL2")
endfunction()
web_library(PkgConfig::SDL2 libSDL2_mixer.a libSDL2_image.a libSDL2.a)
web_library(PkgConfig::SQLITE libsqlite3.a)
web_library(PkgConfig::PUGIXML libpugixml.a)
web_library(z libz.a)
add_library(Threads::Threads INTERFACE IMPORTED)
find_package(PkgConfig REQUIRED)  # pkg_check_modules stays callable (it finds nothing here)
set(ENV{PKG_CONFIG_LIBDIR} ${WEB_LIB}/pkgconfig)

add_subdirectory(engine)
include(${CMAKE_SOURCE_DIR}/cmake/GameLibrary.cmake)
add_subdirectory(platform/runtime)
add_subdirectory(platform/web)
