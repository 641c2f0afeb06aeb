# quill_module(NAME DIR DEPS...) makes the static library quill_NAME from the sources
# directly inside DIR. A folder with no sources yet becomes an interface library, so the
# dependency chain holds while subsystems are still being written.
function(quill_module name dir)
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  if(_sources)
    file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    add_library(quill_${name} STATIC ${_sources} ${_headers})
    target_include_directories(quill_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(quill_${name} PUBLIC ${ARGN})
    target_compile_options(quill_${name} PRIVATE -Wall -Wextra)
  else()
    add_library(quill_${name} INTERFACE)
    target_include_directories(quill_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(quill_${name} INTERFACE ${ARGN})
  endif()
endfunction()

# quill_test(NAME DIR LIBS...) builds test_NAME from the .cpp files in DIR and the shared
# test main, and registers it with CTest. Test data lives in DIR/data.
function(quill_test name dir)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(test_${name} ${_sources})
  target_link_libraries(test_${name} PRIVATE quill_testmain ${ARGN} GTest::gtest GTest::gmock Qt6::Test quill_resources)
  # The names of its functions in the stack that a crash writes out.
  set_target_properties(test_${name} PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(test_${name} PRIVATE
      QUILL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/${dir}/data"
      QUILL_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 600)
endfunction()
