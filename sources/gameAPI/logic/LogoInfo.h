#pragma once
// A corporation's logo as the war screens show it: three picture indexes and three
// colour texts. Kept inline (trivially copyable) so it can sit in fixed arrays of the
// war and massacre models; a colour longer than the capacity is cut with an assertion.

#include <cstdint>

#include "common.pb.h"
#include "core/containers/simple_string.h"

namespace gameAPI {

struct CorporationLogoInfo {
    static constexpr unsigned kTextCapacity = 128;  // 127 characters and the terminator

    int32_t bg = 0;
    int32_t fg = 0;
    int32_t shape = 0;
    simple_string<kTextCapacity> bgColor;
    simple_string<kTextCapacity> fgColor;
    simple_string<kTextCapacity> shapeColor;

    // Absent fields read as 0 or an empty text.
    void fill(const game_logic::common::CorporationLogo& logo) {
        bg = static_cast<int32_t>(logo.background());
        fg = static_cast<int32_t>(logo.foreground());
        shape = static_cast<int32_t>(logo.shape());
        bgColor = logo.bg_color().c_str();
        fgColor = logo.fg_color().c_str();
        shapeColor = logo.shape_color().c_str();
    }
};

using LogoInfo = CorporationLogoInfo;

}  // namespace gameAPI
