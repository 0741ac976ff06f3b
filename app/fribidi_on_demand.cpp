// FriBidi, opened when a text is first laid out: the first frame lays out none. When it
// cannot be opened, texts keep their logical order, unshaped.
#include <fribidi.h>

#include "app/on_demand.h"

namespace {

on_demand::Library gFribidi{"libfribidi.so.0"};

}  // namespace

extern "C" {

void fribidi_get_bidi_types(const FriBidiChar* str, const FriBidiStrIndex len, FriBidiCharType* btypes) {
    KORVESSA_ON_DEMAND(gFribidi, fribidi_get_bidi_types, , str, len, btypes);
}

void fribidi_get_joining_types(const FriBidiChar* str, const FriBidiStrIndex len, FriBidiJoiningType* jtypes) {
    KORVESSA_ON_DEMAND(gFribidi, fribidi_get_joining_types, , str, len, jtypes);
}

FriBidiLevel fribidi_get_par_embedding_levels_ex(const FriBidiCharType* bidi_types,
                                                 const FriBidiBracketType* bracket_types, const FriBidiStrIndex len,
                                                 FriBidiParType* pbase_dir, FriBidiLevel* embedding_levels) {
    KORVESSA_ON_DEMAND(gFribidi, fribidi_get_par_embedding_levels_ex, 0, bidi_types, bracket_types, len, pbase_dir,
                       embedding_levels);
}

void fribidi_join_arabic(const FriBidiCharType* bidi_types, const FriBidiStrIndex len,
                         const FriBidiLevel* embedding_levels, FriBidiArabicProp* ar_props) {
    KORVESSA_ON_DEMAND(gFribidi, fribidi_join_arabic, , bidi_types, len, embedding_levels, ar_props);
}

FriBidiLevel fribidi_reorder_line(FriBidiFlags flags, const FriBidiCharType* bidi_types, const FriBidiStrIndex len,
                                  const FriBidiStrIndex off, const FriBidiParType base_dir,
                                  FriBidiLevel* embedding_levels, FriBidiChar* visual_str, FriBidiStrIndex* map) {
    KORVESSA_ON_DEMAND(gFribidi, fribidi_reorder_line, 0, flags, bidi_types, len, off, base_dir, embedding_levels,
                       visual_str, map);
}

void fribidi_shape(FriBidiFlags flags, const FriBidiLevel* embedding_levels, const FriBidiStrIndex len,
                   FriBidiArabicProp* ar_props, FriBidiChar* str) {
    KORVESSA_ON_DEMAND(gFribidi, fribidi_shape, , flags, embedding_levels, len, ar_props, str);
}

}  // extern "C"
