#pragma once
// Shows part of a sprite: a bar growing from one side, or a radial sweep
// (clockwise from twelve o'clock around the midpoint; counter-clockwise when
// reversed). The sprite is not part of the tree: only its texture rectangle,
// colour, opacity and flips are used, and the timer takes its content size.
#include <vector>

#include "engine/nodes/Node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    // 0..100, clamped.
    void setPercentage(float percent);
    float getPercentage() const { return m_percent; }
    // For bars: the fixed edge (0,0 = grow from the lower left) and which
    // axes change (1,0 = horizontal only).
    void setMidpoint(const Point& p) { m_midpoint = p; }
    void setBarChangeRate(const Point& r) { m_barChangeRate = r; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    Sprite* getSprite() const { return m_sprite; }

    // The part shown, as fractions of the sprite (0..1, y up), with triangle
    // indices into them; empty at 0 %. `draw` maps it onto the texture.
    void shownShape(std::vector<Point>& fractions, std::vector<int>& indices) const;

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

private:
    Sprite* m_sprite = nullptr;
    Type m_type = Type::Radial;
    float m_percent = 0;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1, 1};
    bool m_reverse = false;
};

}  // namespace eng
