// Parses outside bytes as a star-base answer and as a bare star-base record.
// Whatever parses must serialise to bytes that parse back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/quiet_protobuf.h"
#include "profile_data.pb.h"

namespace {

template <class M>
void roundTrip(const uint8_t* data, size_t size) {
  M message;
  if (!message.ParseFromArray(data, static_cast<int>(size))) return;
  const std::string once = message.SerializeAsString();
  M again;
  if (!again.ParseFromString(once)) __builtin_trap();
  if (again.SerializeAsString() != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Failed parses are the normal case here; keep the runtime quiet.
  fuzz::quietProtobuf();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  roundTrip<game_logic::profile_data::ProfileData>(data, size);
  roundTrip<game_logic::profile_data::StarBase>(data, size);
  return 0;
}
