#pragma once

#include "engine/ZovraError.h"

#include <cassert>
#include <utility>
#include <variant>

// A value or a ZovraError, never both (std::expected arrives with C++23).
template <class T>
class Result {
public:
    Result(T value) : m_v(std::move(value)) {}
    Result(ZovraError error) : m_v(error) {}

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
    [[nodiscard]] ZovraError error() const
    {
        assert(!ok());
        return std::get<1>(m_v);
    }

private:
    std::variant<T, ZovraError> m_v;
};
