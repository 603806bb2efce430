/* The least a command-family header read can cost: the device opened raw, the line set to
 * 2400 baud 7E1 with XON/XOFF, "I4" and "I31 1" to "I31 5" asked and answered, nothing else:
 * no settings, no port map, no look for other holders, no trail. The yardstick for
 * `ardevo-cli get` on the same balance. Usage: ardevo-bench-minimal-get DEVICE */
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static int ask(int fd, const char* command, char* answer, size_t room) {
    size_t got = 0;
    if (write(fd, command, strlen(command)) != (ssize_t)strlen(command)) {
        return -1;
    }
    while (got + 1 < room) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) {
            return -1;
        }
        ssize_t n = read(fd, answer + got, 1);
        if (n != 1) {
            return -1;
        }
        if (answer[got++] == '\n') {
            break;
        }
    }
    answer[got] = '\0';
    return (int)got;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: ardevo-bench-minimal-get DEVICE\n", stderr);
        return 2;
    }
    int fd = open(argv[1], O_RDWR | O_NOCTTY);
    struct termios saved, t;
    if (fd < 0 || tcgetattr(fd, &saved) != 0) {
        perror(argv[1]);
        return 3;
    }
    t = saved;
    cfmakeraw(&t);
    t.c_cflag = (t.c_cflag & ~(CSIZE | CSTOPB | PARODD)) | CS7 | PARENB | CLOCAL | CREAD;
    t.c_iflag |= IXON | IXOFF;
    cfsetspeed(&t, B2400);
    tcsetattr(fd, TCSANOW, &t);
    char answer[256];
    if (ask(fd, "I4\r\n", answer, sizeof answer) < 0 || strncmp(answer, "I4 A", 4) != 0) {
        fputs("no data\n", stderr);
        return 5;
    }
    for (int n = 1; n <= 5; ++n) {
        char command[16];
        snprintf(command, sizeof command, "I31 %d\r\n", n);
        int got = ask(fd, command, answer, sizeof answer);
        if (got < 0 || strncmp(answer, "I31 A", 5) != 0) {
            fputs("no data\n", stderr);
            return 5;
        }
        /* I31 A n "text"\r\n: the text between the quotes */
        printf("%.*s\n", got >= 12 ? got - 12 : 0, got >= 12 ? answer + 9 : "");
    }
    tcsetattr(fd, TCSANOW, &saved); /* the line as it was found, as ardevo-cli leaves it */
    close(fd);
    return 0;
}
