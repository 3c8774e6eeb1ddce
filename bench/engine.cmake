brm_bench(engine_bench SOURCES engine_bench.cpp LIBS brm_engine)
