/*
 * Resolves pooled string handles to text.
 */
#include "host/pooled_string_text.h"

namespace host {

const char* PooledStringText(const PooledString& string) {
    const PooledStringEntry* entry = string.entry;
    // Null is tested before the state, so a null link also yields empty text.
    while (entry != nullptr && (entry->state & PooledStringEntry::kLinkFlag) != 0) {
        entry = entry->link;
    }
    return entry != nullptr ? entry->Characters() : "";
}

}  // namespace host
