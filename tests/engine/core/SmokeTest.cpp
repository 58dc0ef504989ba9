/*
 * Checks that a default engine can be constructed and destroyed without crashing.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Smoke, Builds) { engine::Engine e; SUCCEED(); }
