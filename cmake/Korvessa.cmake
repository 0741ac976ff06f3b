# Build helpers shared by every library, test, benchmark and fuzz target.
include_guard(GLOBAL)

# korvessa_add_library(<name> [HEADER_ONLY] SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Headers are included by their path from the include roots the root CMakeLists sets
# ("core/event.h", "sources/root/root.h"). Libraries form one-way layers: a library may
# link only libraries declared before it, so the root folder list is the real order.
function(korvessa_add_library name)
  cmake_parse_arguments(A "HEADER_ONLY" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  korvessa_check_layer(${name} ${A_PUBLIC_DEPS} ${A_PRIVATE_DEPS})
  if(A_HEADER_ONLY)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_PUBLIC_DEPS})
  else()
    add_library(${name} STATIC ${A_SOURCES})
    korvessa_unity_exclusion(${name})
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    korvessa_message_pch(${name} ${A_PUBLIC_DEPS} ${A_PRIVATE_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVESSA_LIBRARIES ${name})
  set_property(TARGET ${name} PROPERTY KORVESSA_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# A target named in KORVESSA_UNITY_EXCLUDED compiles each source alone.
function(korvessa_unity_exclusion name)
  if(name IN_LIST KORVESSA_UNITY_EXCLUDED)
    set_property(TARGET ${name} PROPERTY UNITY_BUILD OFF)
  endif()
endfunction()

# A library of many sources that reaches generated message classes precompiles their
# headers: in such a library they are about half of what each unit parses, and a
# change to a .proto rebuilds its users anyway.
set(KORVESSA_PCH_MIN_SOURCES 8)
function(korvessa_message_pch name)
  get_target_property(sources ${name} SOURCES)
  list(LENGTH sources count)
  if(count LESS KORVESSA_PCH_MIN_SOURCES)
    return()
  endif()
  set(headers)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue dep)
    if(NOT dep MATCHES "^korvessa_" OR NOT TARGET ${dep} OR dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    get_target_property(message_headers ${dep} KORVESSA_MESSAGE_HEADERS)
    if(message_headers)
      list(APPEND headers ${message_headers})
    endif()
    get_target_property(links ${dep} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  if(NOT headers)
    return()
  endif()
  target_precompile_headers(${name} PRIVATE ${KORVESSA_PROTOBUF_HEADERS} ${headers})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  korvessa_pch_launcher(${name})
endfunction()

# Refuses a link to one of our libraries that is not declared yet: that would be a link
# upward (or a cycle) in the layer order.
function(korvessa_check_layer name)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^korvessa_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${name} links ${dep}, which is declared later: libraries link downward only "
                          "(see KORVESSA_SOURCE_FOLDERS in the root CMakeLists.txt)")
    endif()
  endforeach()
endfunction()

# korvessa_add_test(<name> SOURCES ... [LIBS ...] [GL] [LABELS ...] [ENV VAR=value ...] [TIMEOUT s]
#                   [DEFINITIONS ...] [GROUP program])
# One GoogleTest executable registered with CTest, run in its own working folder
# (build/testrun/<name>). GL tests run under a virtual X server with Mesa's software
# renderer, and every GL test gets the same environment:
# - LP_NUM_THREADS=0: llvmpipe rasterises on the calling thread. With its worker
#   threads running, LeakSanitizer's exit scan finds a broken dynamic-TLS block of the
#   main thread and its tracer crashes, at random and mostly on machines of 2 cores.
# - the GL driver preloaded: it and its LLVM hold thread-local storage, and unloading
#   them when the last context goes leaves the exit scan the same broken blocks.
# - the leak suppressions of the system's GL, X and D-Bus libraries.
function(korvessa_add_test name)
  cmake_parse_arguments(A "GL" "TIMEOUT;GROUP" "SOURCES;LIBS;LABELS;ENV;DEFINITIONS" ${ARGN})
  if(A_GROUP)
    korvessa_test_group_add(${A_GROUP} ${name})
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  korvessa_unity_exclusion(${name})
  target_compile_options(${name} PRIVATE ${KORVESSA_TEST_PROGRAM_FLAGS})
  if(A_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${A_DEFINITIONS})
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} korvessa_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests of message libraries also get the protobuf headers precompiled.
  set(pch korvessa_test_pch)
  set(pch_headers <gtest/gtest.h>)
  foreach(lib IN LISTS A_LIBS)
    if(TARGET ${lib})
      get_target_property(messages ${lib} KORVESSA_MESSAGES)
      if(messages)
        set(pch korvessa_test_messages_pch)
        list(APPEND pch_headers ${KORVESSA_PROTOBUF_HEADERS})
        set(pch_libs ${lib})
        break()
      endif()
    endif()
  endforeach()
  korvessa_shared_pch(${pch} HEADERS ${pch_headers} LIBS GTest::gtest ${pch_libs})
  target_precompile_headers(${name} REUSE_FROM ${pch})
  korvessa_pch_launcher(${name})
  set(workdir ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${workdir})
  set(env ${A_ENV})
  set(labels ${A_LABELS})
  if(A_GL)
    add_test(NAME ${name} COMMAND ${KORVESSA_FRESH_WORLD} ${KORVESSA_XVFB} $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${workdir})
    list(PREPEND env ${KORVESSA_GL_TEST_ENV})
    list(PREPEND labels gl)
  else()
    add_test(NAME ${name} COMMAND ${KORVESSA_FRESH_WORLD} $<TARGET_FILE:${name}> WORKING_DIRECTORY ${workdir})
  endif()
  if(env)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

# korvessa_add_test(<name> GROUP <program> ...) builds no program of its own: its sources,
# libraries and definitions join <program>, which korvessa_add_test_group(<program>) then
# builds as one test; korvessa_add_test_groups() builds every group, after all members.
# Every test program costs a sanitized link, and small programs seldom share a batch, so
# tests of the same libraries run from one program. Members must agree on GL, labels,
# environment and time-out; a member named in KORVESSA_UNITY_EXCLUDED keeps its sources
# out of the batches.
macro(korvessa_test_group_add group member)
  string(JOIN "|" _korvessa_run "${A_GL}" "${A_LABELS}" "${A_ENV}" "${A_TIMEOUT}")
  get_property(_korvessa_known GLOBAL PROPERTY KORVESSA_TEST_GROUP_${group}_RUN SET)
  get_property(_korvessa_was GLOBAL PROPERTY KORVESSA_TEST_GROUP_${group}_RUN)
  if(_korvessa_known AND NOT _korvessa_was STREQUAL _korvessa_run)
    message(FATAL_ERROR "${member} runs unlike the other tests of ${group} (GL, labels, environment or time-out)")
  endif()
  set_property(GLOBAL PROPERTY KORVESSA_TEST_GROUP_${group}_RUN "${_korvessa_run}")
  set_property(GLOBAL APPEND PROPERTY KORVESSA_TEST_GROUPS ${group})
  set_property(GLOBAL PROPERTY KORVESSA_TEST_GROUP_${group}_GL ${A_GL})
  set_property(GLOBAL PROPERTY KORVESSA_TEST_GROUP_${group}_LABELS ${A_LABELS})
  set_property(GLOBAL PROPERTY KORVESSA_TEST_GROUP_${group}_ENV ${A_ENV})
  set_property(GLOBAL PROPERTY KORVESSA_TEST_GROUP_${group}_TIMEOUT ${A_TIMEOUT})
  list(TRANSFORM A_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  set_property(GLOBAL APPEND PROPERTY KORVESSA_TEST_GROUP_${group}_SOURCES ${A_SOURCES})
  if(${member} IN_LIST KORVESSA_UNITY_EXCLUDED)
    set_property(GLOBAL APPEND PROPERTY KORVESSA_TEST_GROUP_${group}_UNBATCHED ${A_SOURCES})
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVESSA_TEST_GROUP_${group}_LIBS ${A_LIBS})
  set_property(GLOBAL APPEND PROPERTY KORVESSA_TEST_GROUP_${group}_DEFINITIONS ${A_DEFINITIONS})
endmacro()

function(korvessa_add_test_group group)
  foreach(part SOURCES UNBATCHED LIBS DEFINITIONS LABELS ENV TIMEOUT GL)
    get_property(${part} GLOBAL PROPERTY KORVESSA_TEST_GROUP_${group}_${part})
  endforeach()
  if(NOT SOURCES)
    message(FATAL_ERROR "the test group ${group} has no members")
  endif()
  list(REMOVE_DUPLICATES LIBS)
  list(REMOVE_DUPLICATES DEFINITIONS)
  set(names)
  foreach(definition IN LISTS DEFINITIONS)
    string(REGEX REPLACE "=.*" "" definition_name "${definition}")
    if(definition_name IN_LIST names)
      message(FATAL_ERROR "the tests of ${group} define ${definition_name} differently")
    endif()
    list(APPEND names ${definition_name})
  endforeach()
  set(run)
  if(GL)
    list(APPEND run GL)
  endif()
  if(LABELS)
    list(APPEND run LABELS ${LABELS})
  endif()
  if(ENV)
    list(APPEND run ENV ${ENV})
  endif()
  if(TIMEOUT)
    list(APPEND run TIMEOUT ${TIMEOUT})
  endif()
  korvessa_add_test(${group} SOURCES ${SOURCES} LIBS ${LIBS} DEFINITIONS ${DEFINITIONS} ${run})
  if(UNBATCHED)
    set_source_files_properties(${UNBATCHED} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

function(korvessa_add_test_groups)
  get_property(groups GLOBAL PROPERTY KORVESSA_TEST_GROUPS)
  list(REMOVE_DUPLICATES groups)
  foreach(group IN LISTS groups)
    korvessa_add_test_group(${group})
  endforeach()
endfunction()

# korvessa_shared_pch(<name> HEADERS ... LIBS ...)
# A precompiled header built once, by an object library of that name, for targets to
# reuse (target_precompile_headers(... REUSE_FROM <name>)); LIBS give it their compile
# flags, which must be those of its users. Tests use two: GoogleTest's header, most of
# a small test's compile time, and that one with the protobuf headers that generated
# message classes include. Never our own headers: every user would rebuild whenever
# one of them changes.
function(korvessa_shared_pch name)
  cmake_parse_arguments(A "" "" "HEADERS;LIBS" ${ARGN})
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/pch.cpp)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_precompile_headers(${name} PRIVATE ${A_HEADERS})
  # The header is reused by the test programs, so it is compiled as they are.
  target_compile_options(${name} PRIVATE ${KORVESSA_TEST_PROGRAM_FLAGS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # ccache reuses a precompiled header only if it holds no timestamps.
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  korvessa_pch_launcher(${name})
endfunction()

# The runtime headers that generated message classes include.
set(KORVESSA_PROTOBUF_HEADERS
    <google/protobuf/arena.h>
    <google/protobuf/arenastring.h>
    <google/protobuf/extension_set.h>
    <google/protobuf/generated_enum_util.h>
    <google/protobuf/generated_message_util.h>
    <google/protobuf/io/coded_stream.h>
    <google/protobuf/message_lite.h>
    <google/protobuf/metadata_lite.h>
    <google/protobuf/repeated_field.h>)

# ccache caches compiles that build or use a precompiled header only with this
# sloppiness (the header's own defines and file times are not part of the key).
function(korvessa_pch_launcher target)
  if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
    return()
  endif()
  find_program(KORVESSA_ENV_PROGRAM env REQUIRED)
  set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
               ${KORVESSA_ENV_PROGRAM} "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
               ${CMAKE_CXX_COMPILER_LAUNCHER})
endfunction()

# Every test and fuzz run starts in its own empty home, cache and temporary folders.
set(KORVESSA_FRESH_WORLD ${PROJECT_SOURCE_DIR}/tests/support/fresh_world.sh)

# The virtual X server of the GL tests and fuzz targets.
# -noreset: a test that closes its window and opens another must not meet the server
# resetting after its last client left.
# -fp built-ins: the server's fonts are its own two, whatever font packages the machine has
# (on its default path they would let SDL's message box open in one place and not in
# another); a test that wants the box gives it a font itself.
set(KORVESSA_XVFB xvfb-run -a -s "-screen 0 1280x1024x24 -noreset -fp built-ins")

# The GL driver stays loaded to the end of every GL test, so that its own leaks are
# recognised and suppressed with those of the other system libraries, and its
# thread-local storage is never freed under the exit scan.
find_file(KORVESSA_SWRAST_DRI swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib64/dri /usr/lib/dri
          NO_DEFAULT_PATH)
set(KORVESSA_GL_TEST_ENV
    "LIBGL_ALWAYS_SOFTWARE=1"
    "LP_NUM_THREADS=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/gl/lsan.supp:print_suppressions=0")
if(KORVESSA_SWRAST_DRI)
  list(APPEND KORVESSA_GL_TEST_ENV "LD_PRELOAD=${KORVESSA_SWRAST_DRI}")
endif()

# korvessa_add_fuzzer(<name> SOURCES ... [LIBS ...] [GL])
# Built only with KORVESSA_FUZZ (clang); CTest gives each a 10-second smoke
# run over fuzz/corpus/<name>. A GL target runs as the GL tests do.
function(korvessa_add_fuzzer name)
  cmake_parse_arguments(A "GL" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KORVESSA_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  korvessa_unity_exclusion(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  set(scratch ${CMAKE_BINARY_DIR}/fuzzrun/${name})
  file(MAKE_DIRECTORY ${scratch})
  set(display)
  if(A_GL)
    set(display ${KORVESSA_XVFB})
  endif()
  # New inputs go to the run's own fresh temporary folder (tests/support/fresh_world.sh).
  add_test(NAME fuzz_${name}
           COMMAND ${KORVESSA_FRESH_WORLD} ${display} ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   $<TARGET_FILE:${name}> -max_total_time=10 -rss_limit_mb=2048 -print_final_stats=0
                   ${scratch}/world/tmp ${corpus}
           WORKING_DIRECTORY ${scratch})
  set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 120)
  if(A_GL)
    set_tests_properties(fuzz_${name} PROPERTIES LABELS "fuzz;gl" ENVIRONMENT "${KORVESSA_GL_TEST_ENV}")
  endif()
endfunction()

# korvessa_add_benchmark(<name> SOURCES ... [LIBS ...])
function(korvessa_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KORVESSA_BENCH)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  korvessa_unity_exclusion(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
endfunction()

set(KORVESSA_PROTO_BATCH_BYTES 8000)

# Writes a batch file of the include lines in <content_var> (only when its text changes,
# so that a new configure does not rebuild it).
macro(korvessa_write_proto_batch content_var)
  list(LENGTH batches index)
  set(batch ${out_root}/${name}_batch${index}.cc)
  file(CONFIGURE OUTPUT ${batch} CONTENT "// Generated: one compile for several message files.\n${${content_var}}")
  list(APPEND batches ${batch})
endmacro()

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
  set(include_names)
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
    # By include name, so that a precompiled header's text is the same in every checkout.
    list(APPEND include_names <${base}.pb.h>)
  endforeach()
  korvessa_check_layer(${name} ${A_DEPS})
  # The generated files compile in batches: a batch parses the protobuf headers and
  # emits their inline code once for all its files, which takes about a third less
  # processor time than a unit per file. A batch closes once its .proto files reach
  # KORVESSA_PROTO_BATCH_BYTES, so a large file stays alone: the optimiser's time grows
  # faster than the unit. Batches include their files by name relative to themselves,
  # so that ccache finds them from any build folder.
  set_source_files_properties(${srcs} PROPERTIES HEADER_FILE_ONLY ON)
  set(batches)
  set(batch_content)
  set(batch_bytes 0)
  foreach(p IN LISTS A_PROTOS)
    file(SIZE ${A_ROOT}/${p} bytes)
    string(REGEX REPLACE "\\.proto$" ".pb.cc" cc ${p})
    set(line "#include \"${cc}\"\n")
    if(bytes GREATER_EQUAL KORVESSA_PROTO_BATCH_BYTES)
      korvessa_write_proto_batch(line)
      continue()
    endif()
    math(EXPR with "${batch_bytes} + ${bytes}")
    if(batch_content AND with GREATER KORVESSA_PROTO_BATCH_BYTES)
      korvessa_write_proto_batch(batch_content)
      set(batch_content)
      set(batch_bytes 0)
    endif()
    string(APPEND batch_content ${line})
    math(EXPR batch_bytes "${batch_bytes} + ${bytes}")
  endforeach()
  if(batch_content)
    korvessa_write_proto_batch(batch_content)
  endif()
  add_library(${name} STATIC ${srcs} ${batches})
  # Already batched by size above.
  set_property(TARGET ${name} PROPERTY UNITY_BUILD OFF)
  set_property(GLOBAL APPEND PROPERTY KORVESSA_LIBRARIES ${name})
  set_property(TARGET ${name} PROPERTY KORVESSA_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${name} PROPERTY KORVESSA_MESSAGES ON)
  set_property(TARGET ${name} PROPERTY KORVESSA_MESSAGE_HEADERS ${include_names})
  target_include_directories(${name} SYSTEM PUBLIC ${out_root})
  target_link_libraries(${name} PUBLIC PkgConfig::PROTOBUF_LITE ${A_DEPS})
  # Generated code is not ours to warn about.
  target_compile_options(${name} PRIVATE -w)
endfunction()
