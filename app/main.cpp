#include "app/modules.h"
#include "app/startup.h"

// The modules register their script exports and registry entries before main runs.
[[maybe_unused]] static const bool gModulesRegistered = (startup::registerModules(), true);

int main(int argc, char** argv) { return startup::runProgram(argc, argv); }
