#pragma once
// Script exports of the script-driven requests: the six "GSAsync_" global functions.

// Adds the functions to the registration lists.
void registerGSAsyncExports();
