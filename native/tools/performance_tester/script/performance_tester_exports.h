#pragma once
// Script exports of the performance tester: its memory and processor scores.

// Adds the functions to the registration lists.
void registerPerformanceTesterExports();
