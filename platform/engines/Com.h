// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The small piece of COM that the media engines and their clients speak: HRESULT results, class
// and interface identifiers, and objects that hand out their interfaces by identifier. Ownership
// is a std::shared_ptr shared by every interface of one object, in place of reference counts.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace engines {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

constexpr bool succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool failed(HRESULT hr) { return hr < 0; }

// A 128-bit identifier written as in the registry: "{8df7d168-2dd8-4c33-b9a9-33f885ce0f76}".
class Guid {
public:
    constexpr Guid() = default;

    // Parses the braced form at compile time; a malformed text does not compile when constexpr.
    static constexpr Guid fromString(std::string_view text)
    {
        Guid guid;
        if (text.size() != 38 || text.front() != '{' || text.back() != '}')
            throw "malformed GUID";
        std::size_t byte = 0;
        for (std::size_t i = 1; i + 1 < text.size();) {
            if (text[i] == '-') {
                ++i;
                continue;
            }
            guid.m_bytes[byte++] = static_cast<std::uint8_t>(hexDigit(text[i]) * 16 + hexDigit(text[i + 1]));
            i += 2;
        }
        if (byte != 16)
            throw "malformed GUID";
        return guid;
    }

    constexpr bool operator==(const Guid&) const = default;

private:
    static constexpr int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        throw "malformed GUID";
    }

    std::array<std::uint8_t, 16> m_bytes{};
};

// The base of every engine object. queryInterface answers the address of the interface `iid` as
// implemented by this object, or null when the object does not offer it.
// Interfaces derive from it virtually, so that an object offering several has one IUnknown.
class IUnknown {
public:
    static constexpr Guid kIid = Guid::fromString("{00000000-0000-0000-c000-000000000046}");

    virtual ~IUnknown() = default;
    virtual void* queryInterface(const Guid& iid) = 0;
};

// Asks `object` for the interface T (which names its identifier as T::kIid). The result shares
// ownership with `object`, as a COM reference would.
template <class T>
std::shared_ptr<T> interfaceCast(const std::shared_ptr<IUnknown>& object)
{
    if (!object)
        return {};
    auto* raw = static_cast<T*>(object->queryInterface(T::kIid));
    return raw ? std::shared_ptr<T>(object, raw) : std::shared_ptr<T>();
}

} // namespace engines
