#pragma once
// For targets that link protobuf: its own logger reports every failed parse.
#include <google/protobuf/stubs/logging.h>

#include "fuzz/support/quiet.h"

namespace fuzz {

inline void quietProtobuf() { google::protobuf::SetLogHandler(nullptr); }

inline void quietLogAndProtobuf() {
    quietLog();
    quietProtobuf();
}

}  // namespace fuzz
