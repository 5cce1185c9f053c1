#include "platform/video/ffmpeg/DecoderConfinement.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/base/SanitizerBuild.h"

namespace kitchen {

namespace {

constexpr bool kSanitized = cocos2d::kSanitizedBuild;

bool limit(int resource, rlim_t value)
{
    const rlimit l = {value, value};
    return setrlimit(resource, &l) == 0;
}

#if defined(__x86_64__)
// A seccomp program: the system calls the decoding makes, some only on the descriptors or
// with the memory rights it needs.
class Filter {
public:
    void allow(int nr) { check(nr, {}); }
    // nr allowed when its argument arg (low 32 bits) is one of values.
    void allowArgIn(int nr, int arg, std::vector<uint32_t> values) { check(nr, {{arg, std::move(values), 0}}); }
    // nr allowed when none of the bits of mask are set in its argument arg.
    void allowArgWithout(int nr, int arg, uint32_t mask) { check(nr, {{arg, {}, mask}}); }
    std::vector<sock_filter> program(uint32_t otherwise) const
    {
        std::vector<sock_filter> p = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            // The x32 numbers are another table.
            BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        };
        p.insert(p.end(), m_body.begin(), m_body.end());
        p.push_back(BPF_STMT(BPF_RET | BPF_K, otherwise));
        return p;
    }

private:
    struct Condition {
        int arg;
        std::vector<uint32_t> values; // one of them, or
        uint32_t mask;                // none of these bits
    };
    // One block per call: [nr?] [load arg, test...] allow, else reload nr and go on.
    void check(int nr, const std::vector<Condition>& conditions)
    {
        std::vector<sock_filter> block;
        for (const Condition& c : conditions) {
            const uint32_t offset = (uint32_t)(offsetof(seccomp_data, args) + (size_t)c.arg * 8);
            block.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset));
            if (c.values.empty()) {
                // Jumps are patched below: to the allow on no bits, past it otherwise.
                block.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, c.mask, 1, 0));
            } else {
                for (size_t i = 0; i < c.values.size(); ++i) {
                    const uint8_t toAllow = (uint8_t)(c.values.size() - 1 - i);
                    const uint8_t toNext = i + 1 == c.values.size() ? 1 : 0;
                    block.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, c.values[i], toAllow, toNext));
                }
            }
        }
        block.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        if (!conditions.empty()) block.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        m_body.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (uint32_t)nr, 0, (uint8_t)block.size()));
        m_body.insert(m_body.end(), block.begin(), block.end());
    }

    std::vector<sock_filter> m_body;
};

bool filterSystemCalls()
{
    Filter f;
    f.allowArgIn(SYS_read, 0, {0});
    f.allowArgIn(SYS_write, 0, {1, 2});
    f.allowArgIn(SYS_lseek, 0, {0});
    f.allowArgIn(SYS_fstat, 0, {0, 1, 2});
    f.allowArgIn(SYS_newfstatat, 0, {0, 1, 2});
    // FFmpeg's log asks whether standard error is a terminal (for colours).
    f.allowArgIn(SYS_ioctl, 1, {TCGETS});
    f.allowArgWithout(SYS_mmap, 2, PROT_EXEC);
    f.allowArgWithout(SYS_mprotect, 2, PROT_EXEC);
    for (int nr : {SYS_munmap, SYS_brk, SYS_mremap, SYS_madvise, SYS_futex, SYS_exit, SYS_exit_group, SYS_rt_sigreturn,
                   SYS_rt_sigprocmask, SYS_clock_gettime, SYS_gettimeofday, SYS_sched_getaffinity, SYS_sched_yield,
                   SYS_getpid, SYS_gettid, SYS_tgkill, SYS_close, SYS_getrandom}) {
        f.allow(nr);
    }
    if (kSanitized) {
        // The sanitizers' own needs: UndefinedBehaviorSanitizer tests memory by writing it into
        // a pipe, AddressSanitizer sets signal stacks and handlers.
        for (int nr : {SYS_write, SYS_pipe, SYS_pipe2, SYS_sigaltstack, SYS_rt_sigaction}) f.allow(nr);
    }
    // A call outside the list ends the process; the sanitizers' other calls (symbolizing a
    // report, the leak check) fail instead.
    const std::vector<sock_filter> program
        = f.program(kSanitized ? SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA) : SECCOMP_RET_KILL_PROCESS);
    sock_fprog fprog = {(unsigned short)program.size(), const_cast<sock_filter*>(program.data())};
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) == 0;
}
#else
bool filterSystemCalls() { return true; }
#endif

} // namespace

std::string DecoderConfinement::apply(const Limits& limits)
{
    // Whatever the parent left open (its sockets, its files) is none of the decoder's business.
    if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0) {
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    }
    // No limit on file sizes: standard error may be a file (a log), and no other file can be
    // opened anyway. A few descriptors beyond the three: the sanitizers' pipe.
    if (!limit(RLIMIT_CPU, (rlim_t)limits.cpuSeconds) || !limit(RLIMIT_CORE, 0) || !limit(RLIMIT_NOFILE, 8)) {
        return std::string("cannot set the limits: ") + std::strerror(errno);
    }
    if (!kSanitized && !limit(RLIMIT_AS, (rlim_t)limits.memoryBytes))
        return std::string("cannot limit the memory: ") + std::strerror(errno);
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        return std::string("cannot drop privileges: ") + std::strerror(errno);
    if (!filterSystemCalls()) return std::string("cannot filter system calls: ") + std::strerror(errno);
    return "";
}

} // namespace kitchen
