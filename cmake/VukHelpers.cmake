# One static library per layer folder: every .cpp in the folder (not below it) is part of it.
#   vuk_layer(vuk_fb DEPS Qt6::Core Firebird::fbclient)
function(vuk_layer name)
  cmake_parse_arguments(L "" "" "DEPS;PCH" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  if(L_PCH)
    target_precompile_headers(${name} PRIVATE ${L_PCH})
  endif()
endfunction()

# One test executable per test folder; each TEST becomes its own CTest entry (run in parallel).
#   vuk_test(test_fb DEPS vuk_fb)
function(vuk_test name)
  cmake_parse_arguments(T "" "" "DEPS;SOURCES" ${ARGN})
  if(T_SOURCES)
    set(srcs ${T_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VUK_TEST_BIN_DIR})
  target_link_libraries(${name} PRIVATE vuk_testsupport ${T_DEPS})
  add_dependencies(${name} standard_databases)
  # A GTEST_SKIP is reported by CTest as skipped, not as passed.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300
               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
