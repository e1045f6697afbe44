# The game's own code: shared state, the host bridge and the screens, over the
# engine; one library for every platform's build.
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/bridge/*.cpp ${CMAKE_SOURCE_DIR}/screens/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_include_directories(game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game PUBLIC engine)
target_compile_definitions(game PUBLIC PINWHEEL_HOST_ACTIVITY_CLASS="${PINWHEEL_HOST_ACTIVITY_CLASS}")
pinwheel_warnings(game)
