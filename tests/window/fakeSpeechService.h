// The speech service's socket as a test double for the window tests that
// start the game with --speak: a unix socket speaking the service's text
// protocol (SSIP) just enough for the game.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The speech service's socket as a test double: every command answered
// with success, each SPEAK's text kept.
class FakeSpeechService {
public:
    explicit FakeSpeechService(const std::string &path) : path(path)
    {
        listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        bound = listener >= 0 && bind(listener, (sockaddr *)&address, sizeof address) == 0 && listen(listener, 4) == 0;
        if (bound)
            server = std::thread([this] { serve(); });
    }

    ~FakeSpeechService()
    {
        stopping = true;
        shutdown(listener, SHUT_RDWR);
        if (connection >= 0)
            shutdown(connection, SHUT_RDWR);
        if (server.joinable())
            server.join();
        close(listener);
        unlink(path.c_str());
    }

    std::vector<std::string> spoken()
    {
        std::lock_guard<std::mutex> hold(lock);
        return messages;
    }

    std::vector<std::string> commands()
    {
        std::lock_guard<std::mutex> hold(lock);
        return lines;
    }

    // Waits up to the time given for a line spoken after the first `after`
    // that starts with the text; returns it, or "" when none came.
    std::string waitFor(const std::string &start, size_t after, int ms)
    {
        std::unique_lock<std::mutex> hold(lock);
        std::string found;
        heard.wait_for(hold, std::chrono::milliseconds(ms), [&] {
            for (size_t i = after; i < messages.size(); ++i)
                if (messages[i].compare(0, start.size(), start) == 0) {
                    found = messages[i];
                    return true;
                }
            return false;
        });
        return found;
    }

    // Waits up to the time given for line `index` (counted from 0) to be
    // spoken; returns it, or false when it did not come.
    bool waitForLine(size_t index, int ms, std::string *line)
    {
        std::unique_lock<std::mutex> hold(lock);
        if (!heard.wait_for(hold, std::chrono::milliseconds(ms), [&] { return messages.size() > index; }))
            return false;
        *line = messages[index];
        return true;
    }

    bool bound = false;

private:
    void answer(const char *text)
    {
        if (send(connection, text, std::strlen(text), MSG_NOSIGNAL) < 0) {
        }
    }

    void serve()
    {
        connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        std::string pending, text;
        bool inText = false;
        char buffer[4096];
        while (!stopping) {
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            pending.append(buffer, (size_t)n);
            for (size_t end; (end = pending.find("\r\n")) != std::string::npos; pending.erase(0, end + 2)) {
                const std::string line = pending.substr(0, end);
                std::lock_guard<std::mutex> hold(lock);
                if (inText && line == ".") {
                    inText = false;
                    messages.push_back(text);
                    heard.notify_all();
                    answer("225-1\r\n225 OK MESSAGE QUEUED\r\n");
                } else if (inText) {
                    text += (text.empty() ? "" : "\n") + (line.compare(0, 2, "..") == 0 ? line.substr(1) : line);
                } else {
                    lines.push_back(line);
                    if (line == "SPEAK") {
                        inText = true;
                        text.clear();
                        answer("230 OK RECEIVING DATA\r\n");
                    } else {
                        answer("200 OK\r\n");
                    }
                }
            }
        }
    }

    std::string path;
    int listener = -1;
    std::atomic<int> connection{-1};
    std::atomic<bool> stopping{false};
    std::thread server;
    std::mutex lock;
    std::condition_variable heard;
    std::vector<std::string> messages, lines;
};
