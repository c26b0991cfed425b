# The figure programs drawing into their window, against their traced builds
# with no trace file, whose drawing calls do nothing.
if(TARGET test_support)
  add_recursions_bench(figures_window SOURCES figures_window.cpp LIBS test_support)
  add_dependencies(figures_window circles branches circles_traced branches_traced)
endif()
