brm_bench(redraw_bench SOURCES redraw_bench.cpp LIBS brm_gui)
