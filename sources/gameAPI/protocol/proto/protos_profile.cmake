# Profile and star-base messages.
list(APPEND KORVESSA_PROTOS
  common.proto
  heroes.proto
  resources.proto
  units.proto
  technology.proto
  processes.proto
  phantom_objects.proto
  space_tile.proto
  research_unlocks.proto
  unlocks.proto
  garbage.proto
  decorations.proto
  builds.proto
  modules.proto
  artifact_protection.proto
  user_actions.proto
  settings.proto
  shield.proto
  tutorial.proto
  recruiting.proto
  player_info.proto
  profile_data.proto
)
