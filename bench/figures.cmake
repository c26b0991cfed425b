# The figure programs drawing into their window, against their traced builds
# with no trace file, whose drawing calls do nothing.
# And circles and branches as plain C, the yardstick for the drawing's cost.
if(TARGET test_support)
  enable_language(C)
  add_recursions_bench(figures_window SOURCES figures_window.cpp figures_plain.c LIBS test_support m)
  add_dependencies(figures_window circles branches circles_traced branches_traced)
endif()
