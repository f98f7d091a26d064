#pragma once
// An actor selected in the console, with equipment data and items from the master file, and the
// equipment header of "GetExtraData" read back as the console sees it. Besides the console
// fixture's checks, every call must leave the game's item bookkeeping as it found it: every host
// array freed, every watched instance data's holds back where they were, the inventory lock free.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "host/layouts/inventory.h"
#include "host/layouts/references.h"
#include "listed_lines.h"
#include "world/world.h"

namespace testing_support {

// One entry under the equipment header: the item line and the texts of its sub-lines.
using ListedItem = ListedEntry;

class EquipmentFixture : public ConsoleFixture {
public:  // the cases of a table change the world through the fixture
    void SetUp() override;

    using ConsoleFixture::World;

    // A form of the kind defined by the master file, with this name when one is given.
    host::Form* AddItem(host::FormType type, std::uint32_t formId, const char* name = nullptr);
    // A new actor, with empty equipment data when asked, selected in the console; it becomes
    // actor_.
    host::Actor* SelectNewActor(std::uint32_t formId, bool withEquipment = true);

    // `item` in `slot` of actor_, carried in an entry of its own with one equipped stack.
    host::InventoryStack* WearCarried(host::Form* item, std::size_t slot = 0,
                                      bool withExtraData = false);

    // The call must give these holds back: the instance data's count is checked after each call.
    void Watch(const host::InstanceData* instance);

    // The equipment header after a fresh call, and the entries it opens into.
    struct Section {
        std::string header;
        bool opens = false;  // whether the header carries "extraInfo"
        std::vector<ListedItem> items;
    };
    Section CallForSection();
    // The sub-lines of the single item of a fresh call.
    Lines CallForItemLines();

    // Host arrays the game's list functions handed out during the last call.
    int ArraysHandedOutByTheCall() const { return arraysHandedOutByTheCall_; }

    std::string headerLabel_ = "equipments";
    host::FileRecord* master_ = nullptr;
    host::Actor* actor_ = nullptr;
    host::EquipmentData* equipment_ = nullptr;

private:
    void ExpectItemBookkeepingRestored();

    struct WatchedInstance {
        const host::InstanceData* instance;
        std::uint32_t count;
    };
    std::vector<WatchedInstance> watched_;
    host::ReadWriteLock lockBefore_{};  // the inventory lock the last call must leave
    int arraysHandedOutByTheCall_ = 0;
};

// The lines the equipment list closes every item's sub-list with.
Lines SlotAndFile(std::size_t slot, const std::string& file = "Fallout4.esm");

// `lines` followed by `more`.
Lines Concat(Lines lines, const Lines& more);

}  // namespace testing_support
