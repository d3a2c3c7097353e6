# vl_add_tests(<name> SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable per folder; every test case becomes its own CTest
# test so that CTest runs them in parallel, each with a fresh device root.
function(vl_add_tests name)
  if(NOT VL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vl_testmain GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VL_BUILD_DIR=${CMAKE_BINARY_DIR};VL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
               TIMEOUT 120)
endfunction()
