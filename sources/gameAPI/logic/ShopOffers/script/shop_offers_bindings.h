#pragma once
// The premium shop's script classes (registered with the star base's foreign classes)
// and its picture hooks on the real image loader.

namespace lua_support {

// Pictures of the shop come from the image loader and become materials; the game root
// installs this once the image loader runs.
void installShopImageHooks();

}  // namespace lua_support
