#pragma once
// Script exports of the star-base requests: the "request..." and "dev_request..." global
// functions through which the scripts open every kind of star base, the profile module's
// "profile_" functions, "searchStarBase" and the tables "profile" and "StarBaseSearchParam",
// and the two functions of the store's downloadable-content grants.

// Adds the functions to the registration lists.
void registerStarBaseRequestExports();
