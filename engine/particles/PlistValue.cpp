/*
 * Holds one property-list value behind a type tag: the make functions set the tag, and the typed
 * readers check it and give the fallback on a mismatch. A dict rests on keys_ and items_ running
 * in parallel, which insert keeps and find relies on.
 */
#include "engine/particles/PlistValue.h"

namespace engine::plist {

double Value::number(double fallback) const {
    if (type_ == Type::Real) return real_;
    if (type_ == Type::Integer) return static_cast<double>(integer_);
    return fallback;
}

// A Real is not rounded: makeReal(2.0) read here gives the fallback, while number() takes both
// kinds.
std::int64_t Value::integer(std::int64_t fallback) const {
    return type_ == Type::Integer ? integer_ : fallback;
}

bool Value::boolean(bool fallback) const {
    return type_ == Type::Boolean ? integer_ != 0 : fallback;
}

// Scans from the end so that the latest duplicate wins. The pointer goes into items_, so a later
// insert may leave it dangling.
const Value* Value::find(const std::string& key) const {
    for (std::size_t i = keys_.size(); i-- > 0;) {
        if (keys_[i] == key) return &items_[i];
    }
    return nullptr;
}

Value Value::makeString(std::string text, Type type) {
    Value v;
    v.type_ = type;
    v.text_ = std::move(text);
    return v;
}

Value Value::makeReal(double r) {
    Value v;
    v.type_ = Type::Real;
    v.real_ = r;
    return v;
}

Value Value::makeInteger(std::int64_t i) {
    Value v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}

Value Value::makeBool(bool b) {
    Value v;
    v.type_ = Type::Boolean;
    v.integer_ = b ? 1 : 0;
    return v;
}

Value Value::makeArray() {
    Value v;
    v.type_ = Type::Array;
    return v;
}

Value Value::makeDict() {
    Value v;
    v.type_ = Type::Dict;
    return v;
}

void Value::append(Value item) {
    items_.push_back(std::move(item));
}

void Value::insert(std::string key, Value value) {
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

}  // namespace engine::plist
