// Screen string table compiler: a text file with one entry per line ('#'
// starts a comment, blank lines are skipped, surrounding spaces trimmed) ->
// the binary table the screens load: count (s16), a 32-bit word left 0, then
// each entry as a 16-bit byte length and its UTF-8 bytes, all big-endian.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

void putBig(std::vector<unsigned char>& out, uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenc OUT.bin SOURCE.txt\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "screenc: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<std::string> entries;
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trimmed(line);
        if (line.empty()) continue;
        if (line.size() > 0xFFFF || entries.size() >= 0x7FFF) {
            std::fprintf(stderr, "screenc: %s: entry too long or too many entries\n", argv[2]);
            return 1;
        }
        entries.push_back(line);
    }
    std::vector<unsigned char> out;
    putBig(out, static_cast<uint32_t>(entries.size()), 2);
    putBig(out, 0, 4);
    for (const std::string& entry : entries) {
        putBig(out, static_cast<uint32_t>(entry.size()), 2);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "screenc: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
