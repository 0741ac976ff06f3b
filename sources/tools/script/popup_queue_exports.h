#pragma once
// Script exports of the popup queue: the "popupQueue_" global functions.

// Adds the functions to the registration lists.
void registerPopupQueueExports();
