#pragma once
// The star base's own choose offer (artifact rewards among which the player picks). The
// rewards it lists arrive with the player rewards, which are not built yet; the star base
// embeds an empty one so that scripts can already hold its handle.

namespace gameAPI {

class RewardForChooseOffer {};

}  // namespace gameAPI
