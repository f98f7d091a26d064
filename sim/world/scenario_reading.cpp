/*
 * Checks single JSON values from a scenario and converts them to C++ values, wording a one-line
 * mistake when one does not fit. Most readers either return a usable value or end in Fail, which
 * throws, so their callers have no error result to test. FloatValue instead reports through a
 * flag, which lets VectorValue and Float32Value each word their own failure. Form IDs pass from
 * FormIdValue through FormIdAt to FormIdText, with the place's wording carried along for the
 * message. Nothing is remembered between calls, so the readers may be called in any order.
 */
#include "world/scenario_reading.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "nearest_name.h"
#include "world/world_form_kinds.h"

namespace sim::scenario_reading {

[[noreturn]] void Fail(const std::string& context, const std::string& problem) {
    // Mistake does not derive from std::exception, so a handler for that type does not catch it.
    throw Mistake{context.empty() ? problem : context + ": " + problem};
}

std::string EntryName(std::size_t index, std::string_view list) {
    return "entry " + std::to_string(index + 1) + " of " + Quoted(list);
}

std::string Within(const std::string& context, const std::string& place) {
    return context.empty() ? place : context + ": " + place;
}

std::string Given(const Json& value) {
    // Enough to recognise the value by; a cut never splits a UTF-8 sequence.
    constexpr std::size_t kMostShown = 40;
    // An indent of -1 keeps the dump on one line. Without the replace handler, invalid UTF-8 would
    // make dump throw its own exception in place of the mistake being worded.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() <= kMostShown) {
        return text;
    }
    // Leaves room for the three dots, so a cut text has at most 40 bytes. text[cut] is the first
    // byte dropped: while it is a continuation byte, the cut moves back to the start of that
    // character. A two-byte character at bytes 36 and 37 moves the cut from 37 to 36 and is
    // dropped whole.
    std::size_t cut = kMostShown - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut) + "...";
}

namespace {

// Folds ASCII letters only, whatever the locale; the bytes of other UTF-8 characters stay as they
// are.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace

std::string DidYouMean(std::string_view written, const std::vector<std::string_view>& known) {
    // Kept in the order of known, so the index found among the folded names also picks the
    // original spelling for the message.
    std::vector<std::string> folded;
    for (std::string_view name : known) {
        folded.push_back(LowerCase(name));
    }
    const std::optional<std::size_t> nearest = NearestName(LowerCase(written), folded);
    return nearest ? " (did you mean " + Quoted(known[*nearest]) + "?)" : "";
}

std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Hex8(std::uint32_t formId) {
    // Eight digits and the closing NUL; a 32-bit value never needs more.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", formId);
    return text;
}

void CheckMembers(const Json& object, std::initializer_list<std::string_view> allowed,
                  const std::string& context, std::string_view inside) {
    std::vector<std::string_view> known(allowed);
    known.push_back("comment");
    // The JSON library keeps an object's members sorted by key, so of several unknown members the
    // first by name is reported, not the first written.
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            Fail(context, "unknown member " + Quoted(key) +
                              (inside.empty() ? "" : " in " + Quoted(inside)) +
                              DidYouMean(key, known));
        }
    }
}

// A member written as null is still found and gives a pointer to a JSON null, which callers can
// tell from an absent member. The pointer leads into object and is good only while that lives
// unchanged.
const Json* Member(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() ? &*found : nullptr;
}

std::string StringValue(const Json& value, const std::string& context, const char* name) {
    if (!value.is_string()) {
        Fail(context, Quoted(name) + " must be a string, not " + Given(value));
    }
    return value.get<std::string>();
}

const Json& ArrayMember(const Json& object, const char* name, const std::string& context) {
    // Static because the function returns a reference, which must outlive the call.
    static const Json kEmpty = Json::array();
    const Json* value = Member(object, name);
    if (value == nullptr) {
        return kEmpty;
    }
    if (!value->is_array()) {
        Fail(context, Quoted(name) + " must be an array, not " + Given(*value));
    }
    return *value;
}

bool BoolValue(const Json& value, const std::string& context, const char* name) {
    if (!value.is_boolean()) {
        Fail(context, Quoted(name) + " must be true or false, not " + Given(value));
    }
    return value.get<bool>();
}

std::int64_t IntegerValue(const Json& value, const std::string& context, const char* name,
                          std::int64_t most) {
    return IntegerValue(value, context, name, 0, most);
}

std::int64_t IntegerValue(const Json& value, const std::string& context, const char* name,
                          std::int64_t least, std::int64_t most) {
    // An unsigned JSON number past the signed range would read as a negative one.
    bool inRange = false;
    // Must come before the other test, since is_number_integer is true for unsigned numbers too. A
    // number written as 5.0 is neither and is refused.
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        // A least of 0 or below holds for every unsigned number and is not converted: -1 would
        // become 18446744073709551615 and refuse nearly everything.
        inRange = number <= static_cast<std::uint64_t>(most) &&
                  (least <= 0 || number >= static_cast<std::uint64_t>(least));
    } else if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        inRange = number >= least && number <= most;
    }
    if (!inRange) {
        Fail(context, Quoted(name) + " must be a whole number from " + std::to_string(least) +
                          " to " + std::to_string(most) + ", not " + Given(value));
    }
    return value.get<std::int64_t>();
}

namespace {

bool IsHexDigits(const std::string& text) {
    // The search finds no wrong character in an empty text either, so emptiness needs its own
    // test.
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

[[noreturn]] void FailFormId(const std::string& context, const std::string& name,
                             const std::string& given) {
    Fail(context,
         name + " must be a form ID of 8 hexadecimal digits, like \"00012E46\", not " + given);
}

}  // namespace

std::uint32_t FormIdText(const std::string& text, const std::string& context,
                         const std::string& name) {
    // The digit test keeps out what stoul would accept by itself, such as a sign, leading spaces
    // or the prefix in "0x012E46". Eight digits reach FFFFFFFF at most, so the conversion cannot
    // overflow.
    if (text.size() != 8 || !IsHexDigits(text)) {
        FailFormId(context, name, Given(text));
    }
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

std::uint32_t FormIdAt(const Json& value, const std::string& context, const std::string& place) {
    if (!value.is_string()) {
        FailFormId(context, place, Given(value));
    }
    return FormIdText(value.get<std::string>(), context, place);
}

std::uint32_t FormIdValue(const Json& value, const std::string& context, const char* name) {
    return FormIdAt(value, context, Quoted(name));
}

std::uint32_t FlagsValue(const Json& value, const std::string& context, const char* name,
                         std::uint32_t most) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // At most eight digits may follow the prefix, so stoull cannot overflow. A string without
        // the prefix, such as "12", falls through to the mistake, as does a number above most.
        if (text.size() > 2 && text.size() <= 10 && (text[0] == '0') &&
            (text[1] == 'x' || text[1] == 'X') && IsHexDigits(text.substr(2))) {
            const std::uint64_t number = std::stoull(text.substr(2), nullptr, 16);
            if (number <= most) {
                return static_cast<std::uint32_t>(number);
            }
        }
    } else if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
               value.get<std::int64_t>() <= static_cast<std::int64_t>(most)) {
        // An unsigned number past the signed 64-bit range reads as negative in the test above, so
        // it does not get here.
        return static_cast<std::uint32_t>(value.get<std::int64_t>());
    }
    char example[16];
    std::snprintf(example, sizeof example, "0x%X", most);
    Fail(context, Quoted(name) + " must be a whole number from 0 to " + std::to_string(most) +
                      " or the same in hexadecimal, like \"" + example + "\", not " + Given(value));
}

float FloatValue(const Json& value, bool* ok) {
    *ok = true;
    if (value.is_number()) {
        const double number = value.get<double>();
        // Checked before the cast, because converting a double beyond the float range is
        // undefined. 1e39 is refused, while a tiny number such as 1e-50 passes and becomes 0.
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
    bool ok = value.is_array() && value.size() == vector.size();
    // Stops at the first bad entry. FloatValue sets ok to true on entry, so in ["x", 1, 2] reading
    // on would let the 1 hide the failure.
    for (std::size_t index = 0; ok && index < vector.size(); ++index) {
        vector[index] = FloatValue(value[index], &ok);
    }
    if (!ok) {
        Fail(context, Quoted(name) +
                          " must be an array of 3 numbers, each within the range of a 32-bit "
                          "float or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not " +
                          Given(value));
    }
    return vector;
}

std::uint8_t FormTypeValue(const Json& value, const std::string& context) {
    std::uint8_t type = 0;
    if (value.is_string()) {
        const std::string signature = value.get<std::string>();
        if (!ParseFormTypeSignature(signature, &type)) {
            std::vector<std::string_view> signatures;
            // The type numbers run from 0 without gaps, so this gathers the signature of each as a
            // candidate for the suggestion.
            for (std::size_t known = 0; known < FormTypeCount(); ++known) {
                signatures.push_back(FormTypeSignature(static_cast<std::uint8_t>(known)));
            }
            Fail(context,
                 "unknown form type " + Quoted(signature) + DidYouMean(signature, signatures));
        }
        return type;
    }
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        IsKnownFormType(static_cast<std::uint32_t>(value.get<std::int64_t>()))) {
        return static_cast<std::uint8_t>(value.get<std::int64_t>());
    }
    Fail(context, "\"type\" must be a record signature like \"NPC_\" or a form type number from " +
                      std::string("0 to ") + std::to_string(FormTypeCount() - 1) + ", not " +
                      Given(value));
}

std::string Signature(host::FormType type) {
    return std::string(FormTypeSignature(static_cast<std::uint8_t>(type)));
}

std::int32_t Int32Value(const Json& value, const std::string& context, const char* name) {
    // The limits passed make the narrowing cast lossless.
    return static_cast<std::int32_t>(IntegerValue(value, context, name,
                                                  std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

float Float32Value(const Json& value, const std::string& context, const char* name) {
    bool ok = false;
    const float number = FloatValue(value, &ok);
    if (!ok) {
        Fail(context, Quoted(name) +
                          " must be a 32-bit float: a number within its range or one of "
                          "\"NaN\", \"inf\", \"-inf\", \"-0.0\", not " +
                          Given(value));
    }
    // May be NaN or an infinity when the scenario asks for one, so callers must not assume a
    // finite number.
    return number;
}

std::uint32_t RequireKind(std::uint32_t formId, std::optional<host::FormType> kind,
                          const std::string& context, const char* what, host::FormType wanted) {
    // Tested first, since reading an empty kind is undefined. On success the ID comes back
    // unchanged, so a caller can check and store it in one expression.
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
