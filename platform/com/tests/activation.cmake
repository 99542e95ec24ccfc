# Class registry, registration scripts, type-library registration and the
# activation of in-process servers.

# Server modules are built as the real ones are: hidden visibility, so only
# the COMRT_EXPORT entry points are visible and each module keeps its own
# lock count.
add_library(comrt_test_server MODULE test_server/test_server.cpp)
target_link_libraries(comrt_test_server PRIVATE comrt)
set_target_properties(comrt_test_server PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

add_library(comrt_test_noexports MODULE test_server/no_exports.cpp)
set_target_properties(comrt_test_noexports PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

add_executable(comrt_registry_tests
  registry_store_tests.cpp
  registry_script_tests.cpp
  registry_typelib_tests.cpp
)
target_link_libraries(comrt_registry_tests PRIVATE comrt GTest::gtest_main)
gtest_discover_tests(comrt_registry_tests TEST_PREFIX "comrt_registry_tests." DISCOVERY_TIMEOUT 30)

add_executable(comrt_activation_tests
  activation_startup_tests.cpp
  activation_server_tests.cpp
)
target_link_libraries(comrt_activation_tests PRIVATE comrt GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(comrt_activation_tests PRIVATE
  COMRT_TEST_SERVER="$<TARGET_FILE:comrt_test_server>"
  COMRT_TEST_NOEXPORTS="$<TARGET_FILE:comrt_test_noexports>"
)
add_dependencies(comrt_activation_tests comrt_test_server comrt_test_noexports)
gtest_discover_tests(comrt_activation_tests TEST_PREFIX "comrt_activation_tests." DISCOVERY_TIMEOUT 30)
