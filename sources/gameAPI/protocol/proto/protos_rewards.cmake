# Reward, special-offer, quest and video messages.
list(APPEND KORVESSA_PROTOS
  quests.proto
  rewards.proto
  special_offers.proto
  video.proto
)
