# Arrows point down only: a folder may include itself and the floors below
# it, nothing beside or above it. Run as cmake -DROOT=<source tree> -P
# Layers.cmake; with -DEXPECT=<files> it checks that exactly those files are
# reported instead.
#
# The floors from the ground up. Folders on one floor stand side by side and
# may not include each other either.
set(floors
    "engine/base"
    "engine/image engine/audio engine/http engine/store engine/particles"
    "engine/core"
    "engine/render"
    "engine/headless"
    "app"
    "bridge"
    "screens"
    "platform tools")

# Every folder of the tree that the floors name, each with the folders it may
# not include: those beside it and above it.
set(folders "")
list(LENGTH floors floor_count)
math(EXPR last "${floor_count} - 1")
foreach(index RANGE ${last})
  list(GET floors ${index} floor)
  string(REPLACE " " ";" here "${floor}")
  foreach(folder IN LISTS here)
    list(APPEND folders ${folder})
    set(forbidden_${folder} "")
    foreach(other IN LISTS here)
      if(NOT other STREQUAL folder)
        list(APPEND forbidden_${folder} ${other}/)
      endif()
    endforeach()
    if(index LESS last)
      math(EXPR above "${index} + 1")
      foreach(upper RANGE ${above} ${last})
        list(GET floors ${upper} floor_above)
        string(REPLACE " " ";" there "${floor_above}")
        foreach(other IN LISTS there)
          list(APPEND forbidden_${folder} ${other}/)
        endforeach()
      endforeach()
    endif()
  endforeach()
endforeach()

set(offenders "")
set(report "")
foreach(folder IN LISTS folders)
  if(folder STREQUAL "platform" OR folder STREQUAL "tools")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp
       ${ROOT}/${folder}/*.cc)
  foreach(source IN LISTS sources)
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      foreach(prefix IN LISTS forbidden_${folder})
        string(FIND "${included}" "${prefix}" at)
        if(at EQUAL 0)
          list(APPEND offenders ${source})
          string(APPEND report "  ${source} includes ${included} (${folder}/ may not include ${prefix})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES offenders)
if(DEFINED EXPECT)
  list(SORT offenders)
  set(expected ${EXPECT})
  list(SORT expected)
  if(NOT offenders STREQUAL expected)
    message(FATAL_ERROR "expected offenders: ${expected}\nreported: ${offenders}\n${report}")
  endif()
  message(STATUS "the layer check reports exactly: ${offenders}")
elseif(offenders)
  message(FATAL_ERROR "includes against the layers (arrows point down only):\n${report}")
endif()
