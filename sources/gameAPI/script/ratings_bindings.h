#pragma once
// The ratings_, strongestTop_ and recruiting_ globals, and the start and stop of their
// process-wide modules, which the profile module drives: the start listens for the
// removal of the current base (its requests are cancelled), the stop cancels or forgets
// every request and frees the views and the data.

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

}  // namespace lua_support
