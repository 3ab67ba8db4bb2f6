# Sanitizer and fuzzing builds.
#
# KORVANE_SANITIZE builds every native library and test with AddressSanitizer
# and UndefinedBehaviorSanitizer; any report stops the process, so a test that
# touches bad memory or undefined behaviour fails. KORVANE_FUZZ (clang only)
# adds libFuzzer coverage to the same libraries and builds the targets in fuzz/.
option(KORVANE_SANITIZE "Build native code and tests with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KORVANE_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

if(KORVANE_SANITIZE OR KORVANE_FUZZ)
  set(KORVANE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${KORVANE_SANITIZER_FLAGS})
  add_link_options(${KORVANE_SANITIZER_FLAGS})
endif()

if(KORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVANE_FUZZ needs clang (configure with CMAKE_C_COMPILER=clang CMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  # Boost 1.74 looks for C++20 coroutines in clang only under
  # <experimental/coroutine>, which libstdc++ lacks; clang 14 has them in <coroutine>.
  add_compile_definitions(BOOST_ASIO_HAS_CO_AWAIT=1 BOOST_ASIO_HAS_STD_COROUTINE=1)
endif()

# Collects every executable defined below `dir` into `out`.
function(korvane_collect_executables dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    korvane_collect_executables(${subdir} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# `native_tests` builds the native test programs alone, without the program
# and its embedded UI, for builds that only run CTest; the generator of the
# UI's command types is among them, as a test checks its output.
function(korvane_add_native_tests_target)
  korvane_collect_executables(${PROJECT_SOURCE_DIR}/tests programs)
  korvane_collect_executables(${PROJECT_SOURCE_DIR}/tools/contract generators)
  add_custom_target(native_tests DEPENDS ${programs} ${generators})
endfunction()
