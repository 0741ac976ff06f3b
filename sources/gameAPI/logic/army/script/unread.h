#pragma once
// Arguments that the scripts pass and the model does not take: each is still read, so a
// wrong type keeps its warning, and then dropped.

#include <cstddef>
#include <tuple>
#include <utility>

#include "lua/luaBind.h"

namespace lua_support {

namespace detail {
template <auto F, class T, class Front, class Back, bool Member = lua::detail::Sig<decltype(F)>::member>
struct Unread;
template <auto F, class T, class... A, class... B>
struct Unread<F, T, std::tuple<A...>, std::tuple<B...>, false> {
    static lua::detail::RetOf<F> call(A... a, T, B... b) { return F(a..., b...); }
};
template <auto F, class T, class... A, class... B>
struct Unread<F, T, std::tuple<A...>, std::tuple<B...>, true> {
    static lua::detail::RetOf<F> call(lua::detail::SelfOf<F>& self, A... a, T, B... b) { return (self.*F)(a..., b...); }
};
template <auto F>
using Params = typename lua::detail::Sig<decltype(F)>::Args;
}  // namespace detail

// F with an argument of type T read before F's parameter At (a member's object not
// counted; At past the last: after them) and not passed on:
// unread<&techs::getProdCost, 2, bool> takes (type, level, flag).
template <auto F, size_t At, class T>
inline constexpr auto unread =
    &detail::Unread<F, T, typename lua::detail::Front<detail::Params<F>, std::make_index_sequence<At>>::type,
                    typename lua::detail::DropN<detail::Params<F>, At>::type>::call;

}  // namespace lua_support
