# Tests of the IDL writer and typelib-idl (build tools of the Windows build)
# and, when widl is installed, of what widl compiles from their IDL.
if(NOT WIN32)
  set(comrt_idl_test_dir ${CMAKE_CURRENT_BINARY_DIR}/idl_tests)

  add_library(comrt_idl_toy STATIC ${CMAKE_CURRENT_SOURCE_DIR}/idl_toy.cpp)
  target_link_libraries(comrt_idl_toy PUBLIC comrt)

  add_executable(comrt_idl_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/idl_writer_tests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/typelib_idl_tool_tests.cpp
  )
  target_link_libraries(comrt_idl_tests PRIVATE comrt_idl_toy comrt_idl server_typelibs GTest::gtest_main)
  target_compile_definitions(comrt_idl_tests PRIVATE
    COMRT_TYPELIB_IDL="$<TARGET_FILE:typelib-idl>"
    COMRT_IDL_TEST_DIR="${comrt_idl_test_dir}"
  )
  add_dependencies(comrt_idl_tests typelib-idl)
  gtest_discover_tests(comrt_idl_tests TEST_PREFIX "comrt_idl." DISCOVERY_MODE PRE_TEST)

  find_program(COMRT_WIDL i686-w64-mingw32-widl)
  if(COMRT_WIDL)
    add_executable(comrt_widl_tests
      ${CMAKE_CURRENT_SOURCE_DIR}/widl_tests.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/msft_reader.cpp
    )
    target_link_libraries(comrt_widl_tests PRIVATE comrt_idl_toy comrt_idl server_typelibs GTest::gtest_main)
    target_compile_definitions(comrt_widl_tests PRIVATE
      COMRT_TYPELIB_IDL="$<TARGET_FILE:typelib-idl>"
      COMRT_IDL_TEST_DIR="${comrt_idl_test_dir}"
      COMRT_WIDL="${COMRT_WIDL}"
    )
    add_dependencies(comrt_widl_tests typelib-idl)
    gtest_discover_tests(comrt_widl_tests TEST_PREFIX "comrt_widl." DISCOVERY_MODE PRE_TEST)
  else()
    message(STATUS "i686-w64-mingw32-widl not found: the widl tests of the type-library IDL are left out")
  endif()
endif()
