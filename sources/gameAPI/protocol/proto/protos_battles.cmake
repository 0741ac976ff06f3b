# Battle, competition, reward and event messages.
list(APPEND KORVESSA_PROTOS
  localisations.proto
  ratings.proto
  corporation_league.proto
  corporation_war.proto
  achievements.proto
  mini_boosts.proto
  news.proto
)
