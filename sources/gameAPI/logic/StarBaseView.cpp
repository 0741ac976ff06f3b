#include "sources/gameAPI/logic/StarBaseView.h"

namespace gameAPI {

NullStarBaseView& nullStarBaseView() {
    static NullStarBaseView view;
    return view;
}

}  // namespace gameAPI
