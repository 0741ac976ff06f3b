#pragma once
// Script exports of the account: "account_getId", and in builds with the developer tools
// "account_debugSetAccountId".

// Adds the functions to the registration lists.
void registerAccountExports();
