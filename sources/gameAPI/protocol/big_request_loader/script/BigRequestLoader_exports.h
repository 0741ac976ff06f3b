#pragma once
// Script exports of the large cached requests: the "big_request_loader_" global functions.

// Adds the functions to the registration lists.
void registerBigRequestLoaderExports();
