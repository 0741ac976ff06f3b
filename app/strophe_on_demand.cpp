// libstrophe (and libssl beneath it), opened when the chat first connects: nothing before
// the first frame needs it. When it cannot be opened, the chat's context is not made and
// the chat reports its error state.
#include <strophe.h>

#include "app/on_demand.h"

namespace {

on_demand::Library gStrophe{"libstrophe.so.0"};

}  // namespace

extern "C" {

void xmpp_initialize(void) { KORVESSA_ON_DEMAND(gStrophe, xmpp_initialize, ); }

xmpp_ctx_t* xmpp_ctx_new(const xmpp_mem_t* mem, const xmpp_log_t* log) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_ctx_new, nullptr, mem, log);
}

void xmpp_ctx_free(xmpp_ctx_t* ctx) { KORVESSA_ON_DEMAND(gStrophe, xmpp_ctx_free, , ctx); }
void xmpp_free(const xmpp_ctx_t* ctx, void* p) { KORVESSA_ON_DEMAND(gStrophe, xmpp_free, , ctx, p); }
void xmpp_run_once(xmpp_ctx_t* ctx, unsigned long timeout) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_run_once, , ctx, timeout);
}
void xmpp_stop(xmpp_ctx_t* ctx) { KORVESSA_ON_DEMAND(gStrophe, xmpp_stop, , ctx); }

xmpp_conn_t* xmpp_conn_new(xmpp_ctx_t* ctx) { KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_new, nullptr, ctx); }
int xmpp_conn_release(xmpp_conn_t* conn) { KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_release, 0, conn); }
xmpp_ctx_t* xmpp_conn_get_context(xmpp_conn_t* conn) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_get_context, nullptr, conn);
}
int xmpp_conn_is_connected(xmpp_conn_t* conn) { KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_is_connected, 0, conn); }
int xmpp_conn_is_connecting(xmpp_conn_t* conn) { KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_is_connecting, 0, conn); }
int xmpp_conn_is_disconnected(xmpp_conn_t* conn) { KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_is_disconnected, 1, conn); }

void xmpp_conn_set_cafile(xmpp_conn_t* const conn, const char* path) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_set_cafile, , conn, path);
}

int xmpp_conn_set_flags(xmpp_conn_t* conn, long flags) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_set_flags, XMPP_EINVOP, conn, flags);
}

void xmpp_conn_set_jid(xmpp_conn_t* conn, const char* jid) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_set_jid, , conn, jid);
}
void xmpp_conn_set_pass(xmpp_conn_t* conn, const char* pass) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_set_pass, , conn, pass);
}

void xmpp_conn_set_sockopt_callback(xmpp_conn_t* conn, xmpp_sockopt_callback callback) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_conn_set_sockopt_callback, , conn, callback);
}

int xmpp_connect_client(xmpp_conn_t* conn, const char* altdomain, unsigned short altport, xmpp_conn_handler callback,
                        void* userdata) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_connect_client, XMPP_EINVOP, conn, altdomain, altport, callback, userdata);
}

void xmpp_disconnect(xmpp_conn_t* conn) { KORVESSA_ON_DEMAND(gStrophe, xmpp_disconnect, , conn); }

void xmpp_handler_add(xmpp_conn_t* conn, xmpp_handler handler, const char* ns, const char* name, const char* type,
                      void* userdata) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_handler_add, , conn, handler, ns, name, type, userdata);
}

void xmpp_send(xmpp_conn_t* conn, xmpp_stanza_t* stanza) { KORVESSA_ON_DEMAND(gStrophe, xmpp_send, , conn, stanza); }

xmpp_stanza_t* xmpp_stanza_new(xmpp_ctx_t* ctx) { KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_new, nullptr, ctx); }

xmpp_stanza_t* xmpp_message_new(xmpp_ctx_t* ctx, const char* type, const char* to, const char* id) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_message_new, nullptr, ctx, type, to, id);
}

xmpp_stanza_t* xmpp_presence_new(xmpp_ctx_t* ctx) { KORVESSA_ON_DEMAND(gStrophe, xmpp_presence_new, nullptr, ctx); }
int xmpp_stanza_release(xmpp_stanza_t* stanza) { KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_release, 0, stanza); }

int xmpp_stanza_add_child(xmpp_stanza_t* stanza, xmpp_stanza_t* child) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_add_child, XMPP_EINVOP, stanza, child);
}

const char* xmpp_stanza_get_attribute(xmpp_stanza_t* stanza, const char* name) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_get_attribute, nullptr, stanza, name);
}

xmpp_stanza_t* xmpp_stanza_get_child_by_name(xmpp_stanza_t* stanza, const char* name) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_get_child_by_name, nullptr, stanza, name);
}

const char* xmpp_stanza_get_from(xmpp_stanza_t* stanza) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_get_from, nullptr, stanza);
}
char* xmpp_stanza_get_text(xmpp_stanza_t* stanza) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_get_text, nullptr, stanza);
}
const char* xmpp_stanza_get_type(xmpp_stanza_t* stanza) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_get_type, nullptr, stanza);
}

int xmpp_stanza_set_attribute(xmpp_stanza_t* stanza, const char* key, const char* value) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_set_attribute, XMPP_EINVOP, stanza, key, value);
}

int xmpp_stanza_set_name(xmpp_stanza_t* stanza, const char* name) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_set_name, XMPP_EINVOP, stanza, name);
}

int xmpp_stanza_set_text_with_size(xmpp_stanza_t* stanza, const char* text, size_t size) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_set_text_with_size, XMPP_EINVOP, stanza, text, size);
}

int xmpp_stanza_set_to(xmpp_stanza_t* stanza, const char* to) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_set_to, XMPP_EINVOP, stanza, to);
}

int xmpp_stanza_set_type(xmpp_stanza_t* stanza, const char* type) {
    KORVESSA_ON_DEMAND(gStrophe, xmpp_stanza_set_type, XMPP_EINVOP, stanza, type);
}

}  // extern "C"
