// TerminalSearch: the pager, Ctrl-C and the summary, around the session's searches.
#include "tool/TerminalSearch.h"

#include "tool/InterruptSignal.h"
#include "tool/Pager.h"

namespace {

std::string grouped(int number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, " ");
    return digits;
}

}  // namespace

TerminalSearch::TerminalSearch(Pager* pager, bool interruptible, int terminal, std::FILE* summary,
                               std::FILE* errors)
    : pager(pager),
      interruptible(interruptible),
      terminal(terminal),
      summary(summary),
      errors(errors) {}

void TerminalSearch::searchStarting() {
    if (interruptible) {
        // A Ctrl-C that came before the search was meant for no search.
        InterruptSignal::clear();
        changed = tcgetattr(terminal, &saved) == 0 && (saved.c_lflag & NOFLSH) == 0;
        if (changed) {
            termios keeping = saved;
            keeping.c_lflag |= NOFLSH;
            changed = tcsetattr(terminal, TCSANOW, &keeping) == 0;
        }
    }
    if (pager != nullptr) pager->begin();
}

bool TerminalSearch::stopWanted() {
    return (interruptible && InterruptSignal::raised()) || (pager != nullptr && pager->quit());
}

void TerminalSearch::searchEnded(int lines, int plays, bool stopped) {
    const bool interrupted = interruptible && InterruptSignal::raised();
    const bool pagerQuit = pager != nullptr && pager->quit();
    // The prompt and the messages follow the pager.
    if (pager != nullptr) pager->end();
    if (changed) tcsetattr(terminal, TCSANOW, &saved);
    changed = false;
    if (interruptible) InterruptSignal::clear();
    if (stopped && interrupted) {
        std::fputs("(search stopped)\n", errors);
        std::fflush(errors);
        return;
    }
    // A pager quit before the end saw only a part: no count of it.
    if (stopped || pagerQuit || summary == nullptr) return;
    std::fprintf(summary, "%s\n", summaryText(lines, plays).c_str());
    std::fflush(summary);
}

std::string TerminalSearch::summaryText(int lines, int plays) {
    if (lines == 0) return "no line found";
    return grouped(lines) + (lines == 1 ? " line" : " lines") + " found in " + grouped(plays) +
           (plays == 1 ? " play" : " plays");
}
