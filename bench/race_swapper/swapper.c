// Exchanges watched files with their decoys over and over, as another program racing the run would: once
// a<k>.png in the watched folder has been read and closed (the run decoded it), it trades places with
// x<k>.png in the decoy folder (same file system) with renameat2(RENAME_EXCHANGE) every half millisecond.
// Runs until stopped (SIGTERM); prints how many exchanges it made.
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#define kMaxFiles 100000

static volatile sig_atomic_t stop = 0;
static void onTerm(int sig)
{
    (void)sig;
    stop = 1;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: swapper WATCHED DECOYS\n");
        return 2;
    }
    // Without SA_RESTART, so that the stop ends a wait.
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onTerm;
    sigaction(SIGTERM, &action, NULL);
    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0 || inotify_add_watch(fd, argv[1], IN_CLOSE_NOWRITE) < 0) {
        perror("inotify");
        return 1;
    }
    static char active[kMaxFiles];
    long exchanges = 0;
    char buffer[65536];
    while (!stop) {
        struct pollfd wait = {fd, POLLIN, 0};
        poll(&wait, 1, 0);
        const ssize_t n = read(fd, buffer, sizeof buffer);
        for (char* p = buffer; n > 0 && p < buffer + n;) {
            const struct inotify_event* event = (const struct inotify_event*)p;
            int k = 0;
            if (event->len > 0 && sscanf(event->name, "a%d.png", &k) == 1 && k >= 0 && k < kMaxFiles)
                active[k] = 1;
            p += sizeof(struct inotify_event) + event->len;
        }
        for (int k = 0; k < kMaxFiles; ++k) {
            if (!active[k])
                continue;
            char from[4096];
            char to[4096];
            snprintf(from, sizeof from, "%s/a%d.png", argv[1], k);
            snprintf(to, sizeof to, "%s/x%d.png", argv[2], k);
            if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0)
                ++exchanges;
        }
        usleep(500);
    }
    printf("%ld\n", exchanges);
    return 0;
}
