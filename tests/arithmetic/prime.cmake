add_recursions_test(prime_test SOURCES prime_test.cpp DEPENDS prime)
