# Source files are found by folder so that a new module only needs its .h/.cpp pair.
# Windows and controls (Frm*, MDIFrm*, UC*) form the UI layer; everything else in a
# subsystem folder is logic and must not need QtWidgets.
# OBJECT makes an object library: every object is linked, so that code which registers itself
# from a static object (the emulator's command handlers) is never dropped by the linker.
# FILE_BY_FILE keeps the library out of the unity build (see qta_unity).
function(qta_library name)
  cmake_parse_arguments(A "EXCLUDE_UI;ONLY_UI;OBJECT;FILE_BY_FILE" "" "GLOB;LINKS" ${ARGN})
  set(sources)
  foreach(pattern ${A_GLOB})
    # Headers are listed too, so that automoc sees header-only QObject classes.
    string(REGEX REPLACE "\\.cpp$" ".h" header_pattern "${pattern}")
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pattern} ${CMAKE_SOURCE_DIR}/${header_pattern})
    list(APPEND sources ${found})
  endforeach()
  set(kept)
  foreach(src ${sources})
    get_filename_component(base ${src} NAME)
    string(REGEX MATCH "^(Frm|MDIFrm|UC|frm)" is_ui "${base}")
    if(A_EXCLUDE_UI AND is_ui)
      continue()
    endif()
    if(A_ONLY_UI AND NOT is_ui)
      continue()
    endif()
    list(APPEND kept ${src})
  endforeach()
  set(compiled ${kept})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    list(APPEND kept ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  if(A_OBJECT)
    add_library(${name} OBJECT ${kept})
  else()
    add_library(${name} STATIC ${kept})
  endif()
  target_link_libraries(${name} PUBLIC ${A_LINKS})
  qta_precompile(${name})
  if(NOT A_FILE_BY_FILE)
    qta_unity(${name})
  endif()
endfunction()

# Compiles the target's .cpp files in batches of QTA_UNITY_BATCH_SIZE per unit (QTA_UNITY_BUILD).
# Names at file scope (anonymous namespaces, statics) of one target share a unit: two files that
# both define one show as a "redefinition" naming both files. Rename one, or fold real copies
# into a shared helper; SKIP_UNITY_BUILD_INCLUSION on a source is the last resort.
function(qta_unity target)
  if(QTA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${QTA_UNITY_BATCH_SIZE})
    # GCC takes every .cpp of a batch for a header and warns about each test deriving from a
    # fixture in an anonymous namespace; within one unit that is no fault.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Precompiled headers and the compiler cache exclude each other (a precompiled header differs
# from build to build, so nothing that uses it is ever found in the cache): precompile only
# where there is no cache.
function(qta_precompile target)
  if(QTA_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  endif()
endfunction()

# Every module registers its Reset from its own .cpp (platform/ModuleState.h); the logic
# libraries are linked whole so that no module is left out because nothing referenced it.
function(qta_link_every_module target)
  foreach(lib qta_platform qta_amp qta_control_core qta_equalizer_core)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()

# The tests' own sources are compiled for speed of building: their time goes to parsing and to
# the optimiser working through test macros, while the code they test keeps the build type's
# flags in its libraries. Empty keeps the build type's flags for the tests too.
set(QTA_TEST_CODE_FLAGS "-Og" CACHE STRING "Extra compiler flags of the test programs' own sources")

function(qta_test_code target)
  if(QTA_TEST_CODE_FLAGS)
    separate_arguments(flags UNIX_COMMAND "${QTA_TEST_CODE_FLAGS}")
    target_compile_options(${target} PRIVATE ${flags})
  endif()
endfunction()

# 0 picks a new order on every run.
set(QTA_TEST_SEED 0 CACHE STRING "GoogleTest shuffle seed of the test programs (0: a new order each run)")

# Every folder under root with sources becomes one GoogleTest program, but for the folders
# (relative to root, with everything below them) given after EXCLUDE.
function(qta_add_test_dirs root)
  cmake_parse_arguments(A "" "" "EXCLUDE;LINKS" ${ARGN})
  file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS ${root}/*.cpp)
  set(dirs)
  foreach(src ${all_tests})
    get_filename_component(dir ${src} DIRECTORY)
    file(RELATIVE_PATH rel ${root} ${dir})
    string(REGEX MATCH "^[^/]*" top "${rel}")
    if(NOT top IN_LIST A_EXCLUDE)
      list(APPEND dirs ${dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(dir ${dirs})
    file(RELATIVE_PATH rel ${root} ${dir})
    string(REPLACE "/" "_" exe "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_executable(${exe} ${srcs})
    target_link_libraries(${exe} PRIVATE qta_test_support ${A_LINKS})
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    qta_precompile(${exe})
    qta_unity(${exe})
    qta_test_code(${exe})
    qta_link_every_module(${exe})
    # One test entry per program, its tests run shuffled in one process: state one test leaves
    # behind shows up in another (the test main resets every module before each test). The
    # seed is printed; rerun a failing order with --gtest_random_seed=<seed>.
    add_test(NAME ${exe} COMMAND ${exe} --gtest_shuffle --gtest_random_seed=${QTA_TEST_SEED})
    set_tests_properties(${exe} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  endforeach()
endfunction()
