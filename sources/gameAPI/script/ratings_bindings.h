#pragma once
// The ratings_, strongestTop_ and recruiting_ globals, and the start and stop of their
// process-wide modules, which the profile module drives: the start listens for the
// removal of the current base (its requests are cancelled), the stop cancels or forgets
// every request and frees the views and the data.

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "lua/luaBind.h"

namespace lua_support {

void addRatingsGlobals();
void addStrongestTopGlobals();
void addRecruitingGlobals();

void startRatingModules();
void stopRatingModules();

// What each module does at the stop.
void stopRatings();
void stopStrongestTop();
void stopRecruiting();

// A global whose one argument is a text for the server (a player id, a rank name, the
// languages): only a script string is taken, a number is not turned into one, and
// anything else is none (null) for F, without a warning. F takes the text, or the text
// and its length.
template <auto F>
int withText(lua_State* L) {
    const std::string_view text = lua::to<std::string_view>(L, 1);
    if constexpr (std::is_invocable_v<decltype(F), const char*, size_t>)
        lua::push(L, F(text.data(), text.size()));
    else
        lua::push(L, F(text.data()));
    return 1;
}

}  // namespace lua_support
