#pragma once
// The row that hands out a model's property-list view to scripts.

#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"
#include "core/plist/script/model_view.h"
#include "sources/gameAPI/logic/TellingRequest.h"

namespace lua_support {

// The views a binding hands out, its one state, by one of them.
template <class Views>
Views& viewsOf(plist_lua::ModelView Views::*) {
    return gameAPI::moduleState<Views>();
}

// The row of a view: the view `view` (a member of a binding's views), rebuilt by the
// model's `fill`.
template <auto view, void (*fill)(plist::Elem)>
plist_lua::ScriptElem viewRow() {
    return (viewsOf(view).*view).rebuild(fill);
}

}  // namespace lua_support
