/*
 * Turns single JSON values of a scenario into checked C++ values. A reader either returns a value
 * within its limits or ends in Fail, which throws, so callers carry no error path of their own.
 * FloatValue reports through a flag instead, so that VectorValue and Float32Value can word their
 * own message. No reader keeps a result between calls, and the caller's context string goes
 * unchanged to the front of the message.
 */
#include "world/scenario_reading.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "world/world_form_kinds.h"

namespace sim::scenario_reading {

[[noreturn]] void Fail(const std::string& context, const std::string& problem) {
    throw Mistake{context + ": " + problem};
}

// The replace handler swaps invalid UTF-8 for a substitute character. The default handler would
// throw the library's own exception while a Mistake is still being worded.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Hex8(std::uint32_t formId) {
    // Eight digits and the terminating NUL: a 32-bit value never needs more, and 0x1A gives
    // "0000001A".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", formId);
    return text;
}

void CheckMembers(const Json& object, std::initializer_list<std::string_view> allowed,
                  const std::string& context) {
    // Stops at the first unknown key, so a scenario with several of them has one reported per
    // reading.
    for (const auto& [key, value] : object.items()) {
        bool known = key == "comment";
        for (std::string_view name : allowed) {
            known = known || key == name;
        }
        if (!known) {
            Fail(context, "unknown member " + Quoted(key));
        }
    }
}

// The pointer leads into the object and lasts only as long as that member does. A member written
// as null still gives a pointer, to a JSON null, so callers can tell it from an absent one.
const Json* Member(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() ? &*found : nullptr;
}

std::string StringValue(const Json& value, const std::string& context, const char* name) {
    if (!value.is_string()) {
        Fail(context, Quoted(name) + " must be a string");
    }
    return value.get<std::string>();
}

const Json& ArrayMember(const Json& object, const char* name, const std::string& context) {
    // Static because a reference to it is returned and has to outlive the call. An explicit null
    // does not count as absent and fails the array test below.
    static const Json kEmpty = Json::array();
    const Json* value = Member(object, name);
    if (value == nullptr) {
        return kEmpty;
    }
    if (!value->is_array()) {
        Fail(context, Quoted(name) + " must be an array");
    }
    return *value;
}

bool BoolValue(const Json& value, const std::string& context, const char* name) {
    if (!value.is_boolean()) {
        Fail(context, Quoted(name) + " must be true or false");
    }
    return value.get<bool>();
}

std::int64_t IntegerValue(const Json& value, const std::string& context, const char* name,
                          std::int64_t most) {
    // Unsigned numbers count as integers here too. One past the signed 64-bit range, such as
    // 18446744073709551615, converts to -1 and is refused by the test below zero; 3.0 is a float
    // to the library and is refused as well.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        value.get<std::int64_t>() > most) {
        Fail(context, Quoted(name) + " must be a whole number from 0 to " + std::to_string(most));
    }
    return value.get<std::int64_t>();
}

namespace {

bool IsHexDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}  // namespace

std::uint32_t FormIdText(const std::string& text, const std::string& context,
                         const std::string& name) {
    // The exact length and the digit test come before stoul, which would otherwise accept a sign,
    // leading blanks or a "0x" prefix. Eight digits also cannot exceed 32 bits.
    if (text.size() != 8 || !IsHexDigits(text)) {
        Fail(context, name + " must be a form ID of 8 hexadecimal digits, like \"00012E46\"");
    }
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

std::uint32_t FormIdValue(const Json& value, const std::string& context, const char* name) {
    // A value that is not a string goes on as empty text, which fails the length test, so both
    // mistakes give the same message.
    return FormIdText(value.is_string() ? value.get<std::string>() : "", context, Quoted(name));
}

std::uint32_t FlagsValue(const Json& value, const std::string& context, const char* name,
                         std::uint32_t most) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // "0x" with one to eight digits, so stoull cannot overflow. Text of another shape, or a
        // number above `most`, falls through to the message at the end.
        if (text.size() > 2 && text.size() <= 10 && (text[0] == '0') &&
            (text[1] == 'x' || text[1] == 'X') && IsHexDigits(text.substr(2))) {
            const std::uint64_t number = std::stoull(text.substr(2), nullptr, 16);
            if (number <= most) {
                return static_cast<std::uint32_t>(number);
            }
        }
    } else if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
               value.get<std::int64_t>() <= static_cast<std::int64_t>(most)) {
        return static_cast<std::uint32_t>(value.get<std::int64_t>());
    }
    // The example in the message is the limit itself: for a `most` of 255 it reads "0xFF".
    char example[16];
    std::snprintf(example, sizeof example, "0x%X", most);
    Fail(context, Quoted(name) + " must be a whole number from 0 to " + std::to_string(most) +
                      " or the same in hexadecimal, like \"" + example + "\"");
}

float FloatValue(const Json& value, bool* ok) {
    *ok = true;
    if (value.is_number()) {
        const double number = value.get<double>();
        // Tested before the cast, because converting a double beyond the float range is undefined.
        // 1e39 is refused, while 0.1 is merely rounded to the nearest float.
        if (std::isfinite(number) && std::fabs(number) <= FLT_MAX) {
            return static_cast<float>(number);
        }
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "NaN") {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == "inf" || text == "-inf") {
            const float infinity = std::numeric_limits<float>::infinity();
            return text == "inf" ? infinity : -infinity;
        }
        if (text == "-0.0") {
            return -0.0f;
        }
    }
    *ok = false;
    return 0.0f;
}

std::array<float, 3> VectorValue(const Json& value, const std::string& context, const char* name) {
    std::array<float, 3> vector{};
    // The size is checked before any indexing, since reading past the end of a const JSON array is
    // undefined. The loop then stops at the first bad element.
    bool ok = value.is_array() && value.size() == vector.size();
    for (std::size_t index = 0; ok && index < vector.size(); ++index) {
        vector[index] = FloatValue(value[index], &ok);
    }
    if (!ok) {
        Fail(context, Quoted(name) +
                          " must be an array of 3 numbers, each within the range of a 32-bit "
                          "float or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\"");
    }
    return vector;
}

std::uint8_t FormTypeValue(const Json& value, const std::string& context) {
    std::uint8_t type = 0;
    // A string is looked up only as a signature, so "45" in quotes is not read as the number 45.
    if (value.is_string()) {
        const std::string signature = value.get<std::string>();
        if (!ParseFormTypeSignature(signature, &type)) {
            Fail(context, "unknown form type " + Quoted(signature));
        }
        return type;
    }
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        IsKnownFormType(static_cast<std::uint32_t>(value.get<std::int64_t>()))) {
        return static_cast<std::uint8_t>(value.get<std::int64_t>());
    }
    Fail(context, "\"type\" must be a record signature like \"NPC_\" or a form type number from " +
                      std::string("0 to ") + std::to_string(FormTypeCount() - 1));
}

std::string Signature(host::FormType type) {
    return std::string(FormTypeSignature(static_cast<std::uint8_t>(type)));
}

// The parser stores numbers without a minus sign as unsigned, so these take the first branch and
// negative ones the second.
std::int32_t Int32Value(const Json& value, const std::string& context, const char* name) {
    // An unsigned JSON number past the signed range would read as a negative one.
    const bool inRange =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <=
                  static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
            : value.is_number_integer() &&
                  value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                  value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!inRange) {
        Fail(context, Quoted(name) + " must be a whole number from -2147483648 to 2147483647");
    }
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

float Float32Value(const Json& value, const std::string& context, const char* name) {
    bool ok = false;
    const float number = FloatValue(value, &ok);
    if (!ok) {
        Fail(context, Quoted(name) +
                          " must be a 32-bit float: a number within its range or one of "
                          "\"NaN\", \"inf\", \"-inf\", \"-0.0\"");
    }
    return number;
}

// Hands the form ID back unchanged, so a caller can check and store it in one expression. A
// missing kind and a wrong kind give different messages, and `what` leads both.
std::uint32_t RequireKind(std::uint32_t formId, std::optional<host::FormType> kind,
                          const std::string& context, const char* what, host::FormType wanted) {
    if (!kind) {
        Fail(context, std::string(what) + " " + Hex8(formId) + " is not defined");
    }
    if (*kind != wanted) {
        Fail(context, std::string(what) + " " + Hex8(formId) + " is " + Signature(*kind) +
                          ", not " + Signature(wanted));
    }
    return formId;
}

}  // namespace sim::scenario_reading
