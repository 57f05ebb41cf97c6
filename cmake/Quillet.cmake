# Shared build settings: warnings, sanitizers and the test helper.

add_library(quillet_warnings INTERFACE)
target_compile_options(quillet_warnings INTERFACE -Wall -Wextra)
if(QUILLET_WERROR)
  target_compile_options(quillet_warnings INTERFACE -Werror)
endif()

# Applied to the text libraries (platform core, palmout, regex, textprep)
# and their tests; the GUI is left out of the sanitizer build. The fuzz
# build (clang) has them too, with libFuzzer's coverage marks, so that a
# fuzzer sees both the branches and the stray reads inside the libraries.
add_library(quillet_sanitize INTERFACE)
if(QUILLET_SANITIZE OR QUILLET_FUZZ)
  target_compile_options(quillet_sanitize INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(quillet_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(QUILLET_FUZZ)
  target_compile_options(quillet_sanitize INTERFACE -fsanitize=fuzzer-no-link)
endif()

# quillet_add_test(NAME <target> SOURCES <files...> LIBS <libs...> [ENV <k=v...>] [TIMEOUT s])
# Builds one GoogleTest program and registers its cases with CTest. Cases
# are listed when the tests run, not at build time, so a GUI test program
# is never started by the build.
function(quillet_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock quillet_warnings)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${T_NAME} PRIVATE QUILLET_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${T_ENV}")
endfunction()

# quillet_text_library(<name> SOURCES <files...> [DEPS <libs...>]): a static
# library of the text layer; it may link only the platform core and other
# text libraries.
function(quillet_text_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC quillet_sanitize platform_core ${L_DEPS} PRIVATE quillet_warnings)
endfunction()
