# Warnings as errors, on in CI (where CI is set) and in scripts/test. It holds what this project compiles: every target
# is defined after this point, and the libraries from outside come in as imported targets whose headers count as
# system headers, so their warnings are neither shown nor fatal.
if(DEFINED ENV{CI})
  set(lorvan_in_ci ON)
else()
  set(lorvan_in_ci OFF)
endif()
option(LORVAN_WERROR "Treat compiler warnings in the project's own code as errors" ${lorvan_in_ci})
if(LORVAN_WERROR)
  add_compile_options(-Werror)
endif()

# The compiler cache, on where ccache is installed (scripts/setup installs it): a build of sources compiled before,
# in this checkout or in another one on the same machine, takes its objects from the cache (in ~/.cache/ccache)
# instead of compiling them again, so a fresh clone's build and CI's builds cost little. -DLORVAN_CCACHE=OFF in a
# build folder, or CCACHE_DISABLE=1 in the environment, compiles everything. Paths inside the checkout are hashed
# relative to it (base_dir) and its folder is not hashed (hash_dir), so another checkout's objects serve; the
# precompiled headers are cached as well (pch_defines, time_macros), and a fresh checkout's new file times are no
# reason to compile (include_file_mtime, include_file_ctime). The path maps below that name the checkout or the build
# folder are not hashed (see there). The cache's size is left to ccache's own settings, which scripts/setup fills
# where they name none.
find_program(LORVAN_CCACHE_PROGRAM ccache)
if(LORVAN_CCACHE_PROGRAM)
  set(lorvan_ccache_default ON)
else()
  set(lorvan_ccache_default OFF)
endif()
option(LORVAN_CCACHE "Compile through the compiler cache, ccache" ${lorvan_ccache_default})
if(LORVAN_CCACHE)
  if(NOT LORVAN_CCACHE_PROGRAM)
    message(FATAL_ERROR "LORVAN_CCACHE is on, but ccache is not installed (scripts/setup installs it)")
  endif()
  set(lorvan_launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    "CCACHE_IGNOREOPTIONS=-ffile-prefix-map=/* -fdebug-prefix-map=/*"
    ${LORVAN_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${lorvan_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${lorvan_launcher})
endif()
# The objects name the checkout's files relative to it, so one that the cache serves from another checkout names
# nothing of that checkout: in __FILE__ (in the tests' assertions) and in the debug information, which also names the
# folder the compiler ran in, the build folder, ".": a debugger or symbolizer run in the checkout finds the files. The
# cache hands the compiler paths inside the checkout relative to the build folder ("../src/..."), hence the map of
# that relative path. The maps of absolute paths are not hashed: the names they give depend only on where the build
# folder lies in the checkout, which the relative paths the cache hashes show. The map of the relative path is the
# same in every checkout and is hashed, which keeps objects compiled before these maps from being served. GCC takes
# the last map that matches, clang the longest, so the build folder's comes after the checkout's. Clang 14 applies no
# map to the file names it compiles into the sanitizers' checks (the head of an UndefinedBehaviorSanitizer report, an
# AddressSanitizer global's place): a unity batch names its files by their absolute paths, so in a sanitized build
# these name the checkout that compiled the batch first.
set(lorvan_checkout_from_build ${CMAKE_SOURCE_DIR})
cmake_path(RELATIVE_PATH lorvan_checkout_from_build BASE_DIRECTORY ${CMAKE_BINARY_DIR})
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
if(NOT lorvan_checkout_from_build STREQUAL ".")
  add_compile_options(-ffile-prefix-map=${lorvan_checkout_from_build}/=)
endif()
add_compile_options(-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)

# Unity builds, on in builds with tests: each target compiles its files in batches of eight, which parses the headers
# they share once a batch and takes less than half the compile time of a clean build, so a new clone builds and tests
# in minutes; a change recompiles its batch. With -DLORVAN_UNITY_BUILD=OFF files compile one by one, so a change
# recompiles its own file only. Builds of the application alone (installs, the road's instruction count) compile file
# by file, as the tidy pass does, which parses every file alone and keeps each file complete in what it includes.
# Names private to a file must differ from those of the files beside it.
option(LORVAN_UNITY_BUILD "Compile each target's files in batches: quicker clean builds, slower rebuilds" ${LORVAN_TESTS})
if(LORVAN_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()

# Link-time optimisation, on in GCC's optimised builds of the application alone (tests off: installs, packages, the
# road's instruction count). A pen report crosses some fifty small functions in a dozen files, which the compiler
# joins only when it sees them all at the link. A build with tests leaves it off: each of the twenty test programs
# would pay the whole-program pass at its link, which doubles the build's time, and objects that carry both forms
# for a quick link of the tests trip the linker where a library is named twice on a link line.
set(lorvan_lto_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" AND NOT LORVAN_SANITIZE
   AND NOT LORVAN_TESTS)
  set(lorvan_lto_default ON)
endif()
option(LORVAN_LTO "Link with link-time optimisation (GCC)" ${lorvan_lto_default})
if(LORVAN_LTO)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "LORVAN_LTO needs GCC; this build uses ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  # At the link the code of Qt's headers no longer counts as a system header's, and GCC 12 takes the size check of
  # QHash's growth, inlined there, for an allocation of 2^64 bytes.
  add_link_options(-Wno-alloc-size-larger-than)
endif()

# Headers nearly every file includes, compiled once per target: the build is dominated by Qt's headers.
set(LORVAN_PRECOMPILED_HEADERS <QByteArray> <QHash> <QString> <QStringList> <QVariant>
  <functional> <map> <memory> <optional> <variant> <vector>)

# lorvan_library(<target> LINKS <libs...>): one library from the .cpp files of the calling folder.
# Subfolders listed in SUBDIRS contribute their sources too (fake/, linux/...).
function(lorvan_library target)
  cmake_parse_arguments(ARG "" "" "LINKS;SUBDIRS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  target_precompile_headers(${target} PRIVATE ${LORVAN_PRECOMPILED_HEADERS})
  target_compile_definitions(${target} PUBLIC
    LORVAN_APP_NAME="${LORVAN_APP_NAME}" LORVAN_APP_ID="${LORVAN_APP_ID}"
    LORVAN_VERSION="${PROJECT_VERSION}"
    LORVAN_INSTALL_DATADIR="${CMAKE_INSTALL_PREFIX}/share/${LORVAN_APP_NAME}")
endfunction()

# How long a test may run before CTest stops it and names it as failed, so a test that hangs ends the run in minutes
# rather than holding it to CI's limit. Several times the slowest test's time on a busy machine under the sanitizers,
# and well above the minute a test waits for what another thread or process has to deliver (tests/support/HangGuard.h),
# so that wait's own message comes first. The few tests known to take longer (SLOW in lorvan_tests) have their own.
set(LORVAN_TEST_TIME_LIMIT 300)
set(LORVAN_SLOW_TEST_TIME_LIMIT 900)

# lorvan_limit_tests(): every test that the calling folder added with add_test and that has no time limit of its own
# gets LORVAN_TEST_TIME_LIMIT. Called at the end of each folder that adds tests.
function(lorvan_limit_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT limit)
    if(NOT limit)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${LORVAN_TEST_TIME_LIMIT})
    endif()
  endforeach()
endfunction()

# lorvan_tests(<target> LINKS <libs...> [SLOW <tests...>]): one GoogleTest binary from the .cpp files of the calling
# folder. The tests named after SLOW (Suite.Name) have LORVAN_SLOW_TEST_TIME_LIMIT, the others LORVAN_TEST_TIME_LIMIT.
function(lorvan_tests target)
  cmake_parse_arguments(ARG "" "" "LINKS;SLOW" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} lv_test_support GTest::gtest GTest::gmock)
  target_precompile_headers(${target} PRIVATE ${LORVAN_PRECOMPILED_HEADERS} <gtest/gtest.h>)
  add_dependencies(${target} bundle)
  set(discovery
    DISCOVERY_TIMEOUT 60
    # Parameterised suites name their instances (a model code, a case name): the name alone, without the
    # value printed after it.
    NO_PRETTY_VALUES
    # One variable per property: gtest_discover_tests splits a list value at its ";" and drops the rest.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "LORVAN_TABLET_DATA_DIR=set:${LORVAN_BUNDLE_DIR}")
  if(ARG_SLOW)
    list(JOIN ARG_SLOW ":" slow)
    gtest_discover_tests(${target} TEST_FILTER ${slow} ${discovery} TIMEOUT ${LORVAN_SLOW_TEST_TIME_LIMIT})
    gtest_discover_tests(${target} TEST_FILTER -${slow} ${discovery} TIMEOUT ${LORVAN_TEST_TIME_LIMIT})
  else()
    gtest_discover_tests(${target} ${discovery} TIMEOUT ${LORVAN_TEST_TIME_LIMIT})
  endif()
endfunction()
