# Tests of the automation basics of the runtime: BSTR, VARIANT and its
# conversions, SAFEARRAY, per-thread error information, GUID texts, the task
# allocator and the wide-text helpers.
add_executable(comrt_oleaut_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/oleaut_bstr_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/oleaut_variant_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/oleaut_conversion_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/oleaut_safearray_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/oleaut_errorinfo_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/oleaut_guid_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/oleaut_text_tests.cpp
)
target_link_libraries(comrt_oleaut_tests PRIVATE comrt GTest::gtest_main Threads::Threads)
gtest_discover_tests(comrt_oleaut_tests TEST_PREFIX "comrt_oleaut." DISCOVERY_MODE PRE_TEST)
