#pragma once
// Large cached requests. Some game data is downloaded as whole property-list documents
// from URLs that the scripts learn from the server. One named request per document keeps
// its URL, the parsed document (in memory and in "big_req_<name>.plist" in the
// documents storage) and a version, the server time of its download, which decides when
// it is downloaded again. The document goes to a script function named by the query.
// Main thread only.

#include <cstdint>

namespace plist {
class Element;
}

namespace gameAPI::big_request_loader {

// Reads the index and the cached documents; listens for event 132.
void init();
// Forgets every request and stops listening (the downloads in flight find no request).
void shutdown();

// True when the document was handed to the callback at once (or the name was empty),
// false when it comes with the download.
bool query(const char* name, const char* table, const char* function, bool temporary);
// Downloads again when the cached version is older than `version`.
void refresh(const char* name, int32_t version);
// Forgets every temporary request older than `version` that is not downloading.
void refreshTemporary(int32_t version);
void setUrl(const char* name, const char* url);
// Forgets the document and the URL of a request.
void clear(const char* name);

// The download stream's completion.
void onLoadComplete(bool success, const char* url, void* data, unsigned size, bool* keep);

// What a request holds, for tests and tools; false for an unknown name.
struct RequestState {
    bool temporary = false;
    int32_t version = 0;
    bool dataValid = false;
    bool downloading = false;
    bool waitingForUrl = false;
    const plist::Element* data = nullptr;
};
bool getState(const char* name, RequestState& out);
int getNumRequests();

}  // namespace gameAPI::big_request_loader
