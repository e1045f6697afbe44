// Compile-time checks for the typed columns of the layout tables (screens/LayoutColumns.h):
// whether two columns convert into each other, and whether a bare {x, y} could fill one,
// which would let any point stand in any column.
#pragma once

#include <type_traits>
#include <utility>

namespace layout_checks {

template <class A, class B>
constexpr bool kApart = !std::is_convertible_v<A, B> && !std::is_convertible_v<B, A>;

template <class... Columns>
struct AllApart : std::true_type {};
template <class First, class... Rest>
struct AllApart<First, Rest...>
    : std::bool_constant<(kApart<First, Rest> && ...) && AllApart<Rest...>::value> {};

template <class Column, class = void>
struct TakesBareBraces : std::false_type {};
template <class Column>
struct TakesBareBraces<Column, std::void_t<decltype(std::declval<Column&>() = {1.0f, 2.0f})>>
    : std::true_type {};

template <class Column, class = void>
struct TakesBareNumber : std::false_type {};
template <class Column>
struct TakesBareNumber<Column, std::void_t<decltype(std::declval<Column&>() = {1.0f})>>
    : std::true_type {};

template <class... Columns>
constexpr bool kNoneTakesBareBraces = (!TakesBareBraces<Columns>::value && ...);
template <class... Columns>
constexpr bool kNoneTakesBareNumber = (!TakesBareNumber<Columns>::value && ...);

}  // namespace layout_checks
