# Helpers that give every top-level folder one library and every test folder one
# test executable, so that adding a source file never needs a CMake edit.

set(KELVARA_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)

function(kelvara_apply_warnings target)
  target_compile_options(${target} PRIVATE ${KELVARA_WARNINGS})
  if(KELVARA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kelvara_library(NAME <target> DIRS <folder>... [DEPS <target>...])
# Globs the .cpp files of the folders (recursively). A folder with no sources yet
# still yields a building library, so later work only adds files.
function(kelvara_library)
  cmake_parse_arguments(KL "" "NAME" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS KL_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS KL_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${KL_NAME}_empty.cpp")
    # Written only when its text changes, so that configuring again does not make the library stale.
    file(CONFIGURE OUTPUT "${placeholder}"
      CONTENT "// The folder has no sources yet.\nnamespace { [[maybe_unused]] const int ${KL_NAME}Empty = 0; }\n" @ONLY)
    set(sources "${placeholder}")
  endif()
  add_library(${KL_NAME} STATIC ${sources})
  target_include_directories(${KL_NAME} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${KL_NAME} PUBLIC ${KL_DEPS})
  kelvara_apply_warnings(${KL_NAME})
endfunction()

# The environment every test runs in. It is given through a launcher
# (/usr/bin/env) rather than the ENVIRONMENT property, which
# gtest_discover_tests splits at the semicolons of a list.
set(KELVARA_TEST_LAUNCHER /usr/bin/env
  QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
  KELVARA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
  KELVARA_BINARY_DIR=${PROJECT_BINARY_DIR}
  KELVARA_ASSETS_DIR=${PROJECT_SOURCE_DIR}/assets)

# kelvara_tests(NAME <target> DIR <tests folder> [DEPS <target>...])
# One test executable per test folder. Files under a "threads" subfolder form a
# second executable labelled "threads", the set the thread sanitizer runs.
function(kelvara_tests)
  cmake_parse_arguments(KT "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${KT_DIR}/*.cpp")
  set(plain "")
  set(threaded "")
  foreach(f IN LISTS all)
    if(f MATCHES "/threads/")
      list(APPEND threaded ${f})
    else()
      list(APPEND plain ${f})
    endif()
  endforeach()
  if(plain)
    add_executable(${KT_NAME} ${plain})
    target_link_libraries(${KT_NAME} PRIVATE ${KT_DEPS} kelvara_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    kelvara_apply_warnings(${KT_NAME})
    set_target_properties(${KT_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${KELVARA_TEST_LAUNCHER}")
    gtest_discover_tests(${KT_NAME} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "unit" TIMEOUT 120)
  endif()
  if(threaded)
    add_executable(${KT_NAME}_threads ${threaded})
    target_link_libraries(${KT_NAME}_threads PRIVATE ${KT_DEPS} kelvara_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    kelvara_apply_warnings(${KT_NAME}_threads)
    set_target_properties(${KT_NAME}_threads PROPERTIES CROSSCOMPILING_EMULATOR "${KELVARA_TEST_LAUNCHER}")
    gtest_discover_tests(${KT_NAME}_threads DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "threads" TIMEOUT 300)
  endif()
endfunction()
