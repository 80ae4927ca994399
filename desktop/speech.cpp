/* The words of play spoken through the desktop's speech service
   (speech-dispatcher), when the player asks for it (KLONDIKE_SPEAK=1, the
   run command's --speak). The service is spoken to over its socket in its
   text protocol (SSIP): a name for the game, the "text" priority (a new
   line interrupts the one being said), then for each line CANCEL and SPEAK.

   Nothing here ever waits: the socket does not block, the commands go one
   after the other without waiting for their answers (the service reads
   them in order), and the answers are read and dropped whenever there is
   something new to say. A line that finds the socket full waits in a
   buffer, where a newer line replaces it; a service that is missing or
   goes away is said once on standard error, and the game plays on mute. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "desktop.h"
#include "words.h"

static uint8_t speaking = 0;
static int speechSocket = -1;

/* What is still to be written: the bytes before `sent` have gone; a line
   whose first byte has not gone yet starts at `waiting` and may be
   replaced. */
enum { OUT_BYTES = 16384 };
static char outBuffer[OUT_BYTES];
static size_t outLength = 0;
static size_t outSent = 0;
static size_t waiting = 0;

enum { WORDS_BYTES = 4096 };
static char line[WORDS_BYTES];

static void stopSpeaking(const char *why)
{
    fprintf(stderr, "klondike: no speech: %s\n", why);
    if (speechSocket >= 0)
        close(speechSocket);
    speechSocket = -1;
    speaking = 0;
}

/* $SPEECHD_ADDRESS ("unix_socket:PATH", or "unix_socket" alone for the
   usual path), else the service's usual socket in the runtime folder. */
static uint8_t socketPath(char *path, size_t size)
{
    const char *address = getenv("SPEECHD_ADDRESS");
    static const char UNIX_SOCKET[] = "unix_socket";
    if (address && *address) {
        if (strncmp(address, UNIX_SOCKET, sizeof UNIX_SOCKET - 1) != 0)
            return 0;
        address += sizeof UNIX_SOCKET - 1;
        if (*address == ':' && address[1]) {
            snprintf(path, size, "%s", address + 1);
            return 1;
        }
        if (*address != 0 && *address != ':')
            return 0;
    }
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    const char *home = getenv("HOME");
    if (runtime && *runtime)
        snprintf(path, size, "%s/speech-dispatcher/speechd.sock", runtime);
    else if (home && *home)
        snprintf(path, size, "%s/.cache/speech-dispatcher/speechd.sock", home);
    else
        return 0;
    return 1;
}

static void queue(const char *text)
{
    const size_t length = strlen(text);
    if (outLength + length <= OUT_BYTES) {
        memcpy(outBuffer + outLength, text, length);
        outLength += length;
    }
}

/* Writes what the socket takes now. */
static void flush()
{
    while (speechSocket >= 0 && outSent < outLength) {
        const ssize_t n = send(speechSocket, outBuffer + outSent, outLength - outSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outSent += (size_t)n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            stopSpeaking("the speech service closed its socket");
            return;
        }
    }
    if (outSent == outLength)
        outSent = outLength = waiting = 0;
}

/* The service's answers, read as they come and dropped. */
static void drainAnswers()
{
    char answers[512];
    while (speechSocket >= 0) {
        const ssize_t n = recv(speechSocket, answers, sizeof answers, MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            stopSpeaking("the speech service closed its socket");
        return;
    }
}

/* One line: the one being said is cancelled, and a line not yet begun is
   dropped for this newer one. The line is one line of the protocol's text
   (a leading dot doubled). */
static void say(const char *text)
{
    if (waiting < outSent)
        waiting = outLength;
    /* (a service that has taken nothing for long: the line is not said) */
    if (waiting + strlen(text) + 32 > OUT_BYTES)
        return;
    outLength = waiting;
    queue("CANCEL SELF\r\nSPEAK\r\n");
    if (text[0] == '.')
        queue(".");
    for (size_t i = 0; text[i] && outLength < OUT_BYTES - 8; ++i)
        outBuffer[outLength++] = text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    queue("\r\n.\r\n");
}

void startSpeech()
{
    const char *asked = getenv("KLONDIKE_SPEAK");
    if (!asked || strcmp(asked, "1") != 0)
        return;
    char path[sizeof ((struct sockaddr_un *)0)->sun_path];
    if (!socketPath(path, sizeof path)) {
        fprintf(stderr, "klondike: no speech: SPEECHD_ADDRESS names no unix socket, nor is there a runtime folder\n");
        return;
    }
    speechSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path, strlen(path) + 1);
    if (speechSocket < 0 || connect(speechSocket, (struct sockaddr *)&address, sizeof address) != 0) {
        char why[sizeof path + 64];
        snprintf(why, sizeof why, "the speech service is not running (no %s)", path);
        speaking = 1;
        stopSpeaking(why);
        return;
    }
    speaking = 1;
    /* the user part of the name: letters, digits, '-' and '_' only */
    char user[33] = "user";
    const char *login = getenv("USER");
    if (login && *login) {
        size_t i = 0;
        for (; login[i] && i < sizeof user - 1; ++i) {
            const char c = login[i];
            const uint8_t plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '-' || c == '_';
            user[i] = plain ? c : '_';
        }
        user[i] = 0;
    }
    queue("SET SELF CLIENT_NAME ");
    queue(user);
    queue(":klondike:main\r\nSET SELF PRIORITY text\r\n");
    waiting = outLength;
    flush();
}

uint8_t speechOn()
{
    return speaking;
}

void speakChanges()
{
    if (!speaking)
        return;
    drainAnswers();
    if (!speaking)
        return;
    if (wordsOfChange(line, sizeof line) > 0)
        say(line);
    flush();
}

void speakLine(const char *text)
{
    if (!speaking)
        return;
    static const char PROGRAM[] = "klondike: ";
    if (strncmp(text, PROGRAM, sizeof PROGRAM - 1) == 0)
        text += sizeof PROGRAM - 1;
    drainAnswers();
    if (!speaking)
        return;
    say(text);
    flush();
}
