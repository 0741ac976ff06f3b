#pragma once
// The benchmark's floor: a listener that does nothing, defined in its own file so that the
// compiler cannot see its body where it is called, and so cannot drop the calls.
#include <cstdint>

namespace bench {

struct EmptyListener {
    virtual ~EmptyListener();
    virtual void onEvent(int32_t type, int32_t value);
};

}  // namespace bench
