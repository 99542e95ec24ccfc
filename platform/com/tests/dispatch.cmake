# Tests of the generic dispatch over library descriptions, the checks of a
# description and the type information built from it; they share a toy
# dual interface.
add_executable(comrt_dispatch_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/dispatch_toy.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dispatch_names_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dispatch_invoke_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dispatch_validate_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dispatch_typeinfo_tests.cpp
)
target_link_libraries(comrt_dispatch_tests PRIVATE comrt GTest::gtest_main)
gtest_discover_tests(comrt_dispatch_tests TEST_PREFIX "comrt_dispatch." DISCOVERY_MODE PRE_TEST)
