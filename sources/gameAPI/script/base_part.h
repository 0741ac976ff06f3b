#pragma once
// The current base as its parts see it (a BaseContext), and the parts of it a binding
// works on, reached by a path of getters: a binding file that only needs a part of the
// base includes this and the part's own header, not the base's.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/BaseContext.h"

namespace lua_support {

// Asserts "gStarBase != nullptr": a binding needed the current base and there is none.
void assertCurrentBase();

// The current base; asserted when there is none.
inline gameAPI::BaseContext* currentContext() {
    gameAPI::BaseContext* base = gameAPI::currentBase();
    if (!base) assertCurrentBase();
    return base;
}
// The current base or null, without an assertion.
inline gameAPI::BaseContext* currentContextIfAny() { return gameAPI::currentBase(); }

// The part of the current base that the getters Get... lead to (lua::follow from the
// base), as a pointer: null without a base (asserted) or on a null step. basePartIfAny
// asserts nothing. A helper class's method runs on it through lua::onFound, or
// onBasePart for one step:
//   onFound<&basePart<&BaseContext::getQuestList>, F>
//   onBasePart<&BaseContext::getRevenge, &Revenge::getNumNewLogs>
template <auto... Get>
auto* basePart() {
    return lua::follow<Get...>(currentContext());
}
template <auto... Get>
auto* basePartIfAny() {
    return lua::follow<Get...>(currentContextIfAny());
}
template <auto Get, auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr auto onBasePart = lua::onFound<&basePart<Get>, F, Fallback>;

}  // namespace lua_support
