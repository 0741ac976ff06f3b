#include "sources/gameAPI/script/BindingRequest.h"

#include <utility>

#include "core/quv_log.h"
#include "sources/gameAPI/logic/BaseContext.h"

namespace lua_support {

void tellBase(const char* handler) {
    if (gameAPI::BaseContext* base = gameAPI::currentBase()) base->callScript(handler);
}

bool startTelling(gameAPI::protocol::Request& request, const std::string& path, const gs_protocol::KeyValues& params,
                  const TellingTexts& texts, std::function<bool(const void*, uint32_t)> read) {
    if (request.isPending()) return false;
    const bool started = request.start(path, params, [texts, read = std::move(read)](const GSResponseInfo& info) {
        const bool completed = gameAPI::protocol::readAnswer(info, texts.failedText, read);
        if (texts.doneText) QUV_LOG_INFO("%s", texts.doneText);
        if (completed || texts.doneText) tellBase(texts.handler);
    });
    if (!started) QUV_LOG_ERROR("%s", texts.errorText);
    return started;
}

}  // namespace lua_support
