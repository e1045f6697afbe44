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
set(PINWHEEL_WEB_ASSETS ${CMAKE_SOURCE_DIR}/build/assets CACHE PATH
    "The content the desktop build generated (cmake --build --preset default --target assets)")
if(NOT EXISTS ${PINWHEEL_WEB_ASSETS}/Loading_Background.png)
  message(FATAL_ERROR "No content in ${PINWHEEL_WEB_ASSETS}: "
                      "cmake --preset default && cmake --build --preset default --target assets")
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
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/bridge/*.cpp ${CMAKE_SOURCE_DIR}/screens/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_include_directories(game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game PUBLIC engine)
target_compile_definitions(game PUBLIC PINWHEEL_HOST_ACTIVITY_CLASS="${PINWHEEL_HOST_ACTIVITY_CLASS}")
pinwheel_warnings(game)
add_subdirectory(platform/runtime)
add_subdirectory(platform/web)
