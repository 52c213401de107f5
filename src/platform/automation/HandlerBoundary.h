#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace rv {

// Event handlers ignore errors: whatever a handler raises ends that handler and nothing
// more. An error let through to the event loop would end the program, so every way the
// event loop enters the library runs through runHandler: the event overrides call it around
// their body, and slots are connected with connectHandler.
template <class Handler> void runHandler(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        // Ignored, as every handler's errors are.
    }
}

// The same for a handler with a result (an event override's "handled"): the fallback when
// the handler raised.
template <class Result, class Handler>
Result runHandler(Result fallback, Handler&& handler) noexcept
{
    try {
        return std::forward<Handler>(handler)();
    } catch (...) {
        return fallback;
    }
}

namespace handler_detail {

// A member function bound to its receiver; callable exactly where the member is.
template <class Receiver, class Member> struct BoundMember {
    Receiver* receiver;
    Member member;
    template <class... Args>
    auto operator()(Args&&... args) const
        -> decltype(std::invoke(member, receiver, std::forward<Args>(args)...))
    {
        return std::invoke(member, receiver, std::forward<Args>(args)...);
    }
};

template <class Slot, class Tuple, std::size_t... I>
constexpr bool takesFirst(std::index_sequence<I...>)
{
    return std::is_invocable_v<Slot&, std::tuple_element_t<I, Tuple>...>;
}

// Calls the slot with as many of the signal's leading arguments as it takes, like connect.
template <std::size_t N, class Slot, class Tuple> void callWithFirst(Slot& slot, Tuple& arguments)
{
    if constexpr (takesFirst<Slot, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::invoke(slot, std::get<I>(arguments)...);
        }
        (std::make_index_sequence<N>{});
    } else if constexpr (N > 0) {
        callWithFirst<N - 1>(slot, arguments);
    } else {
        static_assert(N > 0, "the slot cannot be called with the signal's arguments");
    }
}

} // namespace handler_detail

// QObject::connect for handlers: the slot (a callable, or a member function of receiver)
// runs through runHandler. The connection lives as long as sender and receiver.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection connectHandler(const Sender* sender, Signal signal, Receiver* receiver,
                                       Slot slot)
{
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        using Bound = handler_detail::BoundMember<Receiver, Slot>;
        return connectHandler(sender, signal, receiver, Bound{receiver, slot});
    } else {
        return QObject::connect(
            sender, signal, receiver, [slot = std::move(slot)](auto&&... args) mutable -> void {
                auto arguments = std::forward_as_tuple(args...);
                runHandler(
                    [&] { handler_detail::callWithFirst<sizeof...(args)>(slot, arguments); });
            });
    }
}

} // namespace rv
