#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::plist {

// One value of an XML property list. Data and date elements are kept as strings.
class Value {
  public:
    enum class Type { None, Dict, Array, String, Real, Integer, Boolean };

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Real || type_ == Type::Integer; }
    bool isBool() const { return type_ == Type::Boolean; }

    // The value, or the fallback when it has another type.
    double number(double fallback = 0.0) const;
    std::int64_t integer(std::int64_t fallback = 0) const;
    bool boolean(bool fallback = false) const;
    const std::string& string() const { return text_; }

    // A dict's value under a key (the last one when a key repeats), or null.
    const Value* find(const std::string& key) const;
    const std::vector<std::string>& keys() const { return keys_; }  // dict, in file order
    const std::vector<Value>& items() const { return items_; }      // array items, dict values

    static Value makeString(std::string text, Type type = Type::String);
    static Value makeReal(double v);
    static Value makeInteger(std::int64_t v);
    static Value makeBool(bool v);
    static Value makeArray();
    static Value makeDict();
    void append(Value item);                    // to an array
    void insert(std::string key, Value value);  // to a dict

  private:
    Type type_ = Type::None;
    double real_ = 0.0;
    std::int64_t integer_ = 0;
    std::string text_;
    std::vector<std::string> keys_;
    std::vector<Value> items_;
};

}  // namespace engine::plist
