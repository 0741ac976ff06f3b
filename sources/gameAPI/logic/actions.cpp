#include "sources/gameAPI/logic/actions.h"

#include "core/prerequisites.h"

namespace gameAPI::actions {

bool isOwnMode() { return protocol::getMode() == StarBaseModes::modeOwn; }

void own(const char* name, std::initializer_list<Param> params) {
    if (!isOwnMode()) return;
    protocol::addAction(name, params);
}

void developer(const char* name, std::initializer_list<Param> params) {
    if (!QUV_CHECK_AS(protocol::getMode() == StarBaseModes::modeDeveloper, "gMode == StarBase::modeDeveloper")) return;
    protocol::addAction(name, params);
}

void editor(int index, std::initializer_list<Param> params) { protocol::addEditorAction(index, params); }

}  // namespace gameAPI::actions
