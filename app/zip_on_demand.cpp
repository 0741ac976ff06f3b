// libzip (and libcrypto beneath it), opened when an archive is first used: nothing before
// the first frame needs it. When it cannot be opened, archives fail to open.
#include <zip.h>

#include <cstring>

#include "app/on_demand.h"

namespace {

on_demand::Library gZip{"libzip.so.4"};

}  // namespace

extern "C" {

zip_t* zip_open(const char* path, int flags, int* errorp) {
    static void* const real = on_demand::symbol(gZip, "zip_open");
    if (!real) {
        if (errorp) *errorp = ZIP_ER_OPEN;
        return nullptr;
    }
    return reinterpret_cast<decltype(&zip_open)>(real)(path, flags, errorp);
}

int zip_close(zip_t* za) { KORVESSA_ON_DEMAND(gZip, zip_close, -1, za); }
void zip_discard(zip_t* za) { KORVESSA_ON_DEMAND(gZip, zip_discard, , za); }
int zip_delete(zip_t* za, zip_uint64_t index) { KORVESSA_ON_DEMAND(gZip, zip_delete, -1, za, index); }

zip_int64_t zip_dir_add(zip_t* za, const char* name, zip_flags_t flags) {
    KORVESSA_ON_DEMAND(gZip, zip_dir_add, -1, za, name, flags);
}

int zip_error_code_zip(const zip_error_t* error) {
    KORVESSA_ON_DEMAND(gZip, zip_error_code_zip, ZIP_ER_INTERNAL, error);
}
int zip_fclose(zip_file_t* zf) { KORVESSA_ON_DEMAND(gZip, zip_fclose, -1, zf); }

zip_int64_t zip_file_add(zip_t* za, const char* name, zip_source_t* source, zip_flags_t flags) {
    KORVESSA_ON_DEMAND(gZip, zip_file_add, -1, za, name, source, flags);
}

int zip_file_replace(zip_t* za, zip_uint64_t index, zip_source_t* source, zip_flags_t flags) {
    KORVESSA_ON_DEMAND(gZip, zip_file_replace, -1, za, index, source, flags);
}

zip_file_t* zip_fopen_index(zip_t* za, zip_uint64_t index, zip_flags_t flags) {
    KORVESSA_ON_DEMAND(gZip, zip_fopen_index, nullptr, za, index, flags);
}

zip_int64_t zip_fread(zip_file_t* zf, void* buffer, zip_uint64_t length) {
    KORVESSA_ON_DEMAND(gZip, zip_fread, -1, zf, buffer, length);
}

zip_error_t* zip_get_error(zip_t* za) { KORVESSA_ON_DEMAND(gZip, zip_get_error, nullptr, za); }

const char* zip_get_name(zip_t* za, zip_uint64_t index, zip_flags_t flags) {
    KORVESSA_ON_DEMAND(gZip, zip_get_name, nullptr, za, index, flags);
}

zip_int64_t zip_get_num_entries(zip_t* za, zip_flags_t flags) {
    KORVESSA_ON_DEMAND(gZip, zip_get_num_entries, -1, za, flags);
}

zip_int64_t zip_name_locate(zip_t* za, const char* name, zip_flags_t flags) {
    KORVESSA_ON_DEMAND(gZip, zip_name_locate, -1, za, name, flags);
}

zip_source_t* zip_source_buffer(zip_t* za, const void* data, zip_uint64_t length, int freep) {
    KORVESSA_ON_DEMAND(gZip, zip_source_buffer, nullptr, za, data, length, freep);
}

void zip_source_free(zip_source_t* source) { KORVESSA_ON_DEMAND(gZip, zip_source_free, , source); }

int zip_stat_index(zip_t* za, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st) {
    KORVESSA_ON_DEMAND(gZip, zip_stat_index, -1, za, index, flags, st);
}

void zip_stat_init(zip_stat_t* st) {
    static void* const real = on_demand::symbol(gZip, "zip_stat_init");
    if (real) return reinterpret_cast<decltype(&zip_stat_init)>(real)(st);
    if (st) memset(st, 0, sizeof(*st));
}
int zip_unchange(zip_t* za, zip_uint64_t index) { KORVESSA_ON_DEMAND(gZip, zip_unchange, -1, za, index); }
int zip_unchange_archive(zip_t* za) { KORVESSA_ON_DEMAND(gZip, zip_unchange_archive, -1, za); }

}  // extern "C"
