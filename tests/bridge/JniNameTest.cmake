# The JNI short-name rule for native methods, on class paths with the
# characters that need escaping.
include(${JNI_NAME_MODULE})

set(failures 0)
foreach(case
        "org/pinwheel/carwash/AppActivity=Java_org_pinwheel_carwash_AppActivity_"
        "com/my_game/Main_Activity=Java_com_my_1game_Main_1Activity_"
        "org/app/Outer$Inner=Java_org_app_Outer_00024Inner_"
        "TopLevel=Java_TopLevel_")
  string(FIND "${case}" "=" split)
  string(SUBSTRING "${case}" 0 ${split} class_path)
  math(EXPR rest "${split} + 1")
  string(SUBSTRING "${case}" ${rest} -1 expected)
  pinwheel_jni_prefix("${class_path}" actual)
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "${class_path}: expected ${expected}, got ${actual}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} JNI name cases failed")
endif()
