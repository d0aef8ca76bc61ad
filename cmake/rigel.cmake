# Helpers shared by every folder's CMakeLists.txt.

# Sources of a folder: every .cpp below it except tests/, tools/, bench/ and
# sub-folders with a CMakeLists.txt of their own (their own library).
function(rigel_collect_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/(tests|tools|bench)/")
  file(GLOB_RECURSE subs ${dir}/*/CMakeLists.txt)
  foreach(sub ${subs})
    get_filename_component(subdir ${sub} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${subdir}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# Every library a library names must be defined before it: a folder comes
# after the folders it depends on, and a missing one stops configuration.
function(rigel_require_targets name)
  foreach(dep ${ARGN})
    if(NOT TARGET ${dep} AND NOT dep STREQUAL "${CMAKE_DL_LIBS}")
      message(FATAL_ERROR "${name} needs ${dep}, which is not defined (is its folder listed before?)")
    endif()
  endforeach()
endfunction()

# The sources of the current folder's library; a folder without sources is
# an error (list a folder once it has code).
function(rigel_library_sources out name)
  rigel_collect_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT srcs)
    message(FATAL_ERROR "${name}: no sources in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# Unity builds of the libraries (CMake's UNITY_BUILD), on by default in the
# test configuration: with the sanitizers at -O1 the libraries' sources are
# the larger part of the cold test build, and each source spends much of its
# time on the headers and inline functions it shares with its neighbours.
# The sources of a library are compiled in batches of RIGEL_UNITY_BATCH_SIZE
# files in their folder's order (one unit includes them one after the other);
# a change to one source recompiles its batch. Sources that cannot share a
# unit with the others of their library (helpers of the same name in
# anonymous namespaces, file-scope using-directives, macros) are compiled on
# their own: they are listed in RIGEL_UNITY_SKIP below, by their path from
# the project root, or marked in their folder's CMakeLists.txt with
#   set_source_files_properties(Foo.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The release build (make build, RIGEL_TESTS=OFF) compiles every source on
# its own, as does -DRIGEL_UNITY_BUILD=OFF.
option(RIGEL_UNITY_BUILD "Compile the libraries' sources in batches (CMake unity build)" ${RIGEL_TESTS})
set(RIGEL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unit of the unity build")
# RIGEL_UNITY_SKIP: sources by their path from the project root, and whole
# libraries by their target name (most of their sources cannot share a
# unit). The files listed cannot share a unit with the others of their
# library; each library's remaining sources compile as one unit, so that
# batches of any size and in any order compile.
set(RIGEL_UNITY_SKIP
    rigel_editor_controls
    crane/CraneFatigue.cpp
    crane/CraneRun.cpp
    crane/LoadCases.cpp
    crane/LocalEffectsPoints.cpp
    crane/ServiceabilityLimits.cpp
    crane/Superposition.cpp
    dialogs/CranePages.cpp
    dialogs/DlgFeder.cpp
    dialogs/DlgVarDef.cpp
    dialogs/ImportValDlg.cpp
    dialogs/LKDlg.cpp
    dialogs/LoadGrid.cpp
    dialogs/LostImportDlg.cpp
    dialogs/MainDlg.cpp
    dialogs/MainPages.cpp
    dialogs/PlauCtrl.cpp
    dialogs/ResultsPage.cpp
    dialogs/RigelCtrlDlg.cpp
    dialogs/RigelOutputDlg.cpp
    dialogs/RigelOutputWiz.cpp
    dialogs/SectionDlg.cpp
    dialogs/SimpleImportDlg.cpp
    dialogs/SpringValDlg.cpp
    dialogs/TakeOverDlg.cpp
    dialogs/VarDefGrid.cpp
    dialogs/VorvDlg.cpp
    dialogs/VorvWiz.cpp
    editor/core/RtfHeaderTables.cpp
    formula/ImportValue.cpp
    formula/VariableTable.cpp
    geometry/GeoElements.cpp
    geometry/GeoLine.cpp
    geometry/GeoNumeric.cpp
    geometry/GeoPlanarArc.cpp
    geometry/GeoPolyline.cpp
    geometry/GeoRegion.cpp
    graphics/OwnerDrawMenuPaint.cpp
    input/LoadCombinationProtocol.cpp
    input/MateHandler.cpp
    input/StdProfile.cpp
    kernel/MemberDesignReader.cpp
    kernel_results/BeamRun.cpp
    kernel_results/ResultWriter.cpp
    kernel_results/SinglePointProof.cpp
    module/CraneChoices.cpp
    module/DocumentDefaults.cpp
    module/Imperfection.cpp
    module/ModuleData.cpp
    module/ModuleDataDocument.cpp
    module/PlauMessage.cpp
    module/Rail.cpp
    module/ResultTable.cpp
    module/Section.cpp
    module/Sketch3D.cpp
    module/SketchLoads.cpp
    module/SketchMemberView.cpp
    module/SketchSectionView.cpp
    module/Support.cpp
    platform/ferrum/vadu_local.cpp
    platform/kurvo/graph3d.cpp
    platform/richedit/rtf_reader.cpp
    platform/winsys/system.cpp
    platform/zidezaz/section_values.cpp
    reports/CranePictures.cpp
    reports/CraneReport.cpp
    reports/CraneResultTables.cpp
    reports/MemberInputTables.cpp
    reports/MemberReportExport.cpp
    reports/MemberResultTables.cpp
    reports/SystemTables.cpp
    # Test sources whose helpers, constants or fixtures carry a name that a
    # neighbour defines otherwise; a fixture's name is its test suite's name
    # and stays.
    grid/tests/grid_param_test.cpp
    grid/tests/grid_special_cells_test.cpp
    module/tests/takeover_source_state_e2e_test.cpp
    reports/tests/crane_tables_test.cpp
    reports/tests/member_report_limits_e2e_test.cpp
)
# The test programs' sources join the unity build as well, in batches of
# RIGEL_TEST_UNITY_BATCH_SIZE: they are more than half of the test build's
# compile work, and every one of them parses the test framework's templates
# and the support headers' inline helpers again. Test sources that cannot
# share a unit go into RIGEL_UNITY_SKIP like the libraries' ones; the test
# programs are checked with this batch size (a test file added to a folder
# shifts its neighbours' batches: a clash it brings shows at once as a
# compile error, mended by a shared or renamed helper or the list).
set(RIGEL_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Test sources per unit of the unity build")
#   rigel_unity(rigel_formula)
#   rigel_unity(test_formula BATCH ${RIGEL_TEST_UNITY_BATCH_SIZE})
function(rigel_unity target)
  cmake_parse_arguments(A "" "BATCH" "" ${ARGN})
  if(NOT RIGEL_UNITY_BUILD OR target IN_LIST RIGEL_UNITY_SKIP)
    return()
  endif()
  if(NOT A_BATCH)
    set(A_BATCH ${RIGEL_UNITY_BATCH_SIZE})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${A_BATCH})
  get_target_property(srcs ${target} SOURCES)
  foreach(src IN LISTS srcs)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE abs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    if(rel IN_LIST RIGEL_UNITY_SKIP)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# A subsystem's static library (position-independent, hidden visibility).
#   rigel_static_library(rigel_formula DEPS zevud winsys)
function(rigel_static_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  rigel_require_targets(${name} ${A_DEPS})
  rigel_library_sources(srcs ${name})
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  rigel_unity(${name})
endfunction()

# A platform layer: one shared library per layer.
#   rigel_platform_library(zevud DEPS winsys PRIVATE_DEPS pugixml)
function(rigel_platform_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  rigel_require_targets(${name} ${A_DEPS} ${A_PRIVATE_DEPS})
  rigel_library_sources(srcs ${name})
  add_library(${name} SHARED ${srcs})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  rigel_unity(${name})
endfunction()

# The test program of the current folder: test_<folder with "/" as "_">,
# e.g. test_platform_zevud, test_dialogs_core. Further settings of a folder's
# tests (libraries, definitions, build-order dependencies) go to this target.
#   rigel_test_target(exe)
#   add_dependencies(${exe} Tovik)
function(rigel_test_target out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix ${rel})
  set(${out} test_${prefix} PARENT_SCOPE)
endfunction()

# The headers every test source uses, compiled once for all test programs
# (the window tests' programs share a precompiled toolkit header that
# includes it: see rigel_qt_pch).
set(RIGEL_TEST_PCH ${CMAKE_CURRENT_LIST_DIR}/test_pch.h)

# Test sources are compiled without optimisation: they are more than half of
# the test build's compile work, optimising them takes two to three times as
# long, and they run little code of their own. The libraries they test keep
# the configuration's flags (the sanitizer build's -O1), so what is tested is
# optimised code.
set(RIGEL_TEST_COMPILE_OPTIONS "-O0" CACHE STRING "Compile options added to the test programs' sources")

# One test program per folder, made of all its tests/*.cpp and
# tests/support/*.cpp, with the given libraries, the test definitions (build
# root, source folder, scratch folder) and a precompiled header; its name
# (see rigel_test_target) goes into <out>, empty when the folder has no tests.
# The tests of a folder are linked once instead of once per source: linking
# with the sanitizers is the slow part of building the tests. CTest still
# runs every test on its own (gtest_discover_tests), so a test's environment
# stays its own. The sources are compiled in unity batches (see rigel_unity);
# test names, cases and their count do not depend on it.
#   rigel_add_test_executable(exe PCH <header> LIBS rigel_formula GTest::gtest_main)
function(rigel_add_test_executable out)
  cmake_parse_arguments(A "" "PCH" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  if(NOT tests)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  rigel_test_target(exe)
  add_executable(${exe} ${tests} ${helpers})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                          BUILD_RPATH "${RIGEL_ROOT}/bin")
  target_link_libraries(${exe} PRIVATE ${A_LIBS})
  target_compile_options(${exe} PRIVATE ${RIGEL_TEST_COMPILE_OPTIONS})
  # CTest starts a test program once per test, over two thousand times. A
  # position-independent test program with the sanitizers carries up to a million
  # and more relative relocations (the instrumented globals' descriptors,
  # vtables), which the loader applies page by page at every start; linked
  # at a fixed address it needs none of them, and a start costs about a
  # fifth less processor time (0.43 to 0.35 s for the module's tests). The
  # sources stay compiled as for a position-independent executable (the
  # shared precompiled test header needs the same flags everywhere), which
  # links as well into a program at a fixed address.
  target_link_options(${exe} PRIVATE -no-pie)
  rigel_unity(${exe} BATCH ${RIGEL_TEST_UNITY_BATCH_SIZE})
  # GCC takes the sources of a unit for included headers and warns of every
  # test class derived from a fixture in an anonymous namespace: meant for
  # headers, whose classes land in several units, it does not apply here.
  if(RIGEL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_definitions(${exe} PRIVATE
    RIGEL_BUILD_ROOT="${RIGEL_ROOT}"
    RIGEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    RIGEL_TEST_TMP="${CMAKE_BINARY_DIR}/testtmp")
  if(A_PCH)
    rigel_pch(${exe} ${A_PCH})
  endif()
  set(${out} ${exe} PARENT_SCOPE)
endfunction()

# A precompiled header for a target. ccache caches sources that use a
# precompiled header only with these sloppiness settings and with the
# header's name passed through the preprocessor output.
#   rigel_pch(rigel_grid ${PROJECT_SOURCE_DIR}/platform/wl/qt_pch.h)
function(rigel_pch_launcher target)
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

function(rigel_pch target header)
  target_precompile_headers(${target} PRIVATE ${header})
  rigel_pch_launcher(${target})
endfunction()

# The order in which CTest starts the tests: it starts the costly ones first,
# so that on two cores the short ones fill the end instead of one long test
# running alone there. A fresh build tree has no measured times
# (Testing/Temporary/CTestCostData.txt), so the test programs whose tests run
# the host program end to end (a calculation under the sanitizers takes
# seconds) carry a cost of their own; all others 0, which lets CTest use the
# times it measured in the tree's earlier runs.
set(RIGEL_TEST_COSTS test_host=20 test_crane=20 test_host_window=5)
function(rigel_test_cost out exe)
  set(cost 0)
  foreach(entry IN LISTS RIGEL_TEST_COSTS)
    if(entry MATCHES "^${exe}=(.*)$")
      set(cost ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${cost} PARENT_SCOPE)
endfunction()

# The test program of the folder (tests/*.cpp), run through CTest one test
# at a time.
#   rigel_tests(LIBS rigel_formula)
function(rigel_tests)
  if(NOT RIGEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  rigel_add_test_executable(exe LIBS ${A_LIBS} GTest::gtest_main GTest::gmock)
  if(NOT exe)
    return()
  endif()
  # The first test program compiles the test header; the others reuse it.
  # All test programs are compiled with the same flags (position-independent
  # executables, the same options), and the definitions in which they differ
  # (the libraries' own) are not used by the header.
  get_property(donor GLOBAL PROPERTY RIGEL_TEST_PCH_DONOR)
  if(donor)
    target_precompile_headers(${exe} REUSE_FROM ${donor})
    rigel_pch_launcher(${exe})
  else()
    rigel_pch(${exe} ${RIGEL_TEST_PCH})
    set_property(GLOBAL PROPERTY RIGEL_TEST_PCH_DONOR ${exe})
  endif()
  add_dependencies(${exe} rigel_data)
  rigel_test_cost(cost ${exe})
  # The discovered tests get the properties as one flat list of names and
  # values, so no value may be a list: a second variable in ENVIRONMENT
  # became a property name of its own and never reached the tests. The
  # locale is therefore set by ENVIRONMENT_MODIFICATION, one value each.
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES COST ${cost} ENVIRONMENT "VELOR_REGISTRY_DIR=${CMAKE_BINARY_DIR}/testtmp/registry"
               ENVIRONMENT_MODIFICATION "LC_ALL=set:C.UTF-8")
endfunction()

# A deliverable shared library made of whole static libraries (so that their
# exported routines are kept).
function(rigel_deliverable name)
  rigel_require_targets(${name} ${ARGN})
  file(WRITE ${CMAKE_BINARY_DIR}/deliverable_${name}.cpp "// ${name}: made of its static libraries\n")
  add_library(${name} SHARED ${CMAKE_BINARY_DIR}/deliverable_${name}.cpp)
  # Whole archives, so that exported routines in static libraries are kept.
  target_link_libraries(${name} PRIVATE -Wl,--whole-archive ${ARGN} -Wl,--no-whole-archive)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  rigel_stays_loaded(${name})
endfunction()

# The libraries the program loads at run time (the modules, the kernel, the
# window mode) stay loaded once loaded: GCC marks them so by their unique
# symbols (inline variables, template statics), which the loader never
# unloads, and the module's global objects rely on it (they are emptied by
# the teardown, not freed, and a later load finds them again). A clang build
# has no unique symbols, so it says the same to the linker; without it the
# libraries would go at their last close and take their emptied objects
# with them, which the leak check then reports.
function(rigel_stays_loaded name)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(${name} PRIVATE -Wl,-z,nodelete)
  endif()
endfunction()
