#pragma once
// Script exports of localization: the language constants (plain globals) and the
// "localization_" global functions.

// Adds the constants and the functions to the registration lists.
void registerLocalizationExports();
