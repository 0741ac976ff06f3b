#pragma once
// The generic walk of the script bindings' tests: every method of every class handed to
// it is called with a wrong self (a number, a text, a live object of an unrelated class)
// and, for classes whose handles are checked, with a destroyed object. A wrong self must
// end in the argument error, reported once; a destroyed object in that error, or in the
// method's fallback for a class that declares so (lua::goneAnswersFallback), logged either
// way; the stack is left as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "lua/luaQuvRegistrator.h"
#include "tests/support/LogCapture.h"

namespace test {

bool isA(const lua::ClassInfo* c, const lua::ClassInfo& base);

// A handle of `info`'s class on any pointer, slot and generation.
void pushHandle(lua_State* L, const lua::ClassInfo& info, void* p, uint32_t slot, uint32_t generation);

// Calls `f` with the `n` values on top as its arguments, protected. Gives the error text,
// or "" after a call that went through (`onResults` first sees the stack positions of its
// results, if any). The stack is left as it was, without the arguments.
std::string callProtected(lua_State* L, lua_CFunction f, int n,
                          const std::function<void(int first, int last)>& onResults = {});

// Walks `classes` (an unrelated class is taken from every registered one). `reported`
// gives the number of script errors reported so far. `perMethod` runs after the walk's own
// calls of each method, for the caller's. Gives the number of methods walked.
int walkWrongSelves(lua_State* L, const std::vector<const lua::ClassInfo*>& classes, LogCapture& cap,
                    const std::function<size_t()>& reported,
                    const std::function<void(const lua::ClassInfo& info, int row)>& perMethod = {});

}  // namespace test
