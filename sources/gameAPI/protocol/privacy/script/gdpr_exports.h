#pragma once
// Script exports of the privacy agreements: the table "gdpr" and the "gdpr_" globals.

// Adds them to the registration lists.
void registerGdprExports();
