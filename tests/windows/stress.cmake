# Eight threads hammering the real DLL's exports under Wine for a fixed number of operations.
# The timeout turns a deadlock into a failure instead of a hung CI.
add_wine_test(wine_stress_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/stress_test.cpp)
set_tests_properties(wine_stress_test PROPERTIES TIMEOUT 180)
