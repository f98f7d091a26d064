/*
 * Turns one equipped item into the text lines of its sub-list. AppendItemDetails searches the
 * actor's inventory, under its lock, for entries that hold the item, and walks their stacks until
 * DescribeEquippedStack meets an equipped one. That function builds an object instance from the
 * item and the stack's extra data, lets AddKindLines pick the weapon, armor or ammunition helper,
 * then adds value and weight. An ItemDetailsContext carries the list, the actor and one shared
 * text buffer through these calls, and each formatted text goes to the list before the next is
 * formatted. AppendItemIdentity needs no inventory.
 */
#include "inspector/item_details.h"

#include <cstdint>

#include "host/game_functions.h"
#include "host/game_locks.h"
#include "host/item_functions.h"
#include "host/pooled_string_text.h"
#include "inspector/float_conversion.h"
#include "inspector/info_entry.h"
#include "inspector/shown_text.h"
#include "labels/label_table.h"
#include "labels/name_tables.h"

namespace inspector {
namespace {

using labels::Label;
using labels::LabelText;

// Charge is shown out of this.
constexpr std::int32_t kFullCharge = 100;

void AddLine(ItemDetailsContext& context, const char* text) {
    AddInfoLine(context.list, context.movie, text, kFilterStandard);
}

const char* FormTypeText(const host::Form& form) {
    return labels::FormTypeName(static_cast<std::uint32_t>(form.formType));
}

// The list must not be null: StackName checks that before it calls. The result points into the
// list, so it is good only while the list keeps that item.
host::ExtraTextDisplay* FindDisplayText(host::ExtraDataList* list) {
#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
    // This build reads the list itself: the presence bit, then the chain.
    if (!list->Has(host::ExtraType::TextDisplay)) {
        return nullptr;
    }
    for (host::ExtraDataItem* item = list->head; item != nullptr; item = item->next) {
        if (item->type == host::ExtraType::TextDisplay) {
            return reinterpret_cast<host::ExtraTextDisplay*>(item);
        }
    }
    // Reached when the presence bit is set but the chain holds no such item; StackName then falls
    // back to the full name, as it does for a clear bit.
    return nullptr;
#else
    return reinterpret_cast<host::ExtraTextDisplay*>(
        host::game::FindExtraDataByType(list, host::ExtraType::TextDisplay));
#endif
}

// The stack's own display text, else the item's full name, else the missing value; an empty
// text found either way stays empty.
const char* StackName(host::Form* item, host::ExtraDataList* extraData) {
    if (extraData != nullptr) {
        if (const host::ExtraTextDisplay* display = FindDisplayText(extraData)) {
            return host::PooledStringText(display->name);
        }
    }
    if (const host::FullNameComponent* fullName = host::game::FullNameOf(item)) {
        return host::PooledStringText(fullName->name);
    }
    return LabelText(Label::EXTRAINFO_NULL);
}

// One "%s: %.2f" line per pair whose amount is not 0.0 (a NaN is not).
template <typename KindName>
void AddAmountLines(ItemDetailsContext& context, const host::HostArray<host::DamageAmount>& list,
                    KindName kindName) {
    for (std::uint32_t index = 0; index < list.count; ++index) {
        const host::DamageAmount& pair = list.elements[index];
        // A negative zero equals 0.0 and is skipped as well, while a tiny amount such as 0.004
        // passes and prints as "0.00".
        if (pair.amount != 0.0f) {
            AddLine(context, context.text->Format("%s: %.2f", kindName(pair.kind),
                                                  static_cast<double>(pair.amount)));
        }
    }
}

// On 1.9.4 the game's speed number is first turned into a value and shown with two decimals; the
// other builds show the number itself.
void AddMeleeSpeedLine(ItemDetailsContext& context) {
    const std::int32_t number = host::game::MeleeSpeedNumber(context.item);
#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
    AddLine(context,
            context.text->Format("%s: %.2f", LabelText(Label::EQUIPMENTINFO_SPEED),
                                 static_cast<double>(host::game::MeleeSpeedValue(number))));
#else
    AddLine(context, context.text->Format("%s: %d", LabelText(Label::EQUIPMENTINFO_SPEED),
                                          static_cast<int>(number)));
#endif
}

void AddWeaponLines(ItemDetailsContext& context, host::InventoryStack* stack,
                    const host::ObjectInstance& object) {
    TextBuffer& text = *context.text;
    // The instance held by the object wins over the item's own data. With neither, the weapon gets
    // no lines of its kind, but DescribeEquippedStack still adds value and weight.
    host::InstanceData* instance =
        object.instance != nullptr ? object.instance : host::game::OwnInstanceData(context.item);
    if (instance == nullptr) {
        return;
    }
    const auto* weaponData = reinterpret_cast<const host::WeaponInstanceData*>(instance);
    AddLine(
        context,
        text.Format("%s: %s", LabelText(Label::EQUIPMENTINFO_CLASS),
                    labels::WeaponTypeName(static_cast<std::uint32_t>(weaponData->weaponType))));
    if (weaponData->ammunition != nullptr) {
        const char* ammunition = host::game::AmmunitionName(weaponData->ammunition);
        AddLine(context, text.Format("%s: %s", LabelText(Label::EQUIPMENTINFO_AMMO),
                                     ammunition != nullptr ? ammunition : ""));
    }

    // Melee or ranged is decided by the type in the weapon's record, while the class line above
    // shows the type in the instance data. Types up to and including the last melee type get just
    // a speed line; higher ones get speed, range and accuracy.
    const auto* weapon = reinterpret_cast<const host::Weapon*>(context.item);
    if (static_cast<std::uint32_t>(weapon->instance.weaponType) >
        static_cast<std::uint32_t>(host::kLastMeleeWeaponType)) {
        const float speed = host::game::WeaponRangedSpeed(context.item, instance);
        AddLine(context, text.Format("%s: %.2f", LabelText(Label::EQUIPMENTINFO_SPEED),
                                     static_cast<double>(speed)));
        const float range = host::game::WeaponRange(&object);
        AddLine(context, text.Format("%s: %.2f", LabelText(Label::EQUIPMENTINFO_RANGE),
                                     static_cast<double>(range)));
        const float accuracy = host::game::WeaponAccuracy(&object, context.actor);
        AddLine(context, text.Format("%s: %.2f", LabelText(Label::EQUIPMENTINFO_ACCURACY),
                                     static_cast<double>(accuracy)));
    } else {
        AddMeleeSpeedLine(context);
    }

    host::HostArray<host::DamageAmount> damage{};
    // Declared after the array and before the call that fills it, so the storage is freed when the
    // function ends, after the lines have been made from it.
    const host::game::FreeHostArrayOnExit freeDamage(&damage);
    host::game::ItemDamageList(&context.entry, stack, &damage);
    AddAmountLines(context, damage, labels::DamageTypeName);
}

void AddArmorLines(ItemDetailsContext& context, host::InventoryStack* stack,
                   const host::ObjectInstance& object) {
    host::InstanceData* instance =
        object.instance != nullptr ? object.instance : host::game::OwnInstanceData(context.item);

    {
        // The inner scope frees the resistance array before the condition is looked up.
        host::HostArray<host::DamageAmount> resistances{};
        const host::game::FreeHostArrayOnExit freeResistances(&resistances);
        host::game::ItemResistanceList(&context.entry, stack, &resistances, 1.0f);
        AddAmountLines(context, resistances, labels::ResistTypeName);
    }

    auto* armor = reinterpret_cast<host::Armor*>(context.item);
    // Armor without this keyword shows no health line, only its resistances.
    if (host::game::HasKeyword(armor->keywords, host::game::ConditionArmorKeyword())) {
        const std::int32_t maximum = host::game::ArmorMaxCondition(context.item, instance);
        // A stack without extra data has no condition to read and shows full. With a maximum of
        // 200, a condition of 149.8 is cut to "149/200", and a missing list gives "200/200".
        const std::int32_t current =
            stack->extraData != nullptr
                ? TruncatedToInt(host::game::StackCondition(stack->extraData, context.item))
                : maximum;
        AddLine(context,
                context.text->Format("%s: %d/%d", LabelText(Label::EQUIPMENTINFO_HEALTH),
                                     static_cast<int>(current), static_cast<int>(maximum)));
    }
}

// A stack without extra data is one the game has never drawn from: it shows full. The game's
// charge function is not handed a missing list.
void AddAmmunitionLines(ItemDetailsContext& context, host::InventoryStack* stack) {
    auto* ammunition = reinterpret_cast<host::Ammunition*>(context.item);
    if (!host::game::HasKeyword(ammunition->keywords, host::game::ChargedAmmoKeyword())) {
        return;
    }
    const std::int32_t charge =
        stack->extraData != nullptr ? host::game::StackCharge(stack->extraData) : kFullCharge;
    AddLine(context, context.text->Format("%s: %d/%d", LabelText(Label::EQUIPMENTINFO_CHARGE),
                                          static_cast<int>(charge), static_cast<int>(kFullCharge)));
}

// The form type tested here is what makes the helpers' casts to weapon, armor and ammunition
// valid, so they must not be called for an item of another type. Other types get no lines here.
void AddKindLines(ItemDetailsContext& context, host::InventoryStack* stack,
                  const host::ObjectInstance& object) {
    switch (context.item->formType) {
        case host::FormType::Weapon:
            AddWeaponLines(context, stack, object);
            break;
        case host::FormType::Armor:
            AddArmorLines(context, stack, object);
            break;
        case host::FormType::Ammunition:
            AddAmmunitionLines(context, stack);
            break;
        default:
            break;
    }
}

// The first entry of `item` at `index` or after it, else the entry count. Every occupied slot
// walks the whole inventory, so this comparison is all the walk does per entry: the array is read
// into locals (it holds still under the inventory's lock while the search runs).
std::uint32_t NextEntryOf(const host::HostArray<host::InventoryItem>& entries, std::uint32_t index,
                          const host::Form* item) {
    // An empty inventory, or a step past the last entry, ends here before any pointer is formed.
    if (index >= entries.count) {
        return entries.count;
    }
    const host::InventoryItem* entry = entries.elements + index;
    const host::InventoryItem* const end = entries.elements + entries.count;
    while (entry != end && entry->object != item) {
        ++entry;
    }
    // On a miss the pointer has reached the end, so the difference equals the count and stops the
    // caller's loop. With matches at 1 and 4 among 5 entries, searches from 0, 2 and 5 return 1, 4
    // and 5.
    return static_cast<std::uint32_t>(entry - entries.elements);
}

// Its name, ID and type and its base weight, for an item the actor does not carry.
void AddPlainLines(GFxValue* list, GFxMovieView* movie, TextBuffer& text, host::Form* item) {
    // There is no stack to read here, so the weight is asked for without instance data and is not
    // adjusted for the actor.
    AppendItemIdentity(list, movie, text, item);
    AddInfoLine(list, movie,
                text.Format("%s: %.2f", LabelText(Label::EQUIPMENTINFO_WEIGHT),
                            static_cast<double>(host::game::ItemBaseWeight(item, nullptr))),
                kFilterStandard);
}

}  // namespace

// Uses the record's name, not a stack's display text, so it also serves items with no inventory
// entry. The ID is padded to eight hex digits: 0x1A2B shows as "00001A2B".
void AppendItemIdentity(GFxValue* list, GFxMovieView* movie, TextBuffer& text, host::Form* item) {
    const auto add = [&](const char* line) { AddInfoLine(list, movie, line, kFilterStandard); };
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_NAME),
                    FullNameOrMissing(host::game::FullNameOf(item))));
    add(text.Format("%s: %08X", LabelText(Label::EXTRAINFO_ID), item->formId));
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_TYPE), FormTypeText(*item)));
}

bool DescribeEquippedStack(ItemDetailsContext& context, host::InventoryStack* stack) {
    // Any one bit of the mask is enough to count as equipped.
    if ((stack->flags & host::InventoryStack::kEquippedMask) == 0) {
        return true;
    }
    TextBuffer& text = *context.text;
    host::Form* item = context.item;
    host::ExtraDataList* extraData = stack->extraData;
    // Stays null for a stack without extra data; the kind helpers then turn to the item's own
    // instance data if the object holds none.
    host::InstanceData* instance =
        extraData != nullptr ? host::game::ExtraDataInstance(extraData) : nullptr;

    AddLine(context,
            text.Format("%s: %s", LabelText(Label::EXTRAINFO_NAME), StackName(item, extraData)));
    AddLine(context, text.Format("%s: %08X", LabelText(Label::EXTRAINFO_ID), item->formId));
    AddLine(context, text.Format("%s: %s", LabelText(Label::EXTRAINFO_TYPE), FormTypeText(*item)));

    host::ObjectInstance object{};
    // Guards the object before it is filled and releases it on return. The weight below still
    // reads its instance, so that work has to stay inside this function.
    const host::game::ReleaseObjectInstanceOnExit releaseObject(&object);
    host::game::MakeObjectInstance(&object, item, instance);
    AddKindLines(context, stack, object);

    // The value is a whole number and the ".00" is literal text: 35 shows as "35.00", in line with
    // the two decimals of the weight.
    AddLine(context, text.Format("%s: %d.00", LabelText(Label::EQUIPMENTINFO_VALUE),
                                 static_cast<int>(host::game::ItemValue(item, extraData))));
    // The base weight is only an input here: the game works out the shown weight from it together
    // with the actor and the stack.
    const float baseWeight = host::game::ItemBaseWeight(item, object.instance);
    const float weight = host::game::ActorItemWeight(context.actor, item, stack, baseWeight);
    AddLine(context, text.Format("%s: %.2f", LabelText(Label::EQUIPMENTINFO_WEIGHT),
                                 static_cast<double>(weight)));
    // Ends the walk over this entry's stacks; the caller still goes on to later entries of the
    // same item.
    return false;
}

void AppendItemDetails(GFxValue* list, GFxMovieView* movie, host::Actor* actor, host::Form* item) {
    TextBuffer text;
    bool found = false;
    // An actor without an inventory list skips the search and gets the plain lines.
    if (host::InventoryList* inventory = actor->reference.inventory) {
        // Held as the game's writers hold it: its readers and writers on other threads wait
        // while the list is walked and described; the game's functions called here, on this
        // thread, still get through.
        const host::WriteLockGuard guard(inventory->lock);
        const host::HostArray<host::InventoryItem>& entries = inventory->items;
        for (std::uint32_t index = NextEntryOf(entries, 0, item); index < entries.count;
             index = NextEntryOf(entries, index + 1, item)) {
            const host::InventoryItem& entry = entries.elements[index];
            // Set before any stack is examined: carrying the item is enough to rule out the plain
            // lines, even if no stack turns out to be equipped.
            found = true;
            // The values follow the order in which the struct declares its members. A fresh
            // context per entry keeps its copied entry matched to the stacks walked below, which
            // the damage and resistance calls receive together.
            ItemDetailsContext context{item, movie, &text, list, entry, actor};
            for (host::InventoryStack* stack = entry.firstStack; stack != nullptr;
                 stack = stack->next) {
                if (!DescribeEquippedStack(context, stack)) {
                    break;
                }
            }
        }
    }
    // The lock is already released here; the plain lines read nothing from the inventory.
    if (!found) {
        AddPlainLines(list, movie, text, item);
    }
}

}  // namespace inspector
