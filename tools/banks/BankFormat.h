#pragma once
// Animation banks: the readable bank description (assets/banks/*.txt, format
// in docs/formats.md) and the "a.bin" writer. Header-only so that the tests
// write banks exactly as the bank builder does.
//
// "a.bin": N (u16), N x (byte 0, s64 0) bank index, then per bank a u16 (0)
// and the bank body:
//   M (byte), s32 0, u16 0, S (u16), S modules ([texture byte when M >= 2],
//   x, y, w, h as s16), F (u16), u16 0, F frames (flags byte, n byte, n parts
//   of module s16, flags byte, value float, dx s16, dy s16; box 1 when flags
//   bit 7, box 2 when bit 6: four s16 each), A (u16), A actions (n byte, n x
//   (frame byte, duration byte), motion flag byte), the marker K (byte; when
//   K + 1 > A, 16 bytes follow that readers skip), then four s32 per action
//   that is action 0 or has its motion flag set.
#include <cctype>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../levels/ContainerWriter.h"
#include "../levels/SourceLines.h"

namespace banks {

using levels::Bytes;
using levels::putByte;
using levels::putFloat;
using levels::putInt;
using levels::putShort;

struct ModuleDesc {
    std::string name;
    std::string look;  // what the art step draws into the rectangle
    int texture = 0;   // texture index (banks with mode >= 2)
    int x = 0, y = 0, w = 0, h = 0;
    bool placed = false;  // x, y given by the description
};

struct PartDesc {
    int module = 0;  // written as a 16-bit id; readers keep its low byte
    int flags = 0;
    float value = 0;
    int dx = 0, dy = 0;
};

struct FrameDesc {
    std::string name;
    int flags = 0;  // bit 7: box 1 present, bit 6: box 2 present
    std::vector<PartDesc> parts;
    int16_t box1[4] = {0, 0, 0, 0};
    int16_t box2[4] = {0, 0, 0, 0};
};

struct ActionDesc {
    std::vector<std::pair<int, int>> steps;  // (frame index, duration in drawn frames)
    bool hasMotion = false;
    int32_t motion[4] = {0, 0, 0, 0};
};

struct TextureDesc {
    std::string file;
    int width = 0, height = 0;    // height 0: as many shelves as the modules need
    bool drawnElsewhere = false;  // another generator draws the picture; modules only cut it
};

struct BankDesc {
    int id = 0;
    int mode = 0;
    std::vector<TextureDesc> textures;
    std::vector<ModuleDesc> modules;
    std::vector<FrameDesc> frames;
    std::vector<ActionDesc> actions;
    int marker = -1;  // -1: A - 1, so that nothing is skipped
};

inline Bytes bankBody(const BankDesc& bank) {
    Bytes out;
    putByte(out, bank.mode);
    putInt(out, 0);
    putShort(out, 0);
    putShort(out, static_cast<int>(bank.modules.size()));
    for (const ModuleDesc& m : bank.modules) {
        if (bank.mode >= 2) putByte(out, m.texture);
        putShort(out, m.x);
        putShort(out, m.y);
        putShort(out, m.w);
        putShort(out, m.h);
    }
    putShort(out, static_cast<int>(bank.frames.size()));
    putShort(out, 0);
    for (const FrameDesc& f : bank.frames) {
        putByte(out, f.flags);
        putByte(out, static_cast<int>(f.parts.size()));
        for (const PartDesc& p : f.parts) {
            putShort(out, p.module);
            putByte(out, p.flags);
            putFloat(out, p.value);
            putShort(out, p.dx);
            putShort(out, p.dy);
        }
        if (f.flags & 0x80)
            for (int16_t v : f.box1) putShort(out, v);
        if (f.flags & 0x40)
            for (int16_t v : f.box2) putShort(out, v);
    }
    const int actionCount = static_cast<int>(bank.actions.size());
    putShort(out, actionCount);
    for (const ActionDesc& a : bank.actions) {
        putByte(out, static_cast<int>(a.steps.size()));
        for (const auto& s : a.steps) {
            putByte(out, s.first);
            putByte(out, s.second);
        }
        putByte(out, a.hasMotion ? 1 : 0);
    }
    const int marker = bank.marker >= 0 ? bank.marker : (actionCount > 0 ? actionCount - 1 : 0);
    putByte(out, marker);
    if (marker + 1 > actionCount)
        for (int i = 0; i < 16; ++i) putByte(out, 0);
    for (int i = 0; i < actionCount; ++i) {
        const ActionDesc& a = bank.actions[static_cast<size_t>(i)];
        if (i == 0 || a.hasMotion)
            for (int32_t v : a.motion) putInt(out, v);
    }
    return out;
}

// The whole file; `banks` by position (bank id = index).
inline Bytes animationFile(const std::vector<BankDesc>& banks) {
    Bytes out;
    putShort(out, static_cast<int>(banks.size()));
    for (size_t i = 0; i < banks.size(); ++i) {
        putByte(out, 0);
        putInt(out, 0);
        putInt(out, 0);
    }
    for (const BankDesc& bank : banks) {
        putShort(out, 0);
        Bytes body = bankBody(bank);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// Places the modules that have no explicit position on shelves of their
// texture, left to right and top to bottom, and sizes textures of height 0.
inline void packModules(BankDesc& bank) {
    struct Shelf {
        int x = 0, y = 0, height = 0;
    };
    std::map<int, Shelf> shelves;
    for (ModuleDesc& m : bank.modules) {
        if (m.placed) continue;
        if (m.texture < 0 || m.texture >= static_cast<int>(bank.textures.size())) continue;
        const int width = bank.textures[static_cast<size_t>(m.texture)].width;
        Shelf& s = shelves[m.texture];
        if (s.x + m.w > width) {
            s.y += s.height;
            s.x = 0;
            s.height = 0;
        }
        m.x = s.x;
        m.y = s.y;
        s.x += m.w;
        if (m.h > s.height) s.height = m.h;
    }
    for (size_t t = 0; t < bank.textures.size(); ++t) {
        TextureDesc& tex = bank.textures[t];
        if (tex.height > 0) continue;
        int bottom = 1;
        for (const ModuleDesc& m : bank.modules)
            if (m.texture == static_cast<int>(t) && m.y + m.h > bottom) bottom = m.y + m.h;
        tex.height = bottom;
    }
}

// Reads the lines of one bank description into `bank`. Each reader takes
// the words after the line's key and returns what is wrong with them, or an
// empty text when the line is accepted.
class BankParser {
public:
    explicit BankParser(BankDesc& bank) : m_bank(bank) {}

    std::string line(const std::string& key, std::istringstream& words) {
        if (key == "bank") return bankLine(words);
        if (key == "mode") return modeLine(words);
        if (key == "texture") return textureLine(words);
        if (key == "module") return moduleLine(words);
        if (key == "frame") return frameLine(words);
        if (key == "action") return actionLine(words);
        return "unknown key '" + key + "'";
    }
    bool haveBank() const { return m_haveBank; }

private:
    std::string bankLine(std::istringstream& words) {
        if (!(words >> m_bank.id) || m_bank.id < 0 || m_bank.id > 255) return "expected 'bank <id>'";
        m_haveBank = true;
        return "";
    }
    std::string modeLine(std::istringstream& words) {
        if (!(words >> m_bank.mode) || m_bank.mode < 0 || m_bank.mode > 255) return "expected 'mode <M>'";
        return "";
    }
    std::string textureLine(std::istringstream& words) {
        TextureDesc t;
        if (!(words >> t.file >> t.width) || t.width <= 0)
            return "expected 'texture <file> <width> [height [drawn-elsewhere]]'";
        if (!(words >> t.height)) t.height = 0;
        std::string option;
        if (words >> option) {
            if (option != "drawn-elsewhere" || t.height <= 0)
                return "'drawn-elsewhere' follows the texture's width and height";
            t.drawnElsewhere = true;
        }
        m_bank.textures.push_back(t);
        return "";
    }
    std::string moduleLine(std::istringstream& words) {
        ModuleDesc m;
        if (!(words >> m.name >> m.look >> m.w >> m.h) || m.w <= 0 || m.h <= 0)
            return "expected 'module <name> <look> <w> <h> [texture <i>] [at <x> <y>]'";
        std::string opt;
        while (words >> opt) {
            if (opt == "texture" && (words >> m.texture)) continue;
            if (opt == "at" && (words >> m.x >> m.y)) {
                m.placed = true;
                continue;
            }
            return "bad module option '" + opt + "'";
        }
        if (m.texture < 0 || m.texture >= static_cast<int>(m_bank.textures.size()))
            return "module " + m.name + " names no texture";
        if (m_moduleIds.count(m.name)) return "module " + m.name + " defined twice";
        m_moduleIds[m.name] = static_cast<int>(m_bank.modules.size());
        m_bank.modules.push_back(m);
        return "";
    }
    std::string frameLine(std::istringstream& words) {
        FrameDesc f;
        if (!(words >> f.name)) return "expected 'frame <name> <module>@<dx>,<dy>...'";
        std::string part;
        while (words >> part) {
            const size_t at = part.find('@'), comma = part.find(',');
            if (at == std::string::npos || comma == std::string::npos || comma < at) return "bad part '" + part + "'";
            const std::string module = part.substr(0, at);
            if (!m_moduleIds.count(module)) return "unknown module '" + module + "'";
            PartDesc p;
            p.module = m_moduleIds[module];
            p.dx = std::stoi(part.substr(at + 1, comma - at - 1));
            p.dy = std::stoi(part.substr(comma + 1));
            f.parts.push_back(p);
        }
        if (f.parts.empty() || f.parts.size() > 255) return "a frame needs 1 to 255 parts";
        if (m_frameIds.count(f.name)) return "frame " + f.name + " defined twice";
        m_frameIds[f.name] = static_cast<int>(m_bank.frames.size());
        m_bank.frames.push_back(f);
        return "";
    }
    std::string actionLine(std::istringstream& words) {
        int index = -1;
        if (!(words >> index) || index < 0 || index > 1000) return "expected 'action <index> ...'";
        ActionDesc a;
        std::string word;
        while (words >> word) {
            if (word == "motion") {
                a.hasMotion = true;
                if (!(words >> a.motion[0] >> a.motion[1] >> a.motion[2] >> a.motion[3]))
                    return "expected 'motion <vx> <vy> <ax> <ay>'";
                continue;
            }
            const size_t colon = word.find(':');
            const std::string frame = word.substr(0, colon);
            if (!m_frameIds.count(frame)) return "unknown frame '" + frame + "'";
            const int duration = colon == std::string::npos ? 0 : std::stoi(word.substr(colon + 1));
            if (duration < 0 || duration > 255) return "a duration is 0..255 drawn frames";
            if (m_frameIds[frame] > 255) return "frame index above 255";
            a.steps.emplace_back(m_frameIds[frame], duration);
        }
        if (a.steps.size() > 255) return "an action has at most 255 steps";
        if (static_cast<int>(m_bank.actions.size()) <= index) m_bank.actions.resize(static_cast<size_t>(index) + 1);
        m_bank.actions[static_cast<size_t>(index)] = a;
        return "";
    }

    BankDesc& m_bank;
    std::map<std::string, int> m_moduleIds, m_frameIds;
    bool m_haveBank = false;
};

// Parses one bank description. False with `error` ("line N: ...") when it is
// not valid.
inline bool parseBank(const std::string& text, BankDesc& bank, std::string& error) {
    bank = BankDesc();
    BankParser parser(bank);
    if (!levels::forEachKeyedLine(text, error, [&](const std::string& key, std::istringstream& words, int) {
            return parser.line(key, words);
        }))
        return false;
    if (!parser.haveBank()) {
        error = "no 'bank <id>' line";
        return false;
    }
    if (bank.modules.size() > 256) {
        error = "a bank addresses at most 256 modules";
        return false;
    }
    packModules(bank);
    return true;
}

}  // namespace banks
