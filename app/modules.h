#pragma once
// The modules' start-up contributions (script exports, registry entries) in module order.
// The program runs this before main; tests and tools that start the engine without the
// program call it themselves.

namespace startup {

// Later calls add nothing.
void registerModules();

}  // namespace startup
