/* An instruction counter for Debian's qemu-arm, loaded with -plugin: it
   counts the guest instructions that one thread executes between the
   probe's marks (bench/probeMarks.h) and writes each count, one line,
   through qemu's log (-d plugin -D FILE). A mark is a system call numbered
   PROBE_MARK_SYSCALL: argument 1 starts counting the calling thread, 0
   stops and reports. Other threads (SDL's audio thread) are not counted.

   Each translated block adds its number of instructions when it starts to
   run; a block ends at every system call, so a count is exact but for the
   few instructions of the marks themselves. */
#include <inttypes.h>
#include <stdio.h>

#include <qemu-plugin.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

enum { PROBE_MARK_SYSCALL = 0x4b4c, MAX_THREADS = 256 };

/* Instructions run so far by each guest thread (qemu's vCPU index). */
static uint64_t executed[MAX_THREADS];
static uint64_t startedAt;
static int counted = -1; /* the thread between a start and a stop mark */

static void onBlock(unsigned int vcpu, void *instructions)
{
    if (vcpu < MAX_THREADS)
        executed[vcpu] += (uintptr_t)instructions;
}

static void onTranslate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb)
{
    (void)id;
    qemu_plugin_register_vcpu_tb_exec_cb(tb, onBlock, QEMU_PLUGIN_CB_NO_REGS,
                                         (void *)(uintptr_t)qemu_plugin_tb_n_insns(tb));
}

static void onSyscall(qemu_plugin_id_t id, unsigned int vcpu, int64_t number, uint64_t a1,
                      uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5, uint64_t a6,
                      uint64_t a7, uint64_t a8)
{
    (void)id, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8;
    if (number != PROBE_MARK_SYSCALL || vcpu >= MAX_THREADS)
        return;
    if (a1 == 1) {
        counted = (int)vcpu;
        startedAt = executed[vcpu];
    } else if (counted == (int)vcpu) {
        char line[32];
        snprintf(line, sizeof line, "%" PRIu64 "\n", executed[vcpu] - startedAt);
        qemu_plugin_outs(line);
        counted = -1;
    }
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info,
                                           int argc, char **argv)
{
    (void)info, (void)argc, (void)argv;
    qemu_plugin_register_vcpu_tb_trans_cb(id, onTranslate);
    qemu_plugin_register_vcpu_syscall_cb(id, onSyscall);
    return 0;
}
