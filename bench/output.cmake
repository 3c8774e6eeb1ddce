brm_bench(output_bench SOURCES output_bench.cpp LIBS brm_output)
