#pragma once
// Script exports of the developer tools: the "dev_center_" global functions, the constant
// tables "dev_center" and "purchase", and texture_test_start.

// Adds the functions and tables to the registration lists.
void registerDevCenterExports();
