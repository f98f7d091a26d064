#pragma once
// Reading a scenario's JSON values: each reader checks one value and stops the reading with a
// one-line mistake that names the place, before anything of the world has changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/layouts/forms.h"

namespace sim::scenario_reading {

using Json = nlohmann::json;

// A scenario mistake, thrown while reading and turned into the returned error at the API.
struct Mistake {
    std::string message;
};

// Throws the mistake "context: problem"; with an empty context the problem names its own place.
[[noreturn]] void Fail(const std::string& context, const std::string& problem);

// An entry of a list as people count them, from 1: "entry 3 of \"factions\"".
std::string EntryName(std::size_t index, std::string_view list);
// The place of something within `context`: "form 00012E46: entry 3 of \"factions\"".
std::string Within(const std::string& context, const std::string& place);
// The value as the scenario wrote it, for ", not ..." in a mistake; long values are cut.
std::string Given(const Json& value);
// " (did you mean \"weaponType\"?)" when one of `known` is most likely what `written` was meant
// to be, whatever its letter case; empty otherwise.
std::string DidYouMean(std::string_view written, const std::vector<std::string_view>& known);

// JSON-escaped, so that a key or name with control characters still gives one line.
std::string Quoted(std::string_view text);
std::string Hex8(std::uint32_t formId);

// Every member of the object is one of `allowed` (or "comment"); an unknown one names the member
// it most likely was meant to be. `inside` names the object where the context does not, as for a
// member's own object: "unknown member \"damage\" in \"extraData\"".
void CheckMembers(const Json& object, std::initializer_list<std::string_view> allowed,
                  const std::string& context, std::string_view inside = {});
// The member, or null when the object does not have it.
const Json* Member(const Json& object, const char* name);
// The member when it is an array; an empty array when it is absent.
const Json& ArrayMember(const Json& object, const char* name, const std::string& context);

std::string StringValue(const Json& value, const std::string& context, const char* name);
bool BoolValue(const Json& value, const std::string& context, const char* name);
// A whole number from 0 to `most`.
std::int64_t IntegerValue(const Json& value, const std::string& context, const char* name,
                          std::int64_t most);
// A whole number from `least` to `most`.
std::int64_t IntegerValue(const Json& value, const std::string& context, const char* name,
                          std::int64_t least, std::int64_t most);
// A whole number within the range of a 32-bit signed integer.
std::int32_t Int32Value(const Json& value, const std::string& context, const char* name);
// `name` is how the mistake names the text: a quoted member, or an entry or key of one.
std::uint32_t FormIdText(const std::string& text, const std::string& context,
                         const std::string& name);
std::uint32_t FormIdValue(const Json& value, const std::string& context, const char* name);
// The same for a value that the mistake names as `place`, such as an entry of a list.
std::uint32_t FormIdAt(const Json& value, const std::string& context, const std::string& place);
// A whole number, or the same written in hexadecimal as "0x80000822".
std::uint32_t FlagsValue(const Json& value, const std::string& context, const char* name,
                         std::uint32_t most);
// A 32-bit float: a JSON number in its range, or a value JSON cannot write.
float FloatValue(const Json& value, bool* ok);
// The same, stopping the reading when the value is none of these.
float Float32Value(const Json& value, const std::string& context, const char* name);
std::array<float, 3> VectorValue(const Json& value, const std::string& context, const char* name);
// "NPC_" or 45; an unknown signature names the one it most likely was meant to be.
std::uint8_t FormTypeValue(const Json& value, const std::string& context);
std::string Signature(host::FormType type);

// A member naming a form that must be of one kind: `kind` is what the form is (none when it is
// not defined).
std::uint32_t RequireKind(std::uint32_t formId, std::optional<host::FormType> kind,
                          const std::string& context, const char* what, host::FormType wanted);

}  // namespace sim::scenario_reading
