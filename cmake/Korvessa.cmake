# Build helpers shared by every library, test, benchmark and fuzz target.
include_guard(GLOBAL)

# korvessa_add_library(<name> [HEADER_ONLY] SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# The folder holding the CMakeLists is the public include root (headers are
# included as "quv_log.h" etc. from the folder); a "private/" subfolder is
# visible to the library alone.
function(korvessa_add_library name)
  cmake_parse_arguments(A "HEADER_ONLY" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(A_HEADER_ONLY)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/private)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/private)
  endif()
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# korvessa_add_test(<name> SOURCES ... [LIBS ...] [GL] [LABELS ...] [TIMEOUT s])
# One GoogleTest executable registered with CTest. GL tests run under a
# virtual X server with Mesa's software renderer.
function(korvessa_add_test name)
  cmake_parse_arguments(A "GL" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} korvessa_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  set(workdir ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${workdir})
  if(A_GL)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${workdir})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1" LABELS "gl;${A_LABELS}")
  else()
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}> WORKING_DIRECTORY ${workdir})
    if(A_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
    endif()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

# korvessa_add_fuzzer(<name> SOURCES ... [LIBS ...])
# Built only with KORVESSA_FUZZ (clang); CTest gives each a 10-second smoke
# run over fuzz/corpus/<name>.
function(korvessa_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KORVESSA_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  set(scratch ${CMAKE_BINARY_DIR}/fuzzrun/${name})
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME fuzz_${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   $<TARGET_FILE:${name}> -max_total_time=10 -rss_limit_mb=2048 -print_final_stats=0
                   ${scratch} ${corpus}
           WORKING_DIRECTORY ${scratch})
  set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()

# korvessa_add_benchmark(<name> SOURCES ... [LIBS ...])
function(korvessa_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KORVESSA_BENCH)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support)
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
endfunction()

# korvessa_add_proto_library(<name> ROOT <dir> PROTOS <files relative to ROOT> [DEPS <proto libs>] [IMPORT_ROOTS <dirs>])
# Compiles .proto files (proto2, LITE_RUNTIME) with protoc at build time into a static
# library. Generated headers are included by their path relative to ROOT ("a/b.pb.h").
function(korvessa_add_proto_library name)
  cmake_parse_arguments(A "" "ROOT" "PROTOS;DEPS;IMPORT_ROOTS" ${ARGN})
  find_program(PROTOC_EXECUTABLE protoc REQUIRED)
  pkg_check_modules(PROTOBUF_LITE REQUIRED IMPORTED_TARGET protobuf-lite)
  set(out_root ${CMAKE_CURRENT_BINARY_DIR}/${name}_gen)
  file(MAKE_DIRECTORY ${out_root})
  set(import_args -I${A_ROOT})
  foreach(r IN LISTS A_IMPORT_ROOTS)
    list(APPEND import_args -I${r})
  endforeach()
  set(srcs)
  set(hdrs)
  foreach(p IN LISTS A_PROTOS)
    string(REGEX REPLACE "\\.proto$" "" base ${p})
    set(cc ${out_root}/${base}.pb.cc)
    set(h ${out_root}/${base}.pb.h)
    add_custom_command(
      OUTPUT ${cc} ${h}
      COMMAND ${PROTOC_EXECUTABLE} ${import_args} --cpp_out=${out_root} ${A_ROOT}/${p}
      DEPENDS ${A_ROOT}/${p}
      COMMENT "protoc ${p}"
      VERBATIM)
    list(APPEND srcs ${cc})
    list(APPEND hdrs ${h})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} SYSTEM PUBLIC ${out_root})
  target_link_libraries(${name} PUBLIC PkgConfig::PROTOBUF_LITE ${A_DEPS})
  # Generated code is not ours to warn about.
  target_compile_options(${name} PRIVATE -w)
endfunction()
