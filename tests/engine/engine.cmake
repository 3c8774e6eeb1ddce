brm_gtest(engine_test SOURCES bars_test.cpp checks_test.cpp layout_test.cpp LIBS brm_engine)
