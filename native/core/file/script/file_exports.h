#pragma once
// Script exports of the file storages: the group "file" of storage kinds and
// "file_isExists". Script paths stay inside their storage root.

// Adds the constants and the function to the registration lists.
void registerFileExports();
