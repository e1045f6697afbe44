# A ninth car row in screens/CarLayouts.h must either work or stop the build: every table
# with a row per car (the generator's designs, car selection's badge places) refuses to
# compile without its ninth row, and every other source that knows the cars compiles and
# follows the count. Nothing may take a ninth car silently, as an array written past or a
# design of zeros would.
#
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -P NinthCar.cmake
# (run after the build: its compile commands and dependency files say which sources read the
# car table).

cmake_minimum_required(VERSION 3.25)

# The sources that hold a table of their own per car, and what their check says.
set(expected_failures
    "tools/assetgen/cars.cpp|every car of the layout table needs its design"
    "screens/LevelScreen.cpp|one badge place a car")

file(READ "${SOURCE_DIR}/screens/CarLayouts.h" layouts)
string(FIND "${layouts}" "    {Pictures{BodyPicture{\"Level_screen_car_1.png\"}" first)
string(FIND "${layouts}" "    {Pictures{BodyPicture{\"Level_screen_car_2.png\"}" second)
string(FIND "${layouts}" "};\n// clang-format on" table_end)
if(first EQUAL -1 OR second EQUAL -1 OR table_end EQUAL -1)
  message(FATAL_ERROR "the car table's rows were not found in screens/CarLayouts.h")
endif()
math(EXPR row_length "${second} - ${first}")
string(SUBSTRING "${layouts}" ${first} ${row_length} row)
string(REGEX REPLACE "_1([-_.])" "_9\\1" row "${row}")
string(SUBSTRING "${layouts}" 0 ${table_end} head)
string(SUBSTRING "${layouts}" ${table_end} -1 tail)
file(WRITE "${WORK_DIR}/screens/CarLayouts.h" "${head}${row}${tail}")

file(READ "${BUILD_DIR}/compile_commands.json" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(checked 0)
set(checked_sources "")
set(faults "")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  string(JSON directory GET "${commands}" ${i} directory)
  string(JSON command GET "${commands}" ${i} command)
  if(NOT file MATCHES "^${SOURCE_DIR}/(app|bridge|engine|platform|screens|tools)/")
    continue()
  endif()
  if(NOT command MATCHES " -o ([^ ]+) -c ")
    continue()
  endif()
  set(depfile "${directory}/${CMAKE_MATCH_1}.d")
  if(NOT EXISTS "${depfile}")
    continue()
  endif()
  file(READ "${depfile}" deps)
  string(FIND "${deps}" "screens/CarLayouts.h" reads_cars)
  if(reads_cars EQUAL -1)
    continue()
  endif()
  file(RELATIVE_PATH source "${SOURCE_DIR}" "${file}")
  # The same compile, looking in the work folder first for the table.
  string(REGEX REPLACE " -o [^ ]+ -c " " -fsyntax-only -c " command "${command}")
  # After the compiler only: REGEX REPLACE would take "^" again after each match.
  string(FIND "${command}" " " compiler_end)
  string(SUBSTRING "${command}" 0 ${compiler_end} compiler)
  string(SUBSTRING "${command}" ${compiler_end} -1 arguments)
  set(command "${compiler} -I${WORK_DIR}${arguments}")
  execute_process(COMMAND sh -c "${command}" WORKING_DIRECTORY "${directory}"
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  math(EXPR checked "${checked} + 1")
  list(APPEND checked_sources "${source}")
  set(expected "")
  foreach(pair IN LISTS expected_failures)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    if(name STREQUAL source)
      list(GET pair 1 expected)
    endif()
  endforeach()
  if(expected)
    string(FIND "${errors}" "${expected}" said)
    if(result EQUAL 0)
      list(APPEND faults "${source} compiled with a ninth car but has no row for it")
    elseif(said EQUAL -1)
      list(APPEND faults "${source} failed without saying \"${expected}\":\n${errors}")
    endif()
  elseif(NOT result EQUAL 0)
    list(APPEND faults "${source} does not follow the car count:\n${errors}")
  endif()
endforeach()

if(checked LESS 4)
  message(FATAL_ERROR "only ${checked} sources read the car table: is the build there?")
endif()
foreach(pair IN LISTS expected_failures)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  if(NOT name IN_LIST checked_sources)
    list(APPEND faults "${name} no longer reads the car table: say here which source holds its table now")
  endif()
endforeach()
if(faults)
  string(JOIN "\n" report ${faults})
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "${checked} sources read the car table; each follows a ninth row or refuses it")
