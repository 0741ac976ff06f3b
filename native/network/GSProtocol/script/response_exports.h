#pragma once
// Script exports of server requests: the class "Response" (a finished request's record,
// lent to a script for one call), the group "GSProtocolResponse" and the server-time
// functions.

#include "core/live_object.h"
#include "core/plist/script/elem_exports.h"
#include "network/GSProtocol/GSProtocol.h"

namespace gs_lua {

// A finished request's record lent to a script call (the record of event 80 lives no
// longer). A handle kept past the call, and any "Elem" of its answer, is refused with a
// logged error instead of reading a record that is gone.
class LentResponse : public LiveObject {
public:
    explicit LentResponse(const GSResponseInfo& info) : mInfo(info), mTree(info.info) {}
    LentResponse(const LentResponse&) = delete;
    LentResponse& operator=(const LentResponse&) = delete;

    const GSResponseInfo& info() const { return mInfo; }
    const plist_lua::TreeOwner& tree() const { return mTree; }

private:
    const GSResponseInfo& mInfo;
    plist_lua::TreeOwner mTree;
};

}  // namespace gs_lua

// Adds the class, its constants and the functions to the registration lists.
void registerResponseExports();
