// InterruptSignal: Ctrl-C at a terminal, taken as a request rather than the end of the run.
#ifndef PLAYSEARCH_TOOL_INTERRUPTSIGNAL_H
#define PLAYSEARCH_TOOL_INTERRUPTSIGNAL_H

/// Once caught, SIGINT only raises a flag: the line editor drops the line being typed and the
/// search stops at its next report. Interrupted system calls are restarted, so that a write to
/// the terminal is never cut or failed by the signal; the line editor's own handler, which
/// interrupts its read, passes the signal on to this one. Until catch() the signal keeps its
/// default action: loading, and every run that is not at a terminal, ends on it as ever.
class InterruptSignal {
public:
    /// Installs the handler; false if the system refused it.
    static bool catchIt();
    /// Whether SIGINT came since the last clear().
    static bool raised();
    static void clear();
};

#endif
