#pragma once
// Script exports of the developer center: the "dev_center_" global functions and the
// constant tables "dev_center" and "purchase".

// Adds the functions and tables to the registration lists.
void registerDevCenterExports();
