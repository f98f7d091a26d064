/*
 * Resolves a pooled name to a C string: link entries are skipped, and a chain ending in null gives
 * "".
 */
#include "inspector/host_text.h"

namespace inspector {

const char* HostNameText(const host::PooledString& name) {
    const host::PooledStringEntry* entry = name.entry;
    while (entry != nullptr && (entry->state & host::PooledStringEntry::kLinkFlag) != 0) {
        entry = entry->link;
    }
    return entry != nullptr ? entry->Characters() : "";
}

}  // namespace inspector
