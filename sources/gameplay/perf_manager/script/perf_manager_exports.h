#pragma once
// Script exports of the performance tier: the table "PerfLevel" and the "perf_manager_"
// global functions.

// Adds the constants and the functions to the registration lists.
void registerPerfManagerExports();
