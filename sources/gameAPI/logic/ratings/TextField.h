#pragma once
// Server texts into fixed-capacity fields: a text longer than the field is cut, and
// asserted with `tooLong` when the field's owner treats that as a server fault (null:
// cut silently).

#include <algorithm>
#include <string>

#include "core/containers/simple_string.h"
#include "core/prerequisites.h"

namespace gameAPI::ratings {

template <unsigned N>
void setField(simple_string<N>& field, const std::string& text, const char* tooLong) {
    if (tooLong) QUV_ASSERT_AS(text.size() < N, tooLong);
    field.clear();
    // Stops at an embedded NUL as the fixed text would.
    const size_t n = std::min<size_t>({text.size(), N - 1, std::char_traits<char>::length(text.c_str())});
    field.append(text.c_str(), static_cast<unsigned>(n));
}

}  // namespace gameAPI::ratings
