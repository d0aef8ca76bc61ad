// Processes started from an argument vector, without a shell.
#include "platform/winsys/winsys.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace winsys {

long StartProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                  std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return -1L;
    };
    if (argv.empty() || argv[0].empty()) return fail("no program given");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return fail("out of resources");
    int rc = 0;
    if (!workDir.empty()) rc = posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    // The child gets standard input, output and error, no other open file.
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    if (rc == 0) {
        const bool hasSlash = argv[0].find('/') != std::string::npos;
        rc = hasSlash ? posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ)
                      : posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return fail("'" + argv[0] + "': " + std::strerror(rc));
    if (error) error->clear();
    return static_cast<long>(pid);
}

bool StartDetachedProcess(const std::vector<std::string>& argv, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (argv.empty() || argv[0].empty()) return fail("no program given");
    if (argv[0].find('/') == std::string::npos) return fail("'" + argv[0] + "': no path given");
    // Everything the children use is made before the fork: between fork and
    // exec only async-signal-safe calls are allowed in a process with threads.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The program's start is reported through a pipe closed on exec: end of
    // file means it runs, an errno written means it could not be started.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return fail(std::string("no pipe: ") + std::strerror(errno));
    const pid_t middle = fork();
    if (middle < 0) {
        const int e = errno;
        close(report[0]);
        close(report[1]);
        return fail(std::string("cannot start a process: ") + std::strerror(e));
    }
    if (middle == 0) {
        close(report[0]);
        const pid_t program = fork();
        if (program < 0) {
            const int e = errno;
            (void)!write(report[1], &e, sizeof e);
            _exit(1);
        }
        if (program == 0) {
            // The report pipe moves to descriptor 3 (still closed on exec);
            // every other descriptor above standard error is closed.
            int fd = report[1];
            if (fd != 3) {
                if (dup3(fd, 3, O_CLOEXEC) < 0) {
                    const int e = errno;
                    (void)!write(fd, &e, sizeof e);
                    _exit(127);
                }
                fd = 3;
            }
            syscall(SYS_close_range, 4U, ~0U, 0U);
            execve(args[0], args.data(), environ);
            const int e = errno;
            (void)!write(fd, &e, sizeof e);
            _exit(127);
        }
        _exit(0);  // the program is now the system's child, not ours
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int childError = 0;
    ssize_t got;
    do {
        got = read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childError))
        return fail("'" + argv[0] + "': " + std::strerror(childError));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("'" + argv[0] + "': the start failed");
    if (error) error->clear();
    return true;
}

int WaitProcess(long pid) {
    if (pid <= 0) return -1;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(static_cast<pid_t>(pid), &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;  // ended by a signal
}

bool DesktopShell::Open(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        MessageBox("Die Datei '" + file.string() + "' wurde nicht gefunden.", "Fehler", Buttons::Ok, Icon::Error);
        return false;
    }
    std::filesystem::path opener = FindProgram("xdg-open");
    if (opener.empty()) {
        MessageBox("Die Datei '" + file.string() +
                       "' kann nicht geöffnet werden: kein Programm zum Öffnen vorhanden (xdg-open fehlt).",
                   "Hinweis", Buttons::Ok, Icon::Information);
        return false;
    }
    // The opener may run as long as the document is open: it is started
    // detached, so that no thread of this process waits for it and it
    // leaves no zombie.
    std::string why;
    if (!StartDetachedProcess({opener.string(), file.string()}, &why)) {
        MessageBox("Die Datei '" + file.string() + "' kann nicht geöffnet werden: " + why, "Fehler", Buttons::Ok,
                   Icon::Error);
        return false;
    }
    return true;
}

}  // namespace winsys
