#pragma once
// Script exports of the user-action queue: the functions protocol_resetNoActionTime,
// protocol_disableActions and protocol_sendActionsForced, and the value class
// "protocol_Action" made by createProtocolAction, whose go queues it.

// Adds the class and the functions to the registration lists.
void registerProtocolExports();
