#pragma once
// A visitor made of lambdas, for std::visit over the reader's actions:
// std::visit(overloaded{[](const A&) {...}, [](const B&) {...}}, action).

namespace zelmor::playlist {

template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;  // clang 14 does not deduce aggregates by itself

}  // namespace zelmor::playlist
