#pragma once
// Script exports of the resource loader: the group "resource_loader" of resource types
// and states, and the "resource_loader_" global functions.

// Adds the constants and the functions to the registration lists.
void registerResourceLoaderExports();
