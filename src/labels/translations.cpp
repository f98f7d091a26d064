#include "labels/translations.h"

#include <algorithm>
#include <memory>

#include "labels/label_table.h"
#include "labels/name_tables.h"
#include "platform/profile_file.h"
#include "plugin/log.h"

namespace labels {
namespace {

// Entry i + 1 of the damage and resist names; entry 0 has no key.
constexpr std::array<const char*, 6> kDamageTypeKeys = {
    "EQUIPMENTINFO_PHYSICALDAMAGE", "EQUIPMENTINFO_POISONDAMAGE", "EQUIPMENTINFO_FIREDAMAGE",
    "EQUIPMENTINFO_ENERGYDAMAGE",   "EQUIPMENTINFO_FROSTDAMAGE",  "EQUIPMENTINFO_RADDAMAGE",
};
// Must keep the order of the resist names: key 5, the radiation one, fills entry 6.
constexpr std::array<const char*, 6> kResistTypeKeys = {
    "EQUIPMENTINFO_PHYSICALRESIST", "EQUIPMENTINFO_POISONRESIST", "EQUIPMENTINFO_FIRERESIST",
    "EQUIPMENTINFO_ENERGYRESIST",   "EQUIPMENTINFO_FROSTRESIST",  "EQUIPMENTINFO_RADRESIST",
};
// With six keys in each list, kLabelCount has to be 75 to reach 87. A smaller sum would leave null
// keys at the end of the list, and a larger one would write past it.
static_assert(kLabelCount + kDamageTypeKeys.size() + kResistTypeKeys.size() ==
              kTranslationKeyCount);

// The position runs on through all three loops: labels take 0 to 74, damage names 75 to 80 and
// resist names 81 to 86.
std::array<TranslationKey, kTranslationKeyCount> BuildTranslationKeys() {
    std::array<TranslationKey, kTranslationKeyCount> keys{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < kLabelCount; ++i) {
        const auto label = static_cast<Label>(i);
        keys[next++] = {LabelKey(label), TranslationTarget::Label, i, LabelBuiltInText(label)};
    }
    for (std::size_t i = 0; i < kDamageTypeKeys.size(); ++i) {
        keys[next++] = {kDamageTypeKeys[i], TranslationTarget::DamageTypeName, i + 1,
                        DamageTypeBuiltInName(i + 1)};
    }
    for (std::size_t i = 0; i < kResistTypeKeys.size(); ++i) {
        keys[next++] = {kResistTypeKeys[i], TranslationTarget::ResistTypeName, i + 1,
                        ResistTypeBuiltInName(i + 1)};
    }
    return keys;
}

// The index means an enumerator value for labels but a table entry for the other two, so it must
// not be used without looking at the target.
void StoreTranslation(const TranslationKey& entry, const char* text) {
    switch (entry.target) {
        case TranslationTarget::Label:
            SetLabelText(static_cast<Label>(entry.index), text);
            break;
        case TranslationTarget::DamageTypeName:
            ReplaceDamageTypeName(entry.index, text);
            break;
        case TranslationTarget::ResistTypeName:
            ReplaceResistTypeName(entry.index, text);
            break;
    }
}

// Read back from the target, so the log shows what the target really holds.
const char* StoredText(const TranslationKey& entry) {
    switch (entry.target) {
        case TranslationTarget::Label:
            return LabelText(static_cast<Label>(entry.index));
        case TranslationTarget::DamageTypeName:
            return DamageTypeName(static_cast<std::uint32_t>(entry.index));
        case TranslationTarget::ResistTypeName:
            return ResistTypeName(static_cast<std::uint32_t>(entry.index));
    }
    // Reached only if the target holds none of the enumerators; the log's %s still gets a valid
    // string.
    return "";
}

}  // namespace

// Built on the first call and kept until exit, so the reference stays valid for callers that hold
// it.
const std::array<TranslationKey, kTranslationKeyCount>& TranslationKeys() {
    static const std::array<TranslationKey, kTranslationKeyCount> keys = BuildTranslationKeys();
    return keys;
}

void LoadTranslations() noexcept {
    try {
        auto buffer = std::make_unique<char[]>(kTranslationBufferSize);
        const platform::ProfileFile file(kTranslationFilePath);
        for (const TranslationKey& entry : TranslationKeys()) {
            // Start with zeros and end with one whatever the lookup did, so no earlier value or
            // stray byte can leak into this key's text: a reader that leaves out a character
            // that does not fit may leave the byte after the text as it found it.
            std::fill_n(buffer.get(), kTranslationBufferSize, '\0');
            file.ReadString(kTranslationSection, entry.key, entry.builtInText, buffer.get(),
                            kTranslationBufferSize);
            buffer[kTranslationBufferSize - 1] = '\0';
            StoreTranslation(entry, buffer.get());
            LogMessage("%s=%s", entry.key, StoredText(entry));
        }
    } catch (...) {
        LogMessage("Translations could not be read completely; untouched labels keep their texts");
    }
}

}  // namespace labels
