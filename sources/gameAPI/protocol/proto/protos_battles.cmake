# Battle, competition, reward and event messages.
list(APPEND KORVESSA_PROTOS
  localisations.proto
  ratings.proto
  corporation_league.proto
  corporation_war.proto
  corp_massacre.proto
  massacre.proto
  defense_mode.proto
  debug_mode_attack.proto
  tournaments.proto
  pvp_duel.proto
  pvp_duel_tournament.proto
  strongest_top.proto
  pvp_match.proto
  achievements.proto
  advisers.proto
  event_message.proto
  mini_boosts.proto
  daily_rewards.proto
  missions.proto
  periodic_event.proto
  how_offers.proto
  news.proto
)
