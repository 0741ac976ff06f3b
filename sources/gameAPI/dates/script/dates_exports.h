#pragma once
// Script exports of the dates feature: the "dates_" functions and the constant table
// "dates" (download states, video playback options, answer types).

// Adds the functions to "funcs" and the constants to "enums", in their order.
void registerDatesExports();
