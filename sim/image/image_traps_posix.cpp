/*
 * Turns a breakpoint or memory fault inside the published image into one line on stderr and an
 * abort. OnFault finds the address and lets HostImage::DescribeFault decide whether it belongs to
 * the image; otherwise PassOn hands the signal to the handler that InstallImageTraps saved.
 * kSignals and g_previous share their indexes.
 */
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/host_image.h"
#include "image/image_traps.h"

namespace sim {
namespace {

constexpr int kSignals[] = {SIGTRAP, SIGSEGV, SIGBUS};
struct sigaction g_previous[std::size(kSignals)];

// int3 leaves the instruction pointer just past itself.
std::uintptr_t BreakpointAddress(const void* context) {
    const auto* state = static_cast<const ucontext_t*>(context);
    // An int3 at 0x2000 leaves RIP at 0x2001, so this gives 0x2000.
    return static_cast<std::uintptr_t>(state->uc_mcontext.gregs[REG_RIP]) - 1;
}

void PassOn(const struct sigaction& previous, int number, siginfo_t* info, void* context) {
    // The flag tells which of the two handler members is valid.
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        previous.sa_sigaction(number, info, context);
    } else if (previous.sa_handler == SIG_DFL) {
        // Delivered again once this handler returns, to the default action.
        signal(number, SIG_DFL);
        raise(number);
    } else if (previous.sa_handler != SIG_IGN) {
        previous.sa_handler(number);
    }
}

void OnFault(int number, siginfo_t* info, void* context) {
    if (const HostImage* image = PublishedHostImage()) {
        const bool breakpoint = number == SIGTRAP;
        const std::uintptr_t address = breakpoint ? BreakpointAddress(context)
                                                  : reinterpret_cast<std::uintptr_t>(info->si_addr);
        char line[320];
        if (image->DescribeFault(
                address, breakpoint ? HostImage::Fault::Breakpoint : HostImage::Fault::Access, line,
                sizeof line)) {
            // A signal handler may call write, but not stdio's output functions.
            [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
            std::abort();
        }
    }
    for (std::size_t index = 0; index < std::size(kSignals); ++index) {
        if (kSignals[index] == number) {
            PassOn(g_previous[index], number, info, context);
        }
    }
}

}  // namespace

void InstallImageTraps() {
    static bool installed = false;
    // Installing twice would save OnFault as its own previous handler, and PassOn would then call
    // it without end.
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (std::size_t index = 0; index < std::size(kSignals); ++index) {
        sigaction(kSignals[index], &action, &g_previous[index]);
    }
}

}  // namespace sim
