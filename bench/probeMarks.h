// Where a measured case of the probe starts and ends.
//
// Under valgrind (bench/callgrind.sh) these are callgrind's client requests:
// collection is toggled on, then off, and the case's counts are dumped under
// its name. In the console's ARM build, counted under qemu-arm with the
// instruction counter bench/armInstructionCounter.c (bench/arm-instructions.sh),
// they are a system call that no kernel has, PROBE_MARK_SYSCALL, which the
// counter sees before the emulator answers it: 1 starts counting the calling
// thread's instructions, 0 stops and reports the count. The names go to the
// probe's report in the same order.
#pragma once

#include <cstdio>

#ifdef KLONDIKE_PROBE_QEMU
#include <unistd.h>

enum { PROBE_MARK_SYSCALL = 0x4b4c };

inline void probeStart() { syscall(PROBE_MARK_SYSCALL, 1); }
inline void probeStop(FILE *report, const char *name)
{
    syscall(PROBE_MARK_SYSCALL, 0);
    std::fprintf(report, "%s\n", name);
}
#else
#include <valgrind/callgrind.h>

inline void probeStart() { CALLGRIND_TOGGLE_COLLECT; }
inline void probeStop(FILE *report, const char *name)
{
    (void)report;
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name);
}
#endif
