// System call tracing for write faults (write_faults.h), on x86-64 Linux.
#include "tests/support/write_faults.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__)

namespace {

// O_RDONLY is 0 and has no bit to test, so an open counts as writing when any of these bits is
// set. O_RDONLY with O_CREAT counts too, even if the file already exists.
bool opens_for_writing(long flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

// Whether the call at this stop changes files, and whether it writes data
// (the calls a full disk refuses).
bool changes_files(const user_regs_struct& regs, bool* writes_data)
{
    *writes_data = false;
    // The call number is read from orig_rax because rax is already overwritten at the entry stop
    // and later carries the result.
    switch ((long)regs.orig_rax) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
    case SYS_fallocate:
    case SYS_copy_file_range:
    case SYS_sendfile:
        *writes_data = true;
        return true;
    case SYS_open:
        // The flags are the second argument of open (rsi) but the third of openat (rdx), which
        // takes a directory descriptor first.
        return opens_for_writing((long)regs.rsi);
    case SYS_openat:
        return opens_for_writing((long)regs.rdx);
    case SYS_creat:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_truncate:
    case SYS_ftruncate:
    case SYS_rename:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_link:
    case SYS_linkat:
    case SYS_unlink:
    case SYS_unlinkat:
    case SYS_mkdir:
    case SYS_mkdirat:
    case SYS_rmdir:
        return true;
    default:
        return false;
    }
}

} // namespace

// The parent is the tracer and steps the child from stop to stop. What the work changes in memory
// stays in the child, while its changes to files remain after the run.
write_fault_run kd_run_with_write_fault(const std::function<int()>& work, write_fault fault,
                                        int step, bool refuse_exchanges)
{
    write_fault_run run;
    pid_t child = fork();
    if (child < 0) {
        run.supported = false;
        return run;
    }
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(254);
        // Stopping here lets the parent set its options before the work makes its first call.
        // _exit then leaves without running the exit handlers inherited from the parent.
        raise(SIGSTOP);
        _exit(work() & 0xff);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that could not be traced has exited with 254 instead of stopping, and so counts as
    // unsupported. TRACESYSGOOD adds 0x80 to the signal of system call stops, and EXITKILL ends
    // the child if the tracer dies.
    if (!WIFSTOPPED(status) ||
        ptrace(PTRACE_SETOPTIONS, child, nullptr,
               (void*)(long)(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) != 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        run.supported = false;
        return run;
    }
    int count = 0;
    bool inside = false;      // between a call's entry and exit stops
    bool refusing = false;    // the disk is full
    int refuse_this = 0;      // the error the call now inside answers, 0: none
    int deliver = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, (void*)(long)deliver) != 0)
            break;
        deliver = 0;
        if (waitpid(child, &status, 0) < 0)
            break;
        if (WIFEXITED(status)) {
            run.exited = true;
            run.exit_code = WEXITSTATUS(status);
            return run;
        }
        if (WIFSIGNALED(status))
            return run;
        // Any other stop is a signal on its way to the child. It is handed over at the next
        // resume, or the child would never receive it; `inside` keeps its value.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status);
            continue;
        }
        user_regs_struct regs;
        ptrace(PTRACE_GETREGS, child, nullptr, &regs);
        if (inside) {
            inside = false;
            // The kernel returns errors as negative numbers, so ENOSPC (28) goes into rax as -28
            // and the C library turns it into -1 with errno set.
            if (refuse_this) {
                regs.rax = (unsigned long long)-refuse_this;
                ptrace(PTRACE_SETREGS, child, nullptr, &regs);
                refuse_this = 0;
            }
            continue;
        }
        inside = true;
        bool writes_data = false;
        if (!changes_files(regs, &writes_data))
            continue;
        // With step 2 the third counted call matches. On a full disk, a matched open or rename
        // still runs; only data writes from there on are refused.
        if (count++ == step) {
            run.reached = true;
            if (fault == write_fault::kill) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return run;
            }
            refusing = true;
        }
        // A refused call is skipped and answers its error at its exit stop.
        if (refusing && writes_data)
            refuse_this = ENOSPC;
        else if (refuse_exchanges && (long)regs.orig_rax == SYS_renameat2 && (regs.r8 & RENAME_EXCHANGE))
            refuse_this = EINVAL;
        // Call number -1 makes the kernel run nothing, yet the exit stop still comes.
        // `refuse_this` stays set until then, since the kernel's own answer would be ENOSYS.
        if (refuse_this) {
            regs.orig_rax = (unsigned long long)-1;
            ptrace(PTRACE_SETREGS, child, nullptr, &regs);
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return run;
}

#else

// The work is not run here, so `supported` must be looked at before the other fields.
write_fault_run kd_run_with_write_fault(const std::function<int()>&, write_fault, int, bool)
{
    write_fault_run run;
    run.supported = false;
    return run;
}

#endif
