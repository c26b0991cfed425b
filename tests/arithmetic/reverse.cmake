add_recursions_test(reverse_test SOURCES reverse_test.cpp DEPENDS reverse)
