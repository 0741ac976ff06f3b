#pragma once
// Script exports of the game-API protocol and of the features that talk to the server
// through it, one registration function a feature: each adds the feature's classes,
// functions and constants to the registration lists. Each feature's script library
// defines its own.

// The user-action queue: the functions protocol_resetNoActionTime,
// protocol_disableActions and protocol_sendActionsForced, and the value class
// "protocol_Action" made by createProtocolAction, whose go queues it.
void registerProtocolExports();

// The game-side purchases: startPurchase, getPurchaseItemName and the constant table
// "PurchaseItem".
void registerPurchaseExports();

// The large cached requests: the "big_request_loader_" global functions.
void registerBigRequestLoaderExports();

// The news: the "news_" global functions.
void registerNewsExports();

// The privacy agreements: the table "gdpr" and the "gdpr_" globals.
void registerGdprExports();

// The video packs: "video_request_loader_openAndPlayVideoPack" and
// "video_request_loader_stopAndCloseVideoPack".
void registerVideoRequestLoaderExports();

// The account migration and the coupons: "accMigration_" and "coupons_" global functions.
void registerMigrationExports();
