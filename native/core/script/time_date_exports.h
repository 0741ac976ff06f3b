#pragma once
// Script exports of the local clock: the class "TimeDate" (a copy of a local date) and
// the "quv_time_" global functions.

// Adds the class and the functions to the registration lists.
void registerTimeDateExports();
