#pragma once
// Script exports of the engine's flags and version and of text case: "isDebugTest" and
// the other build questions, the full-screen switch, "doCrash",
// "engine_getEngineGsAppVersion", "tools_stringToLower" and "tools_stringToUpper".

// The build questions, the full-screen switch and doCrash.
void registerEngineFlagExports();
// "engine_getEngineGsAppVersion", registered with the engine's last functions.
void registerEngineVersionExport();
// The case conversions, the very last engine functions.
void registerTextCaseExports();
