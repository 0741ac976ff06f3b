#pragma once
// Script exports of 3D entities: the class "Entity".

// Adds the class to the registration lists.
void registerEntityExports();
