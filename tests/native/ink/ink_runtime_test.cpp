#include <gtest/gtest.h>

#include "ink/ink.h"

TEST(InkRuntime, Placeholder) {}
