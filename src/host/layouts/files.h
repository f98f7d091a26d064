#pragma once
// The data handler (every form by type, every loaded file) and the records of the files.
// The two runtimes differ after the all-files list; both shapes are declared so that the simulated
// game can build either, and DataHandler names the one this build reads.

#include <cstddef>
#include <cstdint>

#include "host/layouts/building_blocks.h"
#include "host/layouts/forms.h"

namespace host {

struct FileRecord {
    std::uint8_t unknown00[0x08];
    FileRecord* threadCopyParent;  // set in per-thread copies of a record
    std::uint8_t unknown10[0x60];
    char name[260];  // plain file name with extension
    char directory[260];
    std::uint8_t unknown278[0xF0];
    std::uint64_t deletedFormTime;
    std::uint8_t compileIndex;
    std::uint8_t unknown371;
    std::uint16_t lightIndex;  // meaningful on 1.10 runtimes only
    std::uint8_t unknown374[4];
    std::uint8_t author[0x10];  // a heap string we never read
};
static_assert(offsetof(FileRecord, threadCopyParent) == 0x08);
static_assert(offsetof(FileRecord, name) == 0x70);
static_assert(offsetof(FileRecord, directory) == 0x174);
static_assert(offsetof(FileRecord, deletedFormTime) == 0x368);
static_assert(offsetof(FileRecord, compileIndex) == 0x370);
static_assert(offsetof(FileRecord, lightIndex) == 0x372);
static_assert(offsetof(FileRecord, author) == 0x378);

// What a form's file record shares with the data handler's record of the same file when the two
// are not the same pointer (a per-thread copy): the compile index and, on runtimes with light
// files, the light-file index. Nothing known fixes it; this is our reading. The bytes around them
// are padding and may differ between copies.
inline bool SameFileIdentity(const FileRecord& a, const FileRecord& b, bool withLightIndex) {
    return a.compileIndex == b.compileIndex && (!withLightIndex || a.lightIndex == b.lightIndex);
}

inline constexpr std::size_t kFormTypeCount = 159;

// Runtime 1.10.26: regular and light files in two growable arrays.
struct DataHandlerFiles_1_10_26 {
    HostArray<FileRecord*> regular;
    HostArray<FileRecord*> light;
};
static_assert(offsetof(DataHandlerFiles_1_10_26, light) == 0x18);

// Runtime 1.9.4: one fixed table of loaded files.
struct DataHandlerFiles_1_9_4 {
    std::uint32_t loadedCount;
    std::uint32_t unknown04;
    FileRecord* loaded[255];
};
static_assert(offsetof(DataHandlerFiles_1_9_4, loaded) == 0x08);

// Declared up to the loaded files.
template <typename Files>
struct BasicDataHandler {
    std::uint8_t unknown00[0x68];
    HostArray<Form*> formsByType[kFormTypeCount];  // indexed by form type code
    std::uint8_t unknownF50[0x60];
    HostListNode<FileRecord> allFiles;
    Files files;

    HostArray<Form*>& FormsOf(FormType type) { return formsByType[static_cast<std::size_t>(type)]; }
};

using DataHandler_1_10_26 = BasicDataHandler<DataHandlerFiles_1_10_26>;
using DataHandler_1_9_4 = BasicDataHandler<DataHandlerFiles_1_9_4>;

static_assert(offsetof(DataHandler_1_10_26, formsByType) == 0x68);
static_assert(offsetof(DataHandler_1_10_26, unknownF50) == 0xF50);
static_assert(offsetof(DataHandler_1_10_26, allFiles) == 0xFB0);
static_assert(offsetof(DataHandler_1_10_26, files) + offsetof(DataHandlerFiles_1_10_26, regular) ==
              0xFC0);
static_assert(offsetof(DataHandler_1_10_26, files) + offsetof(DataHandlerFiles_1_10_26, light) ==
              0xFD8);
static_assert(offsetof(DataHandler_1_9_4, allFiles) == 0xFB0);
static_assert(offsetof(DataHandler_1_9_4, files) + offsetof(DataHandlerFiles_1_9_4, loadedCount) ==
              0xFC0);
static_assert(offsetof(DataHandler_1_9_4, files) + offsetof(DataHandlerFiles_1_9_4, loaded) ==
              0xFC8);
static_assert(sizeof(DataHandler_1_9_4) == 0x17C0);

// The shape this build reads. Runtime 1.9.4 has no light files: the light-file index is padding
// there.
#if defined(ZEPHYRLENS_RUNTIME_1_10_26)
using DataHandlerFiles = DataHandlerFiles_1_10_26;
inline constexpr bool kHasLightFiles = true;
#elif defined(ZEPHYRLENS_RUNTIME_1_9_4)
using DataHandlerFiles = DataHandlerFiles_1_9_4;
inline constexpr bool kHasLightFiles = false;
#endif
#if defined(ZEPHYRLENS_RUNTIME_1_10_26) || defined(ZEPHYRLENS_RUNTIME_1_9_4)
using DataHandler = BasicDataHandler<DataHandlerFiles>;

inline bool SameFileIdentity(const FileRecord& a, const FileRecord& b) {
    return SameFileIdentity(a, b, kHasLightFiles);
}
#endif

}  // namespace host
