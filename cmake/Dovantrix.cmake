# Helpers shared by every package's CMakeLists.txt.

# Warnings for our own code only.
function(dovantrix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Sources of a package: every .cpp under the given folders (not recursive into tests/).
function(dovantrix_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A package's test program: every .cpp in its tests/ folder, registered with CTest
# under the given label. Test names come from gtest_discover_tests.
function(dovantrix_test_program name label)
  cmake_parse_arguments(T "" "" "LIBS;DIRS" ${ARGN})
  if(NOT T_DIRS)
    set(T_DIRS tests)
  endif()
  set(srcs)
  foreach(dir ${T_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  dovantrix_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT 120
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DOVANTRIX_TEST_SOURCE=${CMAKE_SOURCE_DIR}")
endfunction()

# Every .cpp below the given folders, recursively, leaving out tests/ folders and any
# path that matches one of the EXCLUDE regular expressions.
function(dovantrix_sources_recursive out)
  cmake_parse_arguments(S "" "" "DIRS;EXCLUDE" ${ARGN})
  set(result)
  foreach(dir ${S_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  list(FILTER result EXCLUDE REGEX "/tests/")
  foreach(rx ${S_EXCLUDE})
    list(FILTER result EXCLUDE REGEX "${rx}")
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A shared library of ours. The repository root is the include root, so headers are
# included as "platform/Classes.h", "core/Zqclasses.h".
function(dovantrix_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  dovantrix_warnings(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()
