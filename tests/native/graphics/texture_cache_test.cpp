#include "GraphicsFixture.h"
TEST(Placeholder, Nothing) {}
