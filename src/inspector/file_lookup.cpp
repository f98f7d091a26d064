#include "inspector/file_lookup.h"

#include <cstdint>

namespace inspector {
namespace {

using host::form_id::kLightFile;
using host::form_id::kLightIndexMask;
using host::form_id::kLightIndexShift;
using host::form_id::kLoadOrderShift;
using host::form_id::kMadeAtRunTime;

#if !defined(ZEPHYRLENS_RUNTIME_1_9_4)
// With this many regular files, the last regular slot stands for the light files.
constexpr std::uint32_t kFullLoadOrder = 255;
constexpr std::uint32_t kLightFilesSlot = 254;
#endif

enum class Which { First, Last };

// The record of the form's own file list that the lookup starts from, or null.
const host::FileRecord* ListedFile(const host::Form* form, Which which) {
    const host::FormFiles* files = form->files;
    if (files == nullptr || files->files == nullptr || files->count == 0) {
        return nullptr;
    }
    return files->files[which == Which::First ? 0 : files->count - 1];
}

// The records the identity search runs over: on 1.9.4 the fixed table of loaded files, else the
// list of every file (loaded or not). Either may hold nulls.
template <typename Matches>
const host::FileRecord* FirstSearchedFile(const host::DataHandler* dataHandler, Matches matches) {
#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
    for (const host::FileRecord* loaded : dataHandler->files.loaded) {
        if (loaded != nullptr && matches(*loaded)) {
            return loaded;
        }
    }
#else
    for (const host::HostListNode<host::FileRecord>* node = &dataHandler->allFiles; node != nullptr;
         node = node->next) {
        if (node->item != nullptr && matches(*node->item)) {
            return node->item;
        }
    }
#endif
    return nullptr;
}

// The data handler's record of the same file: the very record when it is there, else the first
// that shares its identity (a per-thread copy is a different record of the same file).
const host::FileRecord* MatchLoadedFile(const host::DataHandler* dataHandler,
                                        const host::FileRecord* listed) {
    if (const host::FileRecord* same = FirstSearchedFile(
            dataHandler, [listed](const host::FileRecord& file) { return &file == listed; })) {
        return same;
    }
    return FirstSearchedFile(dataHandler, [listed](const host::FileRecord& file) {
        return host::SameFileIdentity(file, *listed);
    });
}

#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
const host::FileRecord* RegularFile(const host::DataHandler* dataHandler, std::uint32_t index) {
    return index < dataHandler->files.loadedCount ? dataHandler->files.loaded[index] : nullptr;
}
#else
const host::FileRecord* RegularFile(const host::DataHandler* dataHandler, std::uint32_t index) {
    const auto& regular = dataHandler->files.regular;
    return index < regular.count ? regular.elements[index] : nullptr;
}

const host::FileRecord* LightFile(const host::DataHandler* dataHandler, std::uint32_t formId) {
    const std::uint32_t index = (formId >> kLightIndexShift) & kLightIndexMask;
    const auto& light = dataHandler->files.light;
    if (index < light.count && light.elements[index] != nullptr) {
        return light.elements[index];
    }
    if (dataHandler->files.regular.count >= kFullLoadOrder) {
        return dataHandler->files.regular.elements[kLightFilesSlot];
    }
    return nullptr;
}
#endif

const host::FileRecord* FindFile(const host::DataHandler* dataHandler, const host::Form* form,
                                 Which which) {
    if (dataHandler == nullptr || form == nullptr) {
        return nullptr;
    }
    const std::uint32_t loadOrder = form->formId >> kLoadOrderShift;
    if (loadOrder == kMadeAtRunTime) {
        return nullptr;
    }
    if (const host::FileRecord* listed = ListedFile(form, which)) {
        if (const host::FileRecord* loaded = MatchLoadedFile(dataHandler, listed)) {
            return loaded;
        }
    }
#if !defined(ZEPHYRLENS_RUNTIME_1_9_4)
    if (loadOrder == kLightFile) {
        return LightFile(dataHandler, form->formId);
    }
#endif
    return RegularFile(dataHandler, loadOrder);
}

}  // namespace

const host::FileRecord* FindDefiningFile(const host::DataHandler* dataHandler,
                                         const host::Form* form) {
    return FindFile(dataHandler, form, Which::First);
}

const host::FileRecord* FindLastChangeFile(const host::DataHandler* dataHandler,
                                           const host::Form* form) {
    return FindFile(dataHandler, form, Which::Last);
}

}  // namespace inspector
