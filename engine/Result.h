#pragma once

#include "engine/ZovraError.h"

#include <cassert>
#include <utility>
#include <variant>

// A value or a failure, never both (std::expected arrives with C++23). The
// engine fails with a ZovraError; the file layer and the command line with a
// Failure (files/Failure.h), which says why in words.
template <class T, class E = ZovraError>
class Result {
public:
    Result(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_v(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T& value() const&
    {
        assert(ok());
        return std::get<0>(m_v);
    }
    [[nodiscard]] T& value() &
    {
        assert(ok());
        return std::get<0>(m_v);
    }
    [[nodiscard]] T&& value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_v));
    }
    [[nodiscard]] const E& error() const
    {
        assert(!ok());
        return std::get<1>(m_v);
    }

private:
    std::variant<T, E> m_v;
};

// Done, or a failure: for steps that give nothing back.
template <class E>
class Result<void, E> {
public:
    Result() = default;
    Result(E error) : m_error(std::move(error)), m_failed(true) {}

    [[nodiscard]] bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const E& error() const
    {
        assert(!ok());
        return m_error;
    }

private:
    E m_error{};
    bool m_failed = false;
};
