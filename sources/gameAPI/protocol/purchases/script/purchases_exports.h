#pragma once
// Script exports of the game-side purchases: startPurchase, getPurchaseItemName and the
// constant table "PurchaseItem".

// Adds them to the registration lists.
void registerPurchaseExports();
