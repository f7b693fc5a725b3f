/*
 * A background thread accepts one loopback connection at a time, reads a whole HTTP request,
 * records it, takes the next script and builds the reply that script asks for. The normal replies
 * go through answerFor, which may change the sale-log store, while the fault replies only read it.
 * Tests and the command line act from other threads, so the store, clock, script queue, request
 * list and held sockets are shared under m_mutex. That mutex is not recursive: clock() and
 * saleLogAnswer() lock it themselves and must be called without it held. stop() joins the thread
 * before it closes the sockets.
 */
#include "service/ServiceStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>

namespace service {
namespace {

// Pairs a script with its command-line name; scriptName and scriptFromName search the same table,
// so the two directions cannot disagree.
struct ScriptNameEntry {
    Script script;
    const char* name;
};

// Some names are shorter than the enumerator, such as "500", "close" and "deep". A script without
// a row here prints as "?" and cannot be chosen by name.
const ScriptNameEntry kScriptNames[] = {
    {Script::Gzip, "gzip"},          {Script::Zlib, "zlib"},           {Script::Raw, "raw"},
    {Script::Empty, "empty"},        {Script::Garbage, "garbage"},     {Script::NotJson, "notjson"},
    {Script::Oversize, "oversize"},  {Script::Truncated, "truncated"}, {Script::Status500, "500"},
    {Script::CloseMidBody, "close"}, {Script::NoAnswer, "noanswer"},   {Script::DeepNesting, "deep"},
};

// 1 MiB, used both to stop reading and to cap the announced body length. The size is tested before
// a read, so the data can end up to one chunk less a byte above it.
constexpr size_t kMaxRequestBytes = 1 << 20;
// Applies to each wait for more bytes, not to the request as a whole.
constexpr int kReadTimeoutMs = 2000;

// True means the next accept or recv has something to report, which may be a hang-up rather than
// data. A timeout (0) and a poll error (-1) both give false.
bool waitReadable(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, milliseconds) > 0;
}

// send may take only part of the data, so the loop goes on from what was accepted. With
// MSG_NOSIGNAL a client that has gone away gives an error here instead of a SIGPIPE that would end
// the process.
void sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Takes over the descriptor, which is invalid afterwards. Shutting down the sending side marks the
// end of the reply after the bytes already queued.
void answerAndClose(int client, const std::string& reply) {
    sendAll(client, reply);
    ::shutdown(client, SHUT_WR);
    ::close(client);
}

std::string lowercase(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for the negative values a signed
    // char can hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The value of a header (name in lowercase) in a header block, or "".
std::string headerValue(const std::string& headers, const std::string& name) {
    // Only the search uses the lowercase copy. It has the same length as the original, so the
    // offsets fit both and the value keeps its case.
    const std::string lower = lowercase(headers);
    size_t at = lower.find(name + ":");
    if (at == std::string::npos) return "";
    at += name.size() + 1;
    // The last header of the block has no line end, because handle cuts the block just before the
    // blank line; the value then runs to the end.
    size_t end = headers.find("\r\n", at);
    std::string value = headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // A value of nothing but spaces gives npos here, which erases it all and leaves "".
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

// Returns 0 to 15, or -1 for a character that is no hex digit, which formDecode uses as its test.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the first field whose decoded name is "rq" and returns its parsed JSON, or null when there
// is none or it does not parse. "a=1&rq=%7B%7D" skips "a=1" and yields an empty object.
Json::Value decodeMessage(const std::string& body) {
    // "rq=<encoded JSON>", possibly among other fields.
    size_t start = 0;
    // A body ending in '&' leaves start equal to the size, where substr still gives an empty
    // field; start never goes beyond that.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        std::string field = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t equals = field.find('=');
        if (equals != std::string::npos && formDecode(field.substr(0, equals)) == "rq") {
            Json::CharReaderBuilder builder;
            Json::Value message;
            std::string errors;
            // Decoding comes after the split, so an encoded '&' or '=' inside the JSON does not
            // cut the field.
            std::string text = formDecode(field.substr(equals + 1));
            std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
            // jsoncpp can throw as well as return false, for instance on nesting beyond its limit.
            // An exception that left the server thread would end the process.
            try {
                if (reader->parse(text.data(), text.data() + text.size(), &message, &errors)) return message;
            } catch (...) {
            }
            return Json::Value();
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return Json::Value();
}

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// Goes out with every script but Raw, even where the body is empty, garbage or zlib-wrapped;
// verbatim answers have a type of their own.
const char* const kGzipType = "application/x-gzip;charset=UTF-8";

// A whole HTTP answer; `announced` is the Content-Length when it is not the
// body's own (a connection that will close early); `extraHeaders` are whole
// lines.
std::string response(int status, const std::string& body, const std::string& contentType = kGzipType,
                     size_t announced = std::string::npos, const std::string& extraHeaders = "") {
    const char* reason = status == 200 ? "OK" : status == 500 ? "Internal Server Error" : "Scripted";
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + std::to_string(announced == std::string::npos ? body.size() : announced) + "\r\n";
    // The last "\r\n" is the blank line that ends the head, so extraHeaders must be empty or end
    // in a line break itself.
    head += "Connection: close\r\n" + extraHeaders + "\r\n";
    return head + body;
}

}  // namespace

const char* scriptName(Script script) {
    for (const auto& entry : kScriptNames)
        if (entry.script == script) return entry.name;
    return "?";
}

// On false, `script` is left untouched, so a caller must test the result before using it.
bool scriptFromName(const std::string& name, Script& script) {
    for (const auto& entry : kScriptNames)
        if (name == entry.name) {
            script = entry.script;
            return true;
        }
    return false;
}

// The object test comes first because jsoncpp does not allow a lookup by name on an array or a
// string, and a request may carry either.
std::string Request::key() const {
    return message.isObject() && message["key"].isString() ? message["key"].asString() : "";
}

// Compresses in one call. The window bits choose the wrapper: 15 gives a zlib header, 31 (15 + 16)
// a gzip one, both with a 32 KB window.
std::string gzipText(const std::string& text, bool zlibWrapper) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, zlibWrapper ? 15 : 31, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, as the wrapper counts too. The room it gives lets
    // a single Z_FINISH call complete the stream; the string is then cut to the bytes written.
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// One pass, so decoded text is not decoded again: "a%2Bb+c" becomes "a+b c" and "%2525" becomes
// "%25". A '%' without two hex digits after it is kept as it stands.
std::string formDecode(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Failure throws nothing: m_port stays 0, so running() is false and no thread exists.
ServiceStandIn::ServiceStandIn(int port) {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket < 0) return;
    int reuse = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never any other interface
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    // getsockname reads back the port the system chose when 0 was asked for.
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_socket, 16) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // Started last, since serve() uses m_socket at once.
    m_thread = std::thread([this] { serve(); });
}

ServiceStandIn::~ServiceStandIn() { stop(); }

std::string ServiceStandIn::hostAndPort() const { return "127.0.0.1:" + std::to_string(m_port); }

// The join comes before the lock, because a request in progress needs m_mutex to finish, and
// before the closing, because the thread still polls m_socket and may add to m_held. An idle
// thread notices the flag within about 50 ms. A second call finds nothing left to join or close.
void ServiceStandIn::stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int fd : m_held) ::close(fd);
    m_held.clear();
    if (m_socket >= 0) ::close(m_socket);
    m_socket = -1;
}

// Duplicates are kept; one "rmsl" removes all entries with its UUID.
void ServiceStandIn::addSaleLog(const std::string& pid, const std::string& uuid) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_saleLogs.push_back({pid, uuid});
}

std::vector<SaleLog> ServiceStandIn::saleLogs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_saleLogs;
}

void ServiceStandIn::setRemovalsIgnored(bool ignored) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removalsIgnored = ignored;
}

// Sets the fixed clock and drops the wall offset but does not change the mode: while the wall
// clock is followed, clock() then gives plain wall time.
void ServiceStandIn::setClock(int64_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = milliseconds;
    m_wallOffset = 0;
}

// Moves the value the current mode reads: 5000 takes the initial fixed clock from 1700000000000 to
// 1700000005000. Negative values go back.
void ServiceStandIn::advanceClock(int64_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_followWallClock)
        m_wallOffset += milliseconds;
    else
        m_clock += milliseconds;
}

void ServiceStandIn::followWallClock(bool follow) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_followWallClock = follow;
}

int64_t ServiceStandIn::clock() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_followWallClock) return m_clock;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + m_wallOffset;
}

// Zero or negative `times` queues nothing.
void ServiceStandIn::scriptNext(Script script, int times) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < times; ++i) m_scripts.push_back({script, false, {}});
}

void ServiceStandIn::answerNext(const Answer& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Gzip is only a filler; handle tests `verbatim` before it looks at the script.
    m_scripts.push_back({Script::Gzip, true, answer});
}

void ServiceStandIn::setDefaultScript(Script script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultScript = script;
}

std::vector<Request> ServiceStandIn::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// requests() locks and returns a copy, so the search runs without the lock.
std::vector<Request> ServiceStandIn::requestsOfKind(const std::string& key) const {
    std::vector<Request> found;
    for (const Request& request : requests())
        if (request.key() == key) found.push_back(request);
    return found;
}

void ServiceStandIn::clearRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

size_t ServiceStandIn::heldConnections() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held.size();
}

// A queued script is used up by one request; the default stays for as long as the queue is empty.
ServiceStandIn::Scripted ServiceStandIn::nextScript() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_scripts.empty()) return {m_defaultScript, false, {}};
    Scripted next = m_scripts.front();
    m_scripts.pop_front();
    return next;
}

std::string ServiceStandIn::saleLogAnswer() const {
    Json::Value answer(Json::objectValue);
    // Created as an array so that an empty store is sent as [] and not as null.
    Json::Value out(Json::arrayValue);
    {
        // The inner block releases the lock before clock() takes the same mutex; holding it across
        // that call would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const SaleLog& log : m_saleLogs) {
            Json::Value entry(Json::objectValue);
            entry["pid"] = log.pid;
            entry["UUID"] = log.uuid;
            out.append(entry);
        }
    }
    answer["out"] = out;
    answer["tm"] = Json::Int64(clock());
    return compact(answer);
}

std::string ServiceStandIn::answerFor(const Json::Value& message) {
    const std::string key = message.isObject() && message["key"].isString() ? message["key"].asString() : "";
    if (key == "lssl") return saleLogAnswer();
    // A missing "uuids" reads as null and falls through to "{}", the same answer as for a UUID
    // that is not in the store.
    if (key == "rmsl" && message["uuids"].isString()) {
        const std::string uuid = message["uuids"].asString();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_removalsIgnored)
            m_saleLogs.erase(std::remove_if(m_saleLogs.begin(), m_saleLogs.end(),
                                            [&](const SaleLog& log) { return log.uuid == uuid; }),
                             m_saleLogs.end());
    }
    return "{}";
}

void ServiceStandIn::serve() {
    while (!m_stop) {
        // The short wait lets the loop see m_stop without a connection arriving. While handle
        // runs, further clients wait in the listen queue.
        if (!waitReadable(m_socket, 50)) continue;
        int client = ::accept(m_socket, nullptr, nullptr);
        if (client >= 0) handle(client);
    }
}

// Owns `client`: each way out either closes it or puts it in m_held.
void ServiceStandIn::handle(int client) {
    std::string data;
    char chunk[4096];
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    while (data.size() < kMaxRequestBytes && waitReadable(client, kReadTimeoutMs)) {
        ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        data.append(chunk, static_cast<size_t>(n));
        // Searches all the data so far, as the blank line may be split between two reads.
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            std::string length = headerValue(data.substr(0, headerEnd), "content-length");
            // No length, or one that is no number, means no body. The cap also keeps the sum below
            // from overflowing.
            wanted = length.empty() ? 0 : std::min<size_t>(std::strtoul(length.c_str(), nullptr, 10), kMaxRequestBytes);
        }
        // With the blank line at 120 and a length of 30, the request is complete at 120 + 4 + 30 =
        // 154 bytes.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + wanted) break;
    }
    // Without a full header the connection is dropped: nothing is recorded and no script is used
    // up.
    if (headerEnd == std::string::npos) {
        ::close(client);
        return;
    }
    Request request;
    size_t lineEnd = data.find("\r\n");
    request.requestLine = data.substr(0, lineEnd);
    request.contentType = headerValue(data.substr(0, headerEnd), "content-type");
    // Bytes past the announced length are dropped. If the client stopped early, the shorter body
    // is still recorded and answered.
    request.body = data.substr(headerEnd + 4, wanted);
    request.message = decodeMessage(request.body);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the reply goes out, so a client that has its answer will find its
        // request in requests().
        m_requests.push_back(request);
    }

    const Scripted next = nextScript();
    if (next.verbatim) {
        answerAndClose(client, response(next.answer.status, next.answer.body, "application/octet-stream",
                                        std::string::npos, next.answer.extraHeaders));
        return;
    }
    std::string reply;
    switch (next.script) {
    case Script::Gzip:
        reply = response(200, gzipText(answerFor(request.message)));
        break;
    case Script::Zlib:
        reply = response(200, gzipText(answerFor(request.message), true));
        break;
    case Script::Raw:
        reply = response(200, answerFor(request.message), "application/json");
        break;
    case Script::Empty:
        reply = response(200, "");
        break;
    case Script::Garbage: {
        static const char kGarbage[] = "\x13\x37garbage\x00\xff\xfe not a stream";
        // The length is given because the text holds a zero byte that would end a plain C string;
        // the -1 leaves out the terminator.
        reply = response(200, std::string(kGarbage, sizeof kGarbage - 1));
        break;
    }
    case Script::NotJson:
        reply = response(200, gzipText("<html>Service unavailable</html>"));
        break;
    case Script::Oversize: {
        // Real entries: a client that credited a cut answer would pay.
        Json::Value answer(Json::objectValue);
        Json::Value out(Json::arrayValue);
        // Stops at 3250 entries (3250 * 40 = 130000). The shortest entry takes 40 bytes as compact
        // JSON, so the text is longer than 130000 bytes.
        for (int i = 0; out.size() * 40 < 130000; ++i) {
            Json::Value entry(Json::objectValue);
            entry["pid"] = "free_coins";
            entry["UUID"] = "oversize-" + std::to_string(i);
            out.append(entry);
        }
        answer["out"] = out;
        answer["tm"] = Json::Int64(clock());
        reply = response(200, gzipText(compact(answer)));
        break;
    }
    case Script::Truncated: {
        std::string whole = gzipText(saleLogAnswer());
        // Content-Length is that of the half, so the HTTP answer is complete and only
        // decompression shows the cut.
        reply = response(200, whole.substr(0, whole.size() / 2));
        break;
    }
    case Script::Status500:
        reply = response(500, gzipText(saleLogAnswer()));
        break;
    case Script::CloseMidBody: {
        std::string whole = gzipText(saleLogAnswer());
        // Announces the full length: of a 200-byte stream 100 bytes arrive before the connection
        // ends.
        reply = response(200, whole.substr(0, whole.size() / 2), kGzipType, whole.size());
        break;
    }
    case Script::NoAnswer: {
        // Returns without closing, so the client sees neither data nor an end until stop() closes
        // the socket.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.push_back(client);
        return;
    }
    case Script::DeepNesting: {
        // The brackets balance, so this is valid JSON whose only difficulty is its depth.
        std::string nested =
            "{\"out\":" + std::string(1000, '[') + std::string(1000, ']') + ",\"tm\":" + std::to_string(clock()) + "}";
        reply = response(200, gzipText(nested));
        break;
    }
    }
    answerAndClose(client, reply);
}

}  // namespace service
