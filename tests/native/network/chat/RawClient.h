#pragma once
// A plain libstrophe client driven from the test's thread: it records every stanza it
// gets and sends stanzas written by hand (a peer that follows the chat's rules, or one
// that does not).

#include <strophe.h>

#include <string>
#include <vector>

namespace test {

class RawClient {
public:
    RawClient(const std::string& user, const std::string& password, int port, const std::string& caFile) {
        mContext = xmpp_ctx_new(nullptr, nullptr);
        mConnection = xmpp_conn_new(mContext);
        xmpp_conn_set_jid(mConnection, (user + "@localhost").c_str());
        xmpp_conn_set_pass(mConnection, password.c_str());
        xmpp_conn_set_flags(mConnection, XMPP_CONN_FLAG_MANDATORY_TLS);
        xmpp_conn_set_cafile(mConnection, caFile.c_str());
        xmpp_connect_client(mConnection, nullptr, static_cast<unsigned short>(port), onConnection, this);
    }
    ~RawClient() {
        xmpp_conn_release(mConnection);
        xmpp_ctx_free(mContext);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void step() { xmpp_run_once(mContext, 1); }
    bool connected() const { return mConnected; }

    // Enters a room the way current clients do (with the MUC element).
    void join(const std::string& roomJidWithNick) {
        xmpp_stanza_t* p = xmpp_presence_new(mContext);
        xmpp_stanza_set_to(p, roomJidWithNick.c_str());
        xmpp_stanza_t* x = xmpp_stanza_new(mContext);
        xmpp_stanza_set_name(x, "x");
        xmpp_stanza_set_ns(x, "http://jabber.org/protocol/muc");
        xmpp_stanza_add_child(p, x);
        xmpp_stanza_release(x);
        xmpp_send(mConnection, p);
        xmpp_stanza_release(p);
    }
    void sendRaw(const std::string& xml) { xmpp_send_raw_string(mConnection, "%s", xml.c_str()); }

    // Every received stanza as text, oldest first.
    std::vector<std::string> stanzas;
    bool received(const std::string& needle) const {
        for (const std::string& s : stanzas)
            if (s.find(needle) != std::string::npos) return true;
        return false;
    }

private:
    static void onConnection(xmpp_conn_t* conn, xmpp_conn_event_t event, int, xmpp_stream_error_t*, void* self) {
        auto* c = static_cast<RawClient*>(self);
        c->mConnected = event == XMPP_CONN_CONNECT;
        if (event == XMPP_CONN_CONNECT) xmpp_handler_add(conn, onStanza, nullptr, nullptr, nullptr, self);
    }
    static int onStanza(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* self) {
        char* text = nullptr;
        size_t length = 0;
        if (xmpp_stanza_to_text(stanza, &text, &length) == XMPP_EOK) {
            static_cast<RawClient*>(self)->stanzas.emplace_back(text, length);
            xmpp_free(xmpp_conn_get_context(conn), text);
        }
        return 1;
    }

    xmpp_ctx_t* mContext;
    xmpp_conn_t* mConnection;
    bool mConnected = false;
};

}  // namespace test
