#pragma once
// Coupons: a code the player typed goes to the server, which answers with the premium
// crystals it grants; they are added to the own base and the scripts' game-API event
// handler hears "onCouponApplyResult". One request at a time. Main thread only.

#include <cstdint>

namespace gameAPI::coupons {

// False for an empty code, while a coupon request is in flight, or without an own base.
bool useKey(const char* code);
// The handler of event 80, registered only while a coupon request is in flight.
void onEvent(uint8_t event, void* data);

}  // namespace gameAPI::coupons
