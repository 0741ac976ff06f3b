#pragma once
// Script exports of the account migration and the coupons: "accMigration_" and
// "coupons_" global functions.

// Adds the functions to the registration lists.
void registerMigrationExports();
