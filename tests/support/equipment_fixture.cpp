/*
 * Builds an actor with worn and carried items, selects it in the console, runs GetExtraData on it
 * and turns the equipment part of the answer into plain text for tests to compare. The helpers
 * share the current actor and its equipment, so items go to whichever actor was selected last.
 * Each call also checks that host arrays, watched instance counts and the inventory lock end up as
 * they should.
 */
#include "equipment_fixture.h"

#include <gtest/gtest.h>

#include "image/os_memory.h"

namespace testing_support {

Lines SlotAndFile(std::size_t slot, const std::string& file) {
    return {"slotIndex: " + std::to_string(slot), "mod: " + file};
}

Lines Concat(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The base set-up comes first, and the file must exist before any AddItem, which attaches it to
// each new form.
void EquipmentFixture::SetUp() {
    ConsoleFixture::SetUp();
    master_ = World().AddFile("Fallout4.esm");
    SelectNewActor(0x00012E46);
}

host::Form* EquipmentFixture::AddItem(host::FormType type, std::uint32_t formId, const char* name) {
    host::Form* item = World().AddForm(type, formId);
    if (name != nullptr) {
        World().SetFullName(item, name);
    }
    World().SetFiles(item, {master_});
    return item;
}

// Replaces the actor and equipment that later helpers use. The base form's id is derived from the
// actor's: 0x00012E46 gets 0x00112E46. Without equipment, equipment_ is null, and WearCarried
// would pass that null on to Equip.
host::Actor* EquipmentFixture::SelectNewActor(std::uint32_t formId, bool withEquipment) {
    host::Npc* base = World().AddNpc(formId + 0x00100000, "Wasteland Drifter");
    actor_ = World().AddActor(formId, base);
    equipment_ = withEquipment ? World().MakeEquipment(actor_) : nullptr;
    World().SelectInConsole(&actor_->reference);
    return actor_;
}

// The item is entered twice, in the equipment slot and as an inventory entry with one stack, so
// that the worn form can also be found among the carried ones.
host::InventoryStack* EquipmentFixture::WearCarried(host::Form* item, std::size_t slot,
                                                    bool withExtraData) {
    World().Equip(equipment_, slot, item);
    const std::size_t entry = World().AddInventoryEntry(&actor_->reference, item);
    return World().AddStack(&actor_->reference, entry, 1, 0x1, withExtraData);
}

// The 0 is only a placeholder; CallForSection reads the real count just before each call, so holds
// a test takes in between are not blamed on the plugin.
void EquipmentFixture::Watch(const host::InstanceData* instance) {
    watched_.push_back({instance, 0});
}

EquipmentFixture::Section EquipmentFixture::CallForSection() {
    for (WatchedInstance& watched : watched_) {
        watched.count = watched.instance->refCount;
    }
    const int arraysBefore = World().HostArraysHandedOut();
    // The calling thread's own hold must be as it was after the call; any other thread's is
    // over once the plugin got in, so the lock must then be free.
    lockBefore_ = {};
    if (const host::InventoryList* inventory = actor_->reference.inventory;
        inventory != nullptr && inventory->lock.writerThreadId == sim::os::CurrentThreadId()) {
        lockBefore_ = inventory->lock;
    }

    const sim::UiTree result = CallOnConsole("GetExtraData");

    arraysHandedOutByTheCall_ = World().HostArraysHandedOut() - arraysBefore;
    ExpectItemBookkeepingRestored();

    Section section;
    const sim::UiTree* header = nullptr;
    for (const sim::UiTree& line : result.elements) {
        // A match at position 0 means the line starts with the label. The bracket keeps out longer
        // labels that merely begin the same way; if several lines match, the last one is used.
        if (TextOf(line).rfind(headerLabel_ + "(", 0) == 0) {
            header = &line;
        }
    }
    if (header == nullptr) {
        ADD_FAILURE() << "no equipment header";
        return section;
    }
    ExpectStandardLine(*header);
    section.header = TextOf(*header);
    const sim::UiTree* list = header->Member("extraInfo");
    // Tells a header with no list at all from one whose list is empty; both leave `items` empty.
    section.opens = list != nullptr;
    if (list == nullptr) {
        return section;
    }
    EXPECT_EQ(list->kind, sim::UiKind::Array);
    for (const sim::UiTree& entry : list->elements) {
        ExpectStandardLine(entry);
        ListedItem item{TextOf(entry), {}};
        const sim::UiTree* sub = entry.Member("extraInfo");
        if (sub == nullptr) {
            ADD_FAILURE() << "item line without a sub-list: " << item.text;
        } else {
            EXPECT_EQ(sub->kind, sim::UiKind::Array) << item.text;
            for (const sim::UiTree& line : sub->elements) {
                ExpectStandardLine(line);
                EXPECT_EQ(line.Member("extraInfo"), nullptr) << TextOf(line);
                item.lines.push_back(TextOf(line));
            }
        }
        section.items.push_back(item);
    }
    return section;
}

Lines EquipmentFixture::CallForItemLines() {
    const Section section = CallForSection();
    if (section.items.size() != 1) {
        ADD_FAILURE() << "expected one item under " << section.header << ", found "
                      << section.items.size();
        return {};
    }
    return section.items.front().lines;
}

// Host arrays must be down to zero, not merely back to an earlier number, so a test must hold none
// itself across the call. Instance counts and the lock are compared with what was noted before it.
void EquipmentFixture::ExpectItemBookkeepingRestored() {
    EXPECT_EQ(World().LiveHostArrays(), 0) << "a host array the game handed out is not freed";
    for (const WatchedInstance& watched : watched_) {
        EXPECT_EQ(watched.instance->refCount, watched.count)
            << "an object instance's hold on its instance data is not given back";
    }
    if (const host::InventoryList* inventory = actor_->reference.inventory) {
        EXPECT_EQ(inventory->lock.writerThreadId, lockBefore_.writerThreadId)
            << "the inventory lock's writer is not as the call found it";
        EXPECT_EQ(inventory->lock.lockWord, lockBefore_.lockWord)
            << "the inventory lock's holds are not as the call found them";
    }
}

}  // namespace testing_support
