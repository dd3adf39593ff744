// What every test program includes, compiled once and shared by all of them (see vxa_add_test_pch).
#include "cmake/precompiled_std.h"

#include <gtest/gtest.h>
