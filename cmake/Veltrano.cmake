# vl_add_build_tool(<name> <source> [libraries...])
# A program the build runs to make its outputs (the resource compiler, the
# image painters). With VL_HOST_TOOLS_DIR set, the one already built there is
# used instead: a sanitized tree takes its tools from a plain build, since
# they run Qt's uninstrumented thread pool and only make files.
function(vl_add_build_tool name source)
  if(VL_HOST_TOOLS_DIR)
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${VL_HOST_TOOLS_DIR}/${name})
  else()
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN})
  endif()
endfunction()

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
  # Test code is built without optimisation: its many small bodies (test
  # macros, lambdas, tables) cost a third more CPU time to optimise, and it
  # runs the program's code, which stays optimised, only once.
  target_compile_options(${name} PRIVATE -O0)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Test files are compiled several to a unit: most of a test file's compile
  # time is parsing the same headers (GoogleTest, Qt, the platform layer), so
  # batching them roughly halves the time the tests take to build. Helpers
  # local to a test file therefore need names unique within its folder.
  # GCC warns about fixtures in anonymous namespaces only when their file is
  # not the unit's main file, which in a unity build it never is.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# Program subsystems and the platform libraries that stand in for the
# maker's libraries. Each folder that holds sources becomes the static library
# vl_<folder> (slashes become underscores); its tests in <folder>/tests/*.cpp
# become one test executable. The folders form layers (the table in
# docs/architecture.md, checked by scripts/check-layers): a folder includes
# only the headers of the layers below it. Every folder's headers are on the
# include path, so an include names a header by its file name, and the
# program links the libraries as one group (vl_program) that the linker
# rescans, since lower layers' virtual calls land in overrides made above
# them. mesaform stays outside this group.
set(VL_PROGRAM_DIRS
  platform/framekit platform/vaultrec platform/geoframe platform/renderhull
  platform/renderhull2 platform/pixelcase platform/lrbtconfig
  foundation app model points raw raw/reduce view view/ui links totalstation
  setup measure gnss gnss/drivers gnss/antenna gnss/ui gnss/dialogs gnss/config
  coords coords/ui stakeout roads cogo codes codes/ui io surfaces autoloc
  inspection)

function(vl_define_program)
  set(include_dirs "")
  foreach(dir ${VL_PROGRAM_DIRS})
    list(APPEND include_dirs ${CMAKE_SOURCE_DIR}/${dir})
  endforeach()
  set(libs "")
  foreach(dir ${VL_PROGRAM_DIRS})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
    if(NOT srcs)
      continue()
    endif()
    string(REPLACE "/" "_" name ${dir})
    string(REPLACE "platform_" "" name ${name})
    set(lib vl_${name})
    add_library(${lib} STATIC ${srcs})
    target_include_directories(${lib} PUBLIC ${include_dirs})
    target_link_libraries(${lib} PUBLIC vl_platform_win vl_platform_res ${VL_EXTRA_LIBS_${name}})
    if(TARGET vl_platform_ui)
      target_link_libraries(${lib} PUBLIC vl_platform_ui)
    endif()
    target_compile_definitions(${lib} PUBLIC VL_VERSION_TEXT=L"${VL_VERSION_TEXT}")
    list(APPEND libs ${lib})
  endforeach()
  add_library(vl_program INTERFACE)
  if(libs)
    list(JOIN libs "," joined)
    target_link_libraries(vl_program INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
  endif()
  target_include_directories(vl_program INTERFACE ${include_dirs})
  target_link_libraries(vl_program INTERFACE vl_platform_win vl_platform_res)
  foreach(dir ${VL_PROGRAM_DIRS})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/tests/*.cpp)
    if(NOT tests)
      continue()
    endif()
    string(REPLACE "/" "_" name ${dir})
    string(REPLACE "platform_" "" name ${name})
    vl_add_tests(vl_${name}_tests SOURCES ${tests} LIBS vl_program)
  endforeach()
endfunction()
