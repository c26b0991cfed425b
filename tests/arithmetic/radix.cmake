add_recursions_test(radix_test SOURCES radix_test.cpp DEPENDS radix)
