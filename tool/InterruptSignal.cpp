// InterruptSignal: a flag that the handler sets and the program reads between two steps.
#include "tool/InterruptSignal.h"

#include <csignal>

namespace {

volatile sig_atomic_t interrupted = 0;

void onInterrupt(int /*signal*/) { interrupted = 1; }

}  // namespace

bool InterruptSignal::catchIt() {
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0;
}

bool InterruptSignal::raised() { return interrupted != 0; }

void InterruptSignal::clear() { interrupted = 0; }
