#include "sources/gameplay/battle/view.h"

namespace battle {

namespace {
View gNullView;
View* gView = &gNullView;
}  // namespace

View& view() { return *gView; }

void setView(View* v) { gView = v ? v : &gNullView; }

}  // namespace battle
