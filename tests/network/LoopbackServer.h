/*
 * Plays a scripted HTTP peer on loopback. The constructor binds and listens before it starts the
 * worker thread, so the port is known as soon as the object exists. The worker then takes one
 * connection for each scripted answer, in order: it reads the request, stores it and sends the
 * reply. Stored requests are touched by both threads and guarded by the mutex; the stop flag is
 * atomic. The destructor raises that flag and joins the worker before it closes the listening
 * socket.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 and an ephemeral port, in a thread of the
// test. It serves a fixed number of connections with scripted answers and
// then stops by itself; it also gives up after a few seconds without a
// client, so a test that goes wrong cannot hang on it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    // Answers are matched to connections by position alone: the second one goes to the second
    // client accepted, whatever it asks for.
    struct Answer {
        Answer(int status_, std::string body_, int delaySeconds_ = 0, std::string extraHeaders_ = "")
            : status(status_),
              body(std::move(body_)),
              delaySeconds(delaySeconds_),
              extraHeaders(std::move(extraHeaders_)) {}
        int status = 200;
        std::string body;
        // Seconds to wait before answering (longer than the client's
        // timeout: the client gives up first).
        int delaySeconds = 0;
        std::string extraHeaders;  // whole lines, each ending in "\r\n"
    };
    struct Received {
        std::string requestLine;
        std::string headers;
        std::string body;
    };

    explicit LoopbackServer(std::vector<Answer> answers) : m_answers(std::move(answers)) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 8) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Started in the body and last, because m_mutex and m_received are declared after m_thread
        // and must exist before serve() uses them.
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        // A worker waiting for a client or sitting out a delay looks at the flag about every 50
        // ms; one inside readRequest ends its read first.
        m_stop = true;
        // Not joinable when the constructor returned early, in which case the port also stayed 0.
        if (m_thread.joinable()) m_thread.join();
        ::close(m_socket);
    }

    int port() const { return m_port; }
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Hands out a copy made under the lock, so a test can look at it while the worker adds more.
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

    // A loopback port where nothing listens (bound, then closed at once).
    static int closedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return ntohs(address.sin_port);
    }

private:
    bool waitReadable(int fd, int milliseconds) {
        pollfd p{fd, POLLIN, 0};
        // Also true when the peer has hung up; the recv that follows then reports the end.
        return ::poll(&p, 1, milliseconds) > 0;
    }

    void serve() {
        // One deadline of 10 s for the whole script, not for each connection.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (const Answer& answer : m_answers) {
            int client = -1;
            while (!m_stop && std::chrono::steady_clock::now() < deadline) {
                if (waitReadable(m_socket, 50)) {
                    client = ::accept(m_socket, nullptr, nullptr);
                    break;
                }
            }
            // Stop, deadline and a failed accept all end here, and the answers left over are
            // dropped.
            if (client < 0) return;
            Received request = readRequest(client);
            {
                // Stored before the delay, so a test can see the request while its answer is still
                // held back.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.push_back(request);
            }
            // Sleeps in steps of 50 ms, 20 to the second: a delay of 2 makes 40 steps, each of
            // them checking for stop.
            for (int waited = 0; waited < answer.delaySeconds * 20 && !m_stop; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " Scripted\r\n" +
                                "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n" +
                                answer.extraHeaders + "\r\n" + answer.body;
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    Received readRequest(int client) {
        std::string data;
        char chunk[4096];
        size_t headerEnd = std::string::npos;
        size_t wanted = 0;
        while (waitReadable(client, 2000)) {
            ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            data.append(chunk, static_cast<size_t>(n));
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos) {
                    size_t at = data.find("Content-Length: ");
                    // 16 is the length of "Content-Length: ". With headerEnd at 100 and a length
                    // of 7, reading goes on until 100 + 4 + 7 = 111 bytes are there.
                    wanted = at != std::string::npos && at < headerEnd ? std::stoul(data.substr(at + 16)) : 0;
                }
            }
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + wanted) break;
        }
        Received request;
        // The headers never came to an end: the request is recorded with empty fields.
        if (headerEnd == std::string::npos) return request;
        size_t lineEnd = data.find("\r\n");
        request.requestLine = data.substr(0, lineEnd);
        request.headers = data.substr(lineEnd + 2, headerEnd - lineEnd - 2);
        request.body = data.substr(headerEnd + 4);
        return request;
    }

    std::vector<Answer> m_answers;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Received> m_received;
};
