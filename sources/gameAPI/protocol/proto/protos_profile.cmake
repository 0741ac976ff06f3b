# Profile and star-base messages.
list(APPEND KORVESSA_PROTOS
  common.proto
)
