// A small strict JSON reader for tests: checks that the tool's output is well-formed JSON
// and gives its values to assert on. Objects keep their keys in file order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw::test {

class Json {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    // Parses the whole text; anything malformed or left over throws std::runtime_error
    // saying where.
    static Json parse(std::string_view text);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Typed access; the wrong kind throws std::runtime_error.
    bool boolean() const;
    std::int64_t integer() const; // a number without fraction or exponent
    const std::string& string() const;
    const std::vector<Json>& array() const;
    const std::vector<std::pair<std::string, Json>>& object() const;

    // Member `key` of an object, or element i of an array; missing throws.
    const Json& operator[](std::string_view key) const;
    const Json& operator[](std::size_t i) const;
    bool has(std::string_view key) const;
    std::size_t size() const; // elements of an array or members of an object

    // The keys of an object, in order.
    std::vector<std::string> keys() const;

private:
    friend class JsonParser;
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    std::string m_text; // a string's value, or a number as written
    std::vector<Json> m_items;
    std::vector<std::pair<std::string, Json>> m_members;
};

} // namespace tw::test
