# The C name prefix of the native methods of a Java class, by the JNI naming
# rule: "Java_", the class path with "_" escaped as "_1", "$" (nested classes)
# as "_00024" and "/" as "_", then "_" before the method name.
function(pinwheel_jni_prefix class_path out_var)
  if(NOT class_path MATCHES "^[A-Za-z_$][A-Za-z0-9_$/]*$")
    message(FATAL_ERROR "Not a JNI class path we can mangle: '${class_path}'")
  endif()
  string(REPLACE "_" "_1" mangled "${class_path}")
  string(REPLACE "$" "_00024" mangled "${mangled}")
  string(REPLACE "/" "_" mangled "${mangled}")
  set(${out_var} "Java_${mangled}_" PARENT_SCOPE)
endfunction()
