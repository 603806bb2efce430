#pragma once
// Reads the JSON that the writer makes (and any other JSON text) into a small tree, for the
// readers of the audit trail. Strict: anything that is not one whole JSON value fails, so a
// line torn by a crash is told apart from an entry.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ardevo::json {

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

class Value {
public:
    Value() = default;  // null
    explicit Value(bool b) : m_v(b) {}
    explicit Value(double d) : m_v(d) {}
    explicit Value(std::string s) : m_v(std::move(s)) {}
    explicit Value(Array a) : m_v(std::move(a)) {}
    explicit Value(Object o) : m_v(std::move(o)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_v); }
    const bool* AsBool() const { return std::get_if<bool>(&m_v); }
    const double* AsNumber() const { return std::get_if<double>(&m_v); }
    const std::string* AsString() const { return std::get_if<std::string>(&m_v); }
    const Array* AsArray() const { return std::get_if<Array>(&m_v); }
    const Object* AsObject() const { return std::get_if<Object>(&m_v); }
    // The member `key` of an object, or nullptr (also when this is no object).
    const Value* Find(std::string_view key) const;

private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> m_v;
};

// The one value `text` holds (surrounding white space allowed), or none when it is not JSON.
// Strings come out as UTF-8; nesting deeper than 64 levels is refused.
std::optional<Value> Parse(std::string_view text);

}  // namespace ardevo::json
