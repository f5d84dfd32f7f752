# Adds every listed subfolder; a listed folder without a CMakeLists.txt is a configure error, so a
# subsystem cannot go missing from the build unnoticed.
function(sky_add_subdirs)
  foreach(sub IN LISTS ARGN)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt")
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${sub}: listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${sub})
  endforeach()
endfunction()

# One include root per top-level folder: ${SKY_INCLUDE_ROOT_<name>} holds only a link named <name> to
# that folder, so "engine/core/world.h" keeps its spelling while a target that is given only the engine
# root cannot include "game/..." or "tests/...". Nothing puts the repository root on an include path.
function(sky_include_roots)
  foreach(name IN LISTS ARGN)
    set(root "${CMAKE_BINARY_DIR}/include_roots/${name}")
    if(NOT IS_SYMLINK "${root}/${name}")
      file(MAKE_DIRECTORY "${root}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${name}" "${root}/${name}" SYMBOLIC)
    endif()
    set(SKY_INCLUDE_ROOT_${name} "${root}" PARENT_SCOPE)
  endforeach()
endfunction()

# The project's warnings, on one target.
function(sky_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A unity build includes each source into a generated one, so GCC takes a source's private types as
    # a header's and warns about classes that use them.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(SKY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Calls `fn` on every compiled target defined under `dir`, so a new target cannot be missed.
function(sky_for_targets_in dir fn)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      cmake_language(CALL ${fn} ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    sky_for_targets_in("${sub}" ${fn})
  endforeach()
endfunction()

function(sky_code_unity_batch target)
  set_property(TARGET ${target} PROPERTY UNITY_BUILD_BATCH_SIZE ${SKY_UNITY_BATCH_CODE})
endfunction()

function(sky_warnings_in dir)
  sky_for_targets_in("${dir}" sky_warnings)
endfunction()

# AddressSanitizer and UBSan on one target, with assertions on and line tables for the reports,
# whatever the build type gives the rest. -Og compiles as fast as -O0 but folds the small wrappers
# (iterators, glm operators, the JSON reader's helpers) the instrumented tests spent most time in.
function(sky_sanitize target)
  target_compile_options(${target} PRIVATE -Og -g1 -UNDEBUG -fsanitize=address,undefined
                                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
endfunction()

# Instruments every target under `dir` (the engine's and the game's); test code is left as the normal
# build compiles it, so the sanitizer build can take its objects from a compiler cache.
function(sky_sanitize_in dir)
  sky_for_targets_in("${dir}" sky_sanitize)
endfunction()

# sky_test(NAME SOURCES... LIBS ... [LABELS ...]): a GoogleTest binary whose cases ctest lists one by
# one (in the sanitizer build, one test per binary). The label "content" marks sweeps over the game's data, which the sanitizer pass leaves to the
# normal one.
function(sky_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${SKY_INCLUDE_ROOT_tests})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE SKY_TEST_DATA_DIR="${SKY_DATA_DIR}"
                                             SKY_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  # Test code is thin over the optimised libraries; unoptimised it compiles in half the time.
  target_compile_options(${name} PRIVATE -O0)
  set(props TIMEOUT 600)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(SKY_SANITIZE)
    # One process per program: every instrumented process pays a noticeable start and leak check.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
  endif()
endfunction()

# sky_bench(NAME SOURCES... LIBS ...)
function(sky_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${SKY_INCLUDE_ROOT_bench})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE SKY_TEST_DATA_DIR="${SKY_DATA_DIR}")
endfunction()
