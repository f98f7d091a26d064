#pragma once
// Reads the translation file once, while the plugin loads: every label and the translatable
// damage and resist names take their text from it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace labels {

// Relative on purpose: it resolves against the game's folder, the process's current directory.
inline constexpr const char* kTranslationFilePath =
    "Data\\F4se\\Plugins\\Zephyrlens_Translation.ini";
inline constexpr const char* kTranslationSection = "Translations";
// One value and its terminating zero; longer values are cut.
inline constexpr std::size_t kTranslationBufferSize = 260;
inline constexpr std::size_t kTranslationKeyCount = 87;

// What a key's value replaces.
enum class TranslationTarget : std::uint8_t {
    Label,           // the label whose enumerator value is `index`
    DamageTypeName,  // entry `index` (1 to 6) of the damage names
    ResistTypeName,  // entry `index` (1 to 6) of the resist names
};

struct TranslationKey {
    const char* key;
    TranslationTarget target;
    std::size_t index;
    const char* builtInText;  // what the target keeps when the file lacks the key
};

// All keys in reading order: the labels, then the damage names, then the resist names.
const std::array<TranslationKey, kTranslationKeyCount>& TranslationKeys();

// Looks every key up in the translation file, stores each value in its target and logs
// "KEY=text" per key. A missing key or file keeps the built-in text. Never throws.
void LoadTranslations() noexcept;

}  // namespace labels
