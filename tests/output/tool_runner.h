// The tool runner lives with the other shared test helpers.
#pragma once

#include "tests/fixtures/tool_runner.h"
