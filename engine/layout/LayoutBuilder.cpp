/*
 * Turns a parsed layout tree into live nodes, top down: a node is created and configured first,
 * then its children are built against its content size and added to it. Each node's properties are
 * checked against tables of permitted keys before a step specific to its kind creates the object
 * and a shared step applies the general properties. One Builder serves one tree and carries the
 * root, which handlers may target, and the z orders, which wait until a node joins its parent. A
 * mistake in the layout stops the whole build with a position and a message, whereas a picture or
 * atlas that cannot be loaded does not.
 */
#include "engine/layout/LayoutBuilder.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "engine/controls/Button.h"
#include "engine/controls/Menu.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/NinePatchSprite.h"

namespace eng {
namespace {

// Holds the state of a single build. The helpers share one convention: false or a null node means
// that error describes the problem and the caller must return at once. Where null can also mean
// "nothing there", a separate ok flag tells the two apart.
class Builder {
public:
    // The cast gives null when the owner is null or does not implement SelectorResolver. Selectors
    // are then still checked for form, but no handler is attached.
    Builder(Ref* owner, Node*& root)
        : m_owner(owner), m_root(root), m_resolver(dynamic_cast<SelectorResolver*>(owner)) {}

    // Works depth first. One failed descendant makes every level above it return null, so the
    // caller gets either a complete tree or nothing.
    Node* build(const LayoutNode& parsed, const Size& parentSize, LayoutError& error) {
        Node* node = create(parsed, parentSize, error);
        if (!node) return nullptr;
        if (!m_root) m_root = node;
        // Read after create has applied the size property, because the children's percentages
        // refer to this final content size and not to the size of the grandparent.
        Size mine = node->getContentSize();
        for (const auto& child : parsed.children) {
            Node* built = build(*child, mine, error);
            if (!built) return nullptr;
            // applyCommon left the z order in the map because it is needed here, as an argument of
            // addChild. A child without a "z" property gets 0.
            int z = m_zOrders.count(built) ? m_zOrders[built] : 0;
            node->addChild(built, z);
        }
        return node;
    }

private:
    using Props = std::map<std::string, const LayoutProperty*>;

    // Returns false in every case, so that a bool helper can report and leave in one statement.
    bool fail(int line, int column, const std::string& message, LayoutError& error) {
        error.line = line;
        error.column = column;
        error.message = message;
        return false;
    }
    // Puts the key in front of the message and takes the position from the property, giving for
    // example: "fontSize": out of range.
    bool fail(const LayoutProperty& p, const std::string& message, LayoutError& error) {
        return fail(p.line, p.column, "\"" + p.key + "\": " + message, error);
    }

    // Bounds are inclusive. Callers run this before they index p.values, since number and expr
    // read values[i] without a check of their own.
    bool count(const LayoutProperty& p, size_t lo, size_t hi, LayoutError& error) {
        if (p.values.size() < lo || p.values.size() > hi) {
            return fail(p,
                        lo == hi ? "takes " + std::to_string(lo) + " value(s)"
                                 : "takes " + std::to_string(lo) + " to " + std::to_string(hi) + " values",
                        error);
        }
        return true;
    }
    // Refuses percentages, because the callers have no parent length to resolve them against. The
    // index must already have been checked with count.
    bool number(const LayoutProperty& p, size_t i, double& out, LayoutError& error) {
        const LayoutValue& v = p.values[i];
        if (v.kind != LayoutValue::Kind::Expr || v.expr.hasPercent) return fail(p, "a plain number expected", error);
        out = v.expr.absolute;
        return true;
    }
    // Unlike number, lets percentages through unresolved; pair supplies the parent length later.
    bool expr(const LayoutProperty& p, size_t i, LayoutExpr& out, LayoutError& error) {
        const LayoutValue& v = p.values[i];
        if (v.kind != LayoutValue::Kind::Expr) return fail(p, "a number or a percentage expected", error);
        out = v.expr;
        return true;
    }
    // Insists on quotes, so a bare word given as a file name or title is an error. On failure out
    // keeps its earlier value, which lets callers preload a default.
    bool text(const LayoutProperty& p, LayoutError& error, std::string& out) {
        if (!count(p, 1, 1, error)) return false;
        if (p.values[0].kind != LayoutValue::Kind::String) return fail(p, "a quoted text expected", error);
        out = p.values[0].text;
        return true;
    }
    // Accepts the bare and the quoted form alike, so align may be written as left or "left". Which
    // words are meaningful is left to the caller.
    bool word(const LayoutProperty& p, LayoutError& error, std::string& out) {
        if (!count(p, 1, 1, error)) return false;
        const LayoutValue& v = p.values[0];
        if (v.kind != LayoutValue::Kind::Word && v.kind != LayoutValue::Kind::String)
            return fail(p, "a word expected", error);
        out = v.text;
        return true;
    }
    bool boolean(const LayoutProperty& p, LayoutError& error, bool& out) {
        std::string w;
        if (!word(p, error, w)) return false;
        if (w == "true" || w == "yes")
            out = true;
        else if (w == "false" || w == "no")
            out = false;
        else
            return fail(p, "true or false expected", error);
        return true;
    }
    // Whole numbers within lo and hi, both included. The range is tested before the cast to int,
    // so the cast cannot overflow as long as the caller's limits fit an int. With limits 0 and
    // 255, 255 passes while 255.5 and 256 are refused.
    bool integer(const LayoutProperty& p, LayoutError& error, int& out, double lo, double hi) {
        double v = 0;
        if (!count(p, 1, 1, error) || !number(p, 0, v, error)) return false;
        // Comparing with floor rejects fractions, and also NaN, which would slip through the two
        // range comparisons but is unequal to itself.
        if (v < lo || v > hi || v != std::floor(v))
            return fail(p,
                        "a whole number from " + std::to_string(static_cast<long>(lo)) + " to " +
                            std::to_string(static_cast<long>(hi)) + " expected",
                        error);
        out = static_cast<int>(v);
        return true;
    }
    bool real(const LayoutProperty& p, LayoutError& error, float& out, double lo, double hi) {
        double v = 0;
        if (!count(p, 1, 1, error) || !number(p, 0, v, error)) return false;
        // Written as a negated "inside the range" so that NaN, for which both comparisons are
        // false, is refused too.
        if (!(v >= lo && v <= hi)) return fail(p, "out of range", error);
        out = static_cast<float>(v);
        return true;
    }
    // Resolves the first value against the parent's width and the second against its height. The
    // result is not range checked; callers that need limits, such as those for box and size, apply
    // them afterwards.
    bool pair(const LayoutProperty& p, LayoutError& error, const Size& parent, Point& out) {
        LayoutExpr a, b;
        if (!count(p, 2, 2, error) || !expr(p, 0, a, error) || !expr(p, 1, b, error)) return false;
        out = Point(a.resolve(parent.width), b.resolve(parent.height));
        return true;
    }
    // Needs exactly n values, and out must have room for n floats. If a later value is bad, the
    // earlier ones have already been written, so out is usable only when this returns true.
    bool numbers(const LayoutProperty& p, LayoutError& error, size_t n, float* out) {
        if (!count(p, n, n, error)) return false;
        for (size_t i = 0; i < n; ++i) {
            double v = 0;
            if (!number(p, i, v, error)) return false;
            out[i] = static_cast<float>(v);
        }
        return true;
    }
    // The text has to come without its hash sign, since only lengths 6 and 8 are accepted.
    static bool hexColor(const std::string& hex, Color4B& out) {
        if (hex.size() != 6 && hex.size() != 8) return false;
        unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
        // Moves the three colour bytes up and adds a full alpha, so both forms share the unpacking
        // below. For instance 3C1E0A becomes 3C1E0AFF, which unpacks to 60, 30, 10 and 255.
        if (hex.size() == 6) v = (v << 8) | 0xFF;
        out = Color4B(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                      static_cast<uint8_t>(v));
        return true;
    }
    // The kind is tested first, so a quoted string of six characters is not taken for a colour.
    bool color(const LayoutProperty& p, LayoutError& error, Color4B& out) {
        if (!count(p, 1, 1, error)) return false;
        if (p.values[0].kind != LayoutValue::Kind::Color || !hexColor(p.values[0].text, out))
            return fail(p, "a colour #rrggbb or #rrggbbaa expected", error);
        return true;
    }

    // Keys that every node kind accepts. A key added here also needs a step in applyCommon,
    // otherwise it passes the check and has no effect.
    static const std::set<std::string>& commonKeys() {
        static const std::set<std::string> keys = {"tag",     "name",   "position", "anchor",       "size",
                                                   "scale",   "scaleX", "scaleY",   "rotation",     "visible",
                                                   "opacity", "color",  "z",        "ignoreAnchor", "cascadeOpacity"};
        return keys;
    }
    // Keys accepted in addition to the common ones, by node kind. The table also defines which
    // kinds exist: collect rejects a name that is not here, and create must have a branch for each
    // entry, or the node fails with "cannot build".
    static const std::map<std::string, std::set<std::string>>& kindKeys() {
        static const std::map<std::string, std::set<std::string>> keys = {
            {"Node", {}},
            {"Layer", {}},
            {"ColorLayer", {}},
            {"Sprite", {"image", "frame", "atlas", "flipX", "flipY"}},
            {"NinePatch", {"image", "frame", "atlas", "insets"}},
            {"Label",
             {"text", "font", "fontSize", "minFontSize", "box", "align", "valign", "outline", "outlineColor", "shadow",
              "shadowColor"}},
            {"AtlasLabel", {"text", "atlas", "glyph", "first"}},
            {"Button",
             {"background",
              "background.highlighted",
              "background.disabled",
              "background.selected",
              "backgroundFrame",
              "backgroundFrame.highlighted",
              "backgroundFrame.disabled",
              "backgroundFrame.selected",
              "atlas",
              "insets",
              "title",
              "title.highlighted",
              "title.disabled",
              "title.selected",
              "titleFont",
              "titleSize",
              "titleColor",
              "events",
              "selector",
              "target",
              "enabled",
              "selected"}},
            {"Menu", {"enabled"}},
            {"MenuItem",
             {"image", "image.selected", "image.disabled", "frame", "frame.selected", "frame.disabled", "atlas",
              "selector", "target", "enabled"}},
            {"Particles", {"file", "autoRemove"}},
        };
        return keys;
    }

    // Indexes the properties by key for the later steps. The map stores pointers into
    // parsed.properties, so the parsed node must stay alive and unchanged while props is in use.
    bool collect(const LayoutNode& parsed, Props& props, LayoutError& error) {
        auto kind = kindKeys().find(parsed.kind);
        if (kind == kindKeys().end())
            return fail(parsed.line, parsed.column, "unknown node kind \"" + parsed.kind + "\"", error);
        for (const LayoutProperty& p : parsed.properties) {
            if (!commonKeys().count(p.key) && !kind->second.count(p.key)) {
                return fail(p.line, p.column, "\"" + p.key + "\" is not a property of " + parsed.kind, error);
            }
            // A repeated key is an error instead of letting the last one win, so the order of
            // properties in the layout does not influence the result.
            if (props.count(p.key)) return fail(p, "given twice", error);
            props[p.key] = &p;
        }
        return true;
    }

    // Looks up the handler named by "selector" on the owner, or on the root node if "target" says
    // so. A null handler with ok true means there is nothing to attach; ok false means the
    // properties are faulty and error is filled in. A "target" without a "selector" is not looked
    // at.
    ControlHandler resolve(const Props& props, bool menuItem, LayoutError& error, bool& ok) {
        ok = true;
        auto sel = props.find("selector");
        if (sel == props.end()) return nullptr;
        std::string name, targetName = "owner";
        if (!word(*sel->second, error, name)) {
            ok = false;
            return nullptr;
        }
        auto tgt = props.find("target");
        if (tgt != props.end()) {
            if (!word(*tgt->second, error, targetName)) {
                ok = false;
                return nullptr;
            }
            if (targetName != "owner" && targetName != "root") {
                ok = fail(*tgt->second, "owner or root expected", error);
                return nullptr;
            }
        }
        // Comes after the checks on purpose: a malformed selector or target is reported even if
        // the owner cannot resolve any.
        if (!m_resolver) return nullptr;
        // m_root was set when the first node was created, so handlers on nodes below the root can
        // already refer to it while the tree is still growing.
        Ref* target = targetName == "owner" ? m_owner : static_cast<Ref*>(m_root);
        return menuItem ? m_resolver->resolveMenuItemSelector(target, name)
                        : m_resolver->resolveControlSelector(target, name);
    }

    // Has to run before any frame name is used, because it puts the atlas's frames into the shared
    // cache. A file that fails to load is logged and still counts as success; only a malformed
    // property returns false.
    bool loadAtlas(const Props& props, LayoutError& error) {
        auto it = props.find("atlas");
        if (it == props.end()) return true;
        std::string file;
        if (!text(*it->second, error, file)) return false;
        if (!SpriteFrameCache::shared().addSpriteFramesWithFile(file))
            log("LayoutReader: atlas %s is missing", file.c_str());
        return true;
    }

    // Makes a sprite from whichever of the two keys is present. Null with ok true covers both
    // "neither key given" and "the file could not be loaded"; null with ok false is a layout
    // error. The key names are parameters so that a menu item can use this for each of its three
    // states.
    Node* picture(const Props& props, const std::string& imageKey, const std::string& frameKey, LayoutError& error,
                  bool& ok) {
        ok = true;
        std::string file;
        auto img = props.find(imageKey);
        auto frm = props.find(frameKey);
        // Naming both sources is refused, as neither would have a clear claim to win.
        if (img != props.end() && frm != props.end()) {
            ok = fail(*frm->second, "give either " + imageKey + " or " + frameKey, error);
            return nullptr;
        }
        if (img != props.end()) {
            if (!(ok = text(*img->second, error, file))) return nullptr;
            Sprite* s = Sprite::create(file);
            if (!s) log("LayoutReader: image %s is missing", file.c_str());
            return s;
        }
        if (frm != props.end()) {
            if (!(ok = text(*frm->second, error, file))) return nullptr;
            Sprite* s = Sprite::createWithSpriteFrameName(file);
            if (!s) log("LayoutReader: sprite frame %s is missing", file.c_str());
            return s;
        }
        return nullptr;
    }

    // Produces a sprite even without a picture, so the flips, the common properties and any
    // children still have a node to act on.
    Node* createSprite(const Props& props, LayoutError& error) {
        if (!loadAtlas(props, error)) return nullptr;
        bool ok;
        Node* pic = picture(props, "image", "frame", error, ok);
        if (!ok) return nullptr;
        // The cast of a null pointer is null, so an absent picture and a failed load both end in
        // the empty sprite below.
        Sprite* sprite = dynamic_cast<Sprite*>(pic);
        if (!sprite) sprite = Sprite::create();  // a missing picture draws nothing
        bool flip;
        auto fx = props.find("flipX");
        if (fx != props.end()) {
            if (!boolean(*fx->second, error, flip)) return nullptr;
            sprite->setFlipX(flip);
        }
        auto fy = props.find("flipY");
        if (fy != props.end()) {
            if (!boolean(*fy->second, error, flip)) return nullptr;
            sprite->setFlipY(flip);
        }
        return sprite;
    }

    // Leaves out untouched and given false when the key is absent, which is not an error. The four
    // numbers go to Rect in the order they were written.
    bool insets(const Props& props, LayoutError& error, Rect& out, bool& given) {
        given = false;
        auto it = props.find("insets");
        if (it == props.end()) return true;
        float v[4];
        if (!numbers(*it->second, error, 4, v)) return false;
        for (float f : v) {
            if (f < 0 || f > 2048) return fail(*it->second, "insets from 0 to 2048 expected", error);
        }
        out = Rect(v[0], v[1], v[2], v[3]);
        given = true;
        return true;
    }

    // Does not go through picture, since it needs a NinePatchSprite and has to pass the insets to
    // its factory. Without an "insets" property a default Rect is passed. If both "image" and
    // "frame" are present, the image is used.
    Node* createNinePatch(const Props& props, LayoutError& error) {
        if (!loadAtlas(props, error)) return nullptr;
        Rect in;
        bool given;
        if (!insets(props, error, in, given)) return nullptr;
        std::string file;
        NinePatchSprite* patch = nullptr;
        auto img = props.find("image");
        auto frm = props.find("frame");
        if (img != props.end()) {
            if (!text(*img->second, error, file)) return nullptr;
            patch = NinePatchSprite::create(file, in);
        } else if (frm != props.end()) {
            if (!text(*frm->second, error, file)) return nullptr;
            patch = NinePatchSprite::createWithSpriteFrameName(file, in);
        }
        if (patch) return patch;
        return Node::create();  // the picture is missing (logged): an empty node keeps the layout
    }

    // Gathers text, font, box and alignment before creating the label, because create takes them
    // together; the remaining settings are applied to the finished label. Every key is optional
    // and has a default in the locals.
    Node* createLabel(const Props& props, const Size& parent, LayoutError& error) {
        std::string str, font = "MarkerFelt-Wide.ttf";
        float size = 14;
        Size box;
        TextHAlign h = TextHAlign::Center;
        TextVAlign v = TextVAlign::Top;
        auto it = props.find("text");
        if (it != props.end() && !text(*it->second, error, str)) return nullptr;
        if ((it = props.find("font")) != props.end() && !text(*it->second, error, font)) return nullptr;
        if ((it = props.find("fontSize")) != props.end() && !real(*it->second, error, size, 1, 200)) return nullptr;
        if ((it = props.find("box")) != props.end()) {
            Point b;
            if (!pair(*it->second, error, parent, b)) return nullptr;
            // Checked after resolving, so the limit applies to the final lengths, percentages
            // included.
            if (!(b.x >= 0 && b.x <= 2048 && b.y >= 0 && b.y <= 2048))
                return fail(*it->second, "a box from 0 to 2048 expected", error) ? nullptr : nullptr;
            box = Size(b.x, b.y);
        }
        if ((it = props.find("align")) != props.end()) {
            std::string w;
            if (!word(*it->second, error, w)) return nullptr;
            if (w == "left")
                h = TextHAlign::Left;
            else if (w == "center")
                h = TextHAlign::Center;
            else if (w == "right")
                h = TextHAlign::Right;
            else
                return fail(*it->second, "left, center or right expected", error) ? nullptr : nullptr;
        }
        if ((it = props.find("valign")) != props.end()) {
            std::string w;
            if (!word(*it->second, error, w)) return nullptr;
            if (w == "top")
                v = TextVAlign::Top;
            else if (w == "center")
                v = TextVAlign::Center;
            else if (w == "bottom")
                v = TextVAlign::Bottom;
            else
                return fail(*it->second, "top, center or bottom expected", error) ? nullptr : nullptr;
        }
        Label* label = Label::create(str, font, size, box, h, v);
        float minSize = 0;
        if ((it = props.find("minFontSize")) != props.end()) {
            if (!real(*it->second, error, minSize, 1, 200)) return nullptr;
            label->setMinFontSize(minSize);
        }
        float outline = 0;
        Color4B outlineColor(60, 30, 10, 255), shadowColor(0, 0, 0, 90);
        if ((it = props.find("outline")) != props.end() && !real(*it->second, error, outline, 0, 16)) return nullptr;
        if ((it = props.find("outlineColor")) != props.end() && !color(*it->second, error, outlineColor))
            return nullptr;
        // The default width of 0 means no outline, so an outline colour by itself is checked but
        // draws nothing. The alpha of the colour is dropped, as enableOutline is given a Color3B.
        if (outline > 0) label->enableOutline(Color3B(outlineColor.r, outlineColor.g, outlineColor.b), outline);
        // Read before "shadow" because enableShadow takes colour and offset in one call. It is
        // "shadow" that switches the effect on; the colour alone does not.
        if ((it = props.find("shadowColor")) != props.end() && !color(*it->second, error, shadowColor)) return nullptr;
        if ((it = props.find("shadow")) != props.end()) {
            float off[2];
            if (!numbers(*it->second, error, 2, off)) return nullptr;
            if (std::fabs(off[0]) > 32 || std::fabs(off[1]) > 32)
                return fail(*it->second, "a shadow offset within 32 expected", error) ? nullptr : nullptr;
            label->enableShadow(shadowColor, Point(off[0], off[1]));
        }
        return label;
    }

    // Here "atlas" is the file handed to LabelAtlas and not a sprite frame file, so loadAtlas is
    // not called.
    Node* createAtlasLabel(const Props& props, LayoutError& error) {
        std::string str, file, first = "0";
        float glyph[2] = {0, 0};
        auto it = props.find("atlas");
        // The empty message is deliberate: with no property to point at, create notices it and
        // fills in the position of the node with "cannot build AtlasLabel".
        if (it == props.end()) return fail(0, 0, "", error), nullptr;
        if (!text(*it->second, error, file)) return nullptr;
        if ((it = props.find("text")) != props.end() && !text(*it->second, error, str)) return nullptr;
        if ((it = props.find("glyph")) == props.end())
            return fail(*props.at("atlas"), "an atlas label needs \"glyph\" too", error) ? nullptr : nullptr;
        if (!numbers(*it->second, error, 2, glyph)) return nullptr;
        // The lower limit of 1 matters for the casts below, which cut off fractions: 12.5 becomes
        // 12, and no accepted value can become 0.
        if (glyph[0] < 1 || glyph[1] < 1 || glyph[0] > 512 || glyph[1] > 512)
            return fail(*it->second, "a glyph size from 1 to 512 expected", error) ? nullptr : nullptr;
        if ((it = props.find("first")) != props.end()) {
            if (!text(*it->second, error, first)) return nullptr;
            // size counts bytes, so a character that takes several bytes in UTF-8 is refused as
            // well.
            if (first.size() != 1) return fail(*it->second, "one character expected", error) ? nullptr : nullptr;
        }
        LabelAtlas* label =
            LabelAtlas::create(str, file, static_cast<int>(glyph[0]), static_cast<int>(glyph[1]), first[0]);
        if (label) return label;
        return Node::create();  // the image is missing (logged)
    }

    // Combines the listed events into one bit mask. Names and numbers may be mixed, and repeating
    // an event changes nothing because the bits are ORed.
    bool eventMask(const LayoutProperty& p, LayoutError& error, int& mask) {
        static const std::map<std::string, int> names = {{"down", CONTROL_EVENT_TOUCH_DOWN},
                                                         {"dragInside", CONTROL_EVENT_DRAG_INSIDE},
                                                         {"dragOutside", CONTROL_EVENT_DRAG_OUTSIDE},
                                                         {"dragEnter", CONTROL_EVENT_DRAG_ENTER},
                                                         {"dragExit", CONTROL_EVENT_DRAG_EXIT},
                                                         {"upInside", CONTROL_EVENT_TOUCH_UP_INSIDE},
                                                         {"upOutside", CONTROL_EVENT_TOUCH_UP_OUTSIDE},
                                                         {"cancel", CONTROL_EVENT_TOUCH_CANCEL}};
        // Clears the caller's default, so an "events" list replaces the usual touch-up-inside
        // event and does not add to it.
        mask = 0;
        for (const LayoutValue& v : p.values) {
            if (v.kind == LayoutValue::Kind::Word) {
                auto it = names.find(v.text);
                if (it == names.end()) return fail(p, "unknown event \"" + v.text + "\"", error);
                mask |= it->second;
            } else if (v.kind == LayoutValue::Kind::Expr && !v.expr.hasPercent) {
                double d = v.expr.absolute;
                int bit = static_cast<int>(d);
                // Only single bits pass. 4 is accepted since 4 & 3 is 0, 6 is refused since 6 & 5
                // is 4, and 2.5 is refused since it differs from its truncated value 2. To combine
                // events, list them separately.
                if (d != bit || bit < 1 || bit > 128 || (bit & (bit - 1)) != 0)
                    return fail(p, "events are 1, 2, 4 ... 128", error);
                mask |= bit;
            } else {
                return fail(p, "an event name or number expected", error);
            }
        }
        return true;
    }

    Node* createButton(const Props& props, const Size& parent, LayoutError& error) {
        if (!loadAtlas(props, error)) return nullptr;
        Button* button = Button::create();
        Rect in;
        bool given;
        if (!insets(props, error, in, given)) return nullptr;
        if (given) button->setBackgroundInsets(in);
        std::string font = "MarkerFelt-Wide.ttf";
        float size = 16;
        auto it = props.find("titleFont");
        if (it != props.end() && !text(*it->second, error, font)) return nullptr;
        if ((it = props.find("titleSize")) != props.end() && !real(*it->second, error, size, 1, 200)) return nullptr;
        button->setTitleFont(font, size);
        Color4B titleColor;
        if ((it = props.find("titleColor")) != props.end()) {
            if (!color(*it->second, error, titleColor)) return nullptr;
            button->setTitleColor(Color3B(titleColor.r, titleColor.g, titleColor.b));
        }
        // The position in this array is cast to ControlState below, so the order must match the
        // enum's values. The empty suffix at index 0 covers the plain keys "background",
        // "backgroundFrame" and "title".
        const char* suffixes[4] = {"", ".highlighted", ".disabled", ".selected"};
        for (int s = 0; s < 4; ++s) {
            std::string file;
            ControlState state = static_cast<ControlState>(s);
            if ((it = props.find(std::string("background") + suffixes[s])) != props.end()) {
                if (!text(*it->second, error, file)) return nullptr;
                button->setBackgroundImageForState(file, state);
            }
            // Applied after the image of the same state, and both keys may be present.
            if ((it = props.find(std::string("backgroundFrame") + suffixes[s])) != props.end()) {
                if (!text(*it->second, error, file)) return nullptr;
                button->setBackgroundFrameForState(file, state);
            }
            if ((it = props.find(std::string("title") + suffixes[s])) != props.end()) {
                if (!text(*it->second, error, file)) return nullptr;
                button->setTitleForState(file, state);
            }
        }
        if ((it = props.find("size")) != props.end()) {
            Point sz;
            if (!pair(*it->second, error, parent, sz)) return nullptr;
            // A button's size is handled here as a preferred size, and applyCommon skips it.
            // Negative lengths become 0 instead of causing an error: a width that resolves to -20
            // gives 0.
            button->setPreferredSize(Size(std::fmax(0, sz.x), std::fmax(0, sz.y)));
        }
        bool flag;
        if ((it = props.find("enabled")) != props.end()) {
            if (!boolean(*it->second, error, flag)) return nullptr;
            button->setEnabled(flag);
        }
        if ((it = props.find("selected")) != props.end()) {
            if (!boolean(*it->second, error, flag)) return nullptr;
            button->setSelected(flag);
        }
        // The default when "events" is absent: the handler runs when the finger is lifted inside
        // the button.
        int mask = CONTROL_EVENT_TOUCH_UP_INSIDE;
        if ((it = props.find("events")) != props.end() && !eventMask(*it->second, error, mask)) return nullptr;
        // A handler that hears a touch go down hears every way it ends, so
        // whatever it took on the down (a screen's button lock) it can give
        // back, however the finger lifts.
        if (mask & CONTROL_EVENT_TOUCH_DOWN) mask |= CONTROL_EVENT_TOUCH_UP_OUTSIDE | CONTROL_EVENT_TOUCH_CANCEL;
        bool ok;
        ControlHandler handler = resolve(props, false, error, ok);
        if (!ok) return nullptr;
        if (handler) button->addHandler(handler, mask);
        return button;
    }

    // The selected and disabled pictures are optional, and null is passed on for those not given
    // or not loadable. ok is tested after each call because null alone does not reveal a layout
    // error.
    Node* createMenuItem(const Props& props, LayoutError& error) {
        if (!loadAtlas(props, error)) return nullptr;
        bool ok;
        Node* normal = picture(props, "image", "frame", error, ok);
        if (!ok) return nullptr;
        Node* selected = picture(props, "image.selected", "frame.selected", error, ok);
        if (!ok) return nullptr;
        Node* disabled = picture(props, "image.disabled", "frame.disabled", error, ok);
        if (!ok) return nullptr;
        MenuItem* item = MenuItem::create(normal, selected, disabled);
        auto it = props.find("enabled");
        bool flag;
        if (it != props.end()) {
            if (!boolean(*it->second, error, flag)) return nullptr;
            item->setEnabled(flag);
        }
        ControlHandler handler = resolve(props, true, error, ok);
        if (!ok) return nullptr;
        // Set even when null, unlike on a button, where a null handler is not added.
        item->setHandler(handler);
        return item;
    }

    // A missing "file" key or an effect that fails to load gives a plain node, so position and
    // children survive. In both cases "autoRemove" is not read.
    Node* createParticles(const Props& props, LayoutError& error) {
        auto it = props.find("file");
        std::string file;
        if (it == props.end()) return Node::create();
        if (!text(*it->second, error, file)) return nullptr;
        ParticleSystem* system = ParticleSystem::create(file);
        if (!system) return Node::create();
        bool flag;
        if ((it = props.find("autoRemove")) != props.end()) {
            if (!boolean(*it->second, error, flag)) return nullptr;
            system->setAutoRemoveOnFinish(flag);
        }
        return system;
    }

    // Runs the fixed sequence for one node: check the keys, create the object, give it a default
    // size, then apply the common properties. Children are left to build.
    Node* create(const LayoutNode& parsed, const Size& parent, LayoutError& error) {
        Props props;
        if (!collect(parsed, props, error)) return nullptr;
        const std::string& kind = parsed.kind;
        Node* node = nullptr;
        bool fullSize = false;
        if (kind == "Node")
            node = Node::create();
        else if (kind == "Layer") {
            node = Layer::create();
            fullSize = true;
        } else if (kind == "ColorLayer") {
            node = ColorLayer::create(Color4B(255, 255, 255, 255));
            fullSize = true;
        } else if (kind == "Sprite")
            node = createSprite(props, error);
        else if (kind == "NinePatch")
            node = createNinePatch(props, error);
        else if (kind == "Label")
            node = createLabel(props, parent, error);
        else if (kind == "AtlasLabel")
            node = createAtlasLabel(props, error);
        else if (kind == "Button")
            node = createButton(props, parent, error);
        else if (kind == "Menu") {
            node = Menu::create();
            fullSize = true;
        } else if (kind == "MenuItem")
            node = createMenuItem(props, error);
        else if (kind == "Particles")
            node = createParticles(props, error);
        if (!node) {
            // Fills in a general message only if the step that failed left none, so that a more
            // precise one is not overwritten.
            if (error.message.empty()) fail(parsed.line, parsed.column, "cannot build " + kind, error);
            return nullptr;
        }
        // Layers and menus start as large as their parent. This has to precede applyCommon, so
        // that an explicit "size" replaces the default.
        if (fullSize) node->setContentSize(parent);
        if (!m_root) m_root = node;
        if (!applyCommon(node, kind, props, parent, error)) return nullptr;
        return node;
    }

    // Applies the properties in a fixed order, whatever their order in the layout. The order
    // decides the outcome where two of them touch the same value, as with scale and scaleX, or
    // color and opacity.
    bool applyCommon(Node* node, const std::string& kind, const Props& props, const Size& parent, LayoutError& error) {
        auto it = props.find("size");
        // createButton has already turned this key into the preferred size, so setting the content
        // size as well is left out for buttons.
        if (it != props.end() && kind != "Button") {
            Point sz;
            if (!pair(*it->second, error, parent, sz)) return false;
            if (!(sz.x >= 0 && sz.y >= 0)) return fail(*it->second, "a size cannot be negative", error);
            node->setContentSize(Size(sz.x, sz.y));
        }
        if ((it = props.find("ignoreAnchor")) != props.end()) {
            bool flag;
            if (!boolean(*it->second, error, flag)) return false;
            node->setIgnoreAnchorPointForPosition(flag);
        }
        if ((it = props.find("anchor")) != props.end()) {
            float a[2];
            if (!numbers(*it->second, error, 2, a)) return false;
            if (std::fabs(a[0]) > 16 || std::fabs(a[1]) > 16)
                return fail(*it->second, "an anchor within -16..16 expected", error);
            node->setAnchorPoint(Point(a[0], a[1]));
        }
        if ((it = props.find("position")) != props.end()) {
            Point p;
            if (!pair(*it->second, error, parent, p)) return false;
            node->setPosition(p);
        }
        if ((it = props.find("scale")) != props.end()) {
            float s[2];
            // Guards the two-element array: numbers is then asked for as many values as were
            // given, which can be only one or two.
            if (!count(*it->second, 1, 2, error)) return false;
            if (!numbers(*it->second, error, it->second->values.size(), s)) return false;
            // A single value scales both axes, so "scale" 2 gives 2 and 2.
            if (it->second->values.size() == 1) s[1] = s[0];
            if (std::fabs(s[0]) > 100 || std::fabs(s[1]) > 100)
                return fail(*it->second, "a scale within 100 expected", error);
            node->setScaleX(s[0]);
            node->setScaleY(s[1]);
        }
        float f;
        // Follows "scale" so that it can override one axis: with scale 2 and scaleX 3 the node
        // ends up at 3 by 2.
        if ((it = props.find("scaleX")) != props.end()) {
            if (!real(*it->second, error, f, -100, 100)) return false;
            node->setScaleX(f);
        }
        if ((it = props.find("scaleY")) != props.end()) {
            if (!real(*it->second, error, f, -100, 100)) return false;
            node->setScaleY(f);
        }
        if ((it = props.find("rotation")) != props.end()) {
            if (!real(*it->second, error, f, -36000, 36000)) return false;
            node->setRotation(f);
        }
        bool flag;
        if ((it = props.find("visible")) != props.end()) {
            if (!boolean(*it->second, error, flag)) return false;
            node->setVisible(flag);
        }
        if ((it = props.find("cascadeOpacity")) != props.end()) {
            if (!boolean(*it->second, error, flag)) return false;
            node->setCascadeOpacityEnabled(flag);
        }
        int i;
        if ((it = props.find("color")) != props.end()) {
            Color4B c;
            if (!color(*it->second, error, c)) return false;
            node->setColor(Color3B(c.r, c.g, c.b));
            // A colour with full alpha leaves the opacity as it was, so the six-digit form changes
            // the tint only.
            if (c.a != 255) node->setOpacity(c.a);
        }
        // Comes after "color" and therefore wins over its alpha: #ff000080 first sets 128, then an
        // opacity of 200 replaces it.
        if ((it = props.find("opacity")) != props.end()) {
            if (!integer(*it->second, error, i, 0, 255)) return false;
            node->setOpacity(static_cast<uint8_t>(i));
        }
        if ((it = props.find("tag")) != props.end()) {
            if (!integer(*it->second, error, i, -1000000, 1000000)) return false;
            node->setTag(i);
        }
        if ((it = props.find("z")) != props.end()) {
            if (!integer(*it->second, error, i, -100000, 100000)) return false;
            // Kept for build, which passes it to addChild once the node and its subtree are
            // finished.
            m_zOrders[node] = i;
        }
        if ((it = props.find("name")) != props.end()) {
            std::string name;
            if (!text(*it->second, error, name)) return false;
            node->setName(name);
        }
        return true;
    }

    Ref* m_owner;
    // A reference to the caller's variable, which must outlive the builder. It is null until the
    // first node has been created.
    Node*& m_root;
    SelectorResolver* m_resolver;
    // Holds only nodes that have a "z" property. The pointers are plain keys and do not keep the
    // nodes alive.
    std::map<Node*, int> m_zOrders;
};

}  // namespace

// The local that receives the root is separate from the return value, because it may already be
// set when a later step fails. What the caller gets is the result of build, which is null in that
// case.
Node* buildLayout(const LayoutNode& root, Ref* owner, const Size& parentSize, LayoutError& error) {
    Node* built = nullptr;
    Builder builder(owner, built);
    // A half-built tree goes with the autorelease pool.
    return builder.build(root, parentSize, error);
}

}  // namespace eng
