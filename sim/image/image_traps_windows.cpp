/*
 * Turns a breakpoint or access violation inside the published host image into one line on stderr
 * and an abort. The handler asks the image to describe the fault's address; whatever the image
 * cannot describe goes on to the next handler, so unrelated exceptions keep their usual course.
 */
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image/host_image.h"
#include "image/image_traps.h"

namespace sim {
namespace {

LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const HostImage* image = PublishedHostImage();
    if (image == nullptr) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    std::uintptr_t address = 0;
    HostImage::Fault fault = HostImage::Fault::Access;
    if (record.ExceptionCode == EXCEPTION_BREAKPOINT) {
        // The system reports the int3 itself, not the byte after it.
        address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
        fault = HostImage::Fault::Breakpoint;
    } else if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        // Element 1 is the address the access touched; ExceptionAddress would give the instruction
        // instead.
        address = static_cast<std::uintptr_t>(record.ExceptionInformation[1]);
    } else {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    char line[320];
    if (!image->DescribeFault(address, fault, line, sizeof line)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    std::fputs(line, stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void InstallImageTraps() {
    static bool installed = false;
    if (!installed) {
        // A failed call leaves `installed` false, so a later call tries again.
        installed = AddVectoredExceptionHandler(1, &OnException) != nullptr;
    }
}

}  // namespace sim
