// The strict JSON reader for tests.
#include "MiniJson.h"

#include "model/Utf8.h"

#include <charconv>
#include <stdexcept>

namespace tw::test {

// Turns JSON text into a tree of Json values by recursive descent, and gives checked access to
// that tree. Json::parse builds a parser whose single cursor, m_pos, is shared by all the parsing
// methods: each one starts at the cursor and leaves it just past what it consumed. Malformed input
// ends in a std::runtime_error carrying the cursor's offset, so no partial tree comes back.
// Numbers stay as written until integer() converts them, and the Json accessors check the kind
// before handing out a value.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    Json document()
    {
        // Depth 0 is the outermost value. Only whitespace may follow it, so "1 2" fails at offset
        // 2.
        Json value = parseValue(0);
        skipSpace();
        if (m_pos != m_text.size())
            fail("text after the JSON value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("bad JSON at offset " + std::to_string(m_pos) + ": " + what);
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() &&
            (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    // Moves the cursor only on a full match, so a failed try leaves it in place for the next
    // alternative. Near the end substr gives a shorter piece, which simply compares unequal.
    bool consume(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    void expect(char c)
    {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            fail(std::string("expected '") + c + "'");
        ++m_pos;
    }

    // Picks the kind from the first character after whitespace and recurses for members and
    // elements, passing depth + 1. On return the cursor is just past the value; whitespace after
    // it is left to the caller.
    Json parseValue(int depth)
    {
        // Bounds the recursion, so deeply nested input ends in an error rather than exhausting the
        // stack. Depth 200 still passes, which allows 201 levels counting the outermost.
        if (depth > 200)
            fail("nested too deeply");
        skipSpace();
        if (m_pos >= m_text.size())
            fail("unexpected end");
        Json v;
        char c = m_text[m_pos];
        if (c == '{') {
            ++m_pos;
            v.m_kind = Json::Kind::Object;
            skipSpace();
            // An empty object has to be caught here, because the loop below insists on a key. For
            // the same reason a trailing comma, as in {"a":1,}, fails at the closing brace.
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return v;
            }
            for (;;) {
                skipSpace();
                if (m_pos >= m_text.size() || m_text[m_pos] != '"')
                    fail("expected a key");
                std::string key = parseString();
                expect(':');
                // Members are appended without looking for an equal key, so duplicates all stay in
                // the list, in text order.
                v.m_members.emplace_back(std::move(key), parseValue(depth + 1));
                skipSpace();
                if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                    ++m_pos;
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            ++m_pos;
            v.m_kind = Json::Kind::Array;
            skipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return v;
            }
            for (;;) {
                // After a comma another value is required: in [1,] the recursive call meets ']'
                // and fails with an unexpected character.
                v.m_items.push_back(parseValue(depth + 1));
                skipSpace();
                if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                    ++m_pos;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.m_kind = Json::Kind::String;
            v.m_text = parseString();
            return v;
        }
        // Only the word itself is matched. In "truex" the x stays at the cursor and is rejected by
        // whoever reads next.
        if (consume("true")) {
            v.m_kind = Json::Kind::Bool;
            v.m_bool = true;
            return v;
        }
        if (consume("false")) {
            v.m_kind = Json::Kind::Bool;
            return v;
        }
        if (consume("null"))
            return v;
        if (c == '-' || (c >= '0' && c <= '9')) {
            v.m_kind = Json::Kind::Number;
            v.m_text = parseNumber();
            return v;
        }
        fail(std::string("unexpected character '") + c + "'");
    }

    // Checks the number's grammar and returns its exact characters, so nothing is rounded or
    // overflows here. The caller has already seen '-' or a digit at the cursor, which is why the
    // first read needs no bounds check.
    std::string parseNumber()
    {
        std::size_t start = m_pos;
        auto digits = [&] {
            std::size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            if (m_pos == from)
                fail("expected a digit");
        };
        if (m_text[m_pos] == '-')
            ++m_pos;
        // A leading zero stands alone: for "01" the number ends after 0 and the 1 is left over,
        // which then fails as stray text.
        if (m_pos < m_text.size() && m_text[m_pos] == '0')
            ++m_pos;
        else
            digits();
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            digits();
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            digits();
        }
        return std::string(m_text.substr(start, m_pos - start));
    }

    // Reads exactly four hex digits, shifting the value left by four bits for each: "00e9" gives
    // 0xE9. The length check up front lets the loop index without testing for the end.
    unsigned hex4()
    {
        if (m_pos + 4 > m_text.size())
            fail("short \\u escape");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            char h = m_text[m_pos++];
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                value |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                value |= static_cast<unsigned>(h - 'A' + 10);
            else
                fail("bad hex digit");
        }
        return value;
    }

    // The opening quote is at m_pos. Raw bytes 0x80 and above pass through; the tests check
    // UTF-8 validity separately where it matters.
    std::string parseString()
    {
        ++m_pos;
        std::string out;
        for (;;) {
            if (m_pos >= m_text.size())
                fail("unterminated string");
            // The unsigned cast matters for the control character test: where char is signed,
            // bytes from 0x80 up would be negative and count as below 0x20.
            unsigned char c = static_cast<unsigned char>(m_text[m_pos++]);
            if (c == '"')
                return out;
            if (c < 0x20)
                fail("raw control character in a string");
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                continue;
            }
            if (m_pos >= m_text.size())
                fail("unterminated escape");
            char e = m_text[m_pos++];
            switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                char32_t cp = hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (!consume("\\u"))
                        fail("lone high surrogate");
                    char32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail("bad low surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    fail("lone low surrogate");
                }
                appendUtf8(out, cp);
                break;
            }
            default: fail(std::string("bad escape \\") + e);
            }
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The parser only views the text, and the tree holds its own strings, so the text need not outlive
// this call.
Json Json::parse(std::string_view text) { return JsonParser(text).document(); }

namespace {
[[noreturn]] void wrongKind(const char* wanted) { throw std::runtime_error(std::string("JSON value is not ") + wanted); }
} // namespace

bool Json::boolean() const
{
    if (m_kind != Kind::Bool)
        wrongKind("a boolean");
    return m_bool;
}

// Converts the stored characters on each call. from_chars must consume them all: "1.5" stops at
// the dot and "1e3" at the e, so both throw, as does a value outside 64 bits.
std::int64_t Json::integer() const
{
    if (m_kind != Kind::Number)
        wrongKind("a number");
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(m_text.data(), m_text.data() + m_text.size(), value);
    if (error != std::errc() || end != m_text.data() + m_text.size())
        throw std::runtime_error("JSON number " + m_text + " is not an integer");
    return value;
}

const std::string& Json::string() const
{
    if (m_kind != Kind::String)
        wrongKind("a string");
    return m_text;
}

const std::vector<Json>& Json::array() const
{
    if (m_kind != Kind::Array)
        wrongKind("an array");
    return m_items;
}

const std::vector<std::pair<std::string, Json>>& Json::object() const
{
    if (m_kind != Kind::Object)
        wrongKind("an object");
    return m_members;
}

// Searches from the front, so the first of several equal keys wins. The reference points into this
// value and lasts no longer than it does.
const Json& Json::operator[](std::string_view key) const
{
    for (const auto& [k, v] : object())
        if (k == key)
            return v;
    throw std::runtime_error("JSON object has no member \"" + std::string(key) + "\"");
}

const Json& Json::operator[](std::size_t i) const
{
    const auto& items = array();
    if (i >= items.size())
        throw std::runtime_error("JSON array has no element " + std::to_string(i));
    return items[i];
}

bool Json::has(std::string_view key) const
{
    for (const auto& member : object())
        if (member.first == key)
            return true;
    return false;
}

// Anything but an array goes through object(), so asking a string or number for its size throws.
std::size_t Json::size() const { return m_kind == Kind::Array ? m_items.size() : object().size(); }

std::vector<std::string> Json::keys() const
{
    std::vector<std::string> out;
    for (const auto& member : object())
        out.push_back(member.first);
    return out;
}

} // namespace tw::test
