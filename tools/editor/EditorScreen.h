#pragma once
// The level editor's screen: on the left the field as the level screen shows
// it (its background, side and top frames, baskets, launcher, ceiling stars
// and the level's bubbles at their places), with the cells of the lattice,
// the brush and the problems of the level marked on their cells; on the
// right a panel with the palette of every cell kind, the header fields, the
// buttons (undo, redo, save, play, verdict), the problems and the bot's
// verdict with its progress bar.
//
// A touch on the field paints the brush, dragging paints on; the secondary
// finger (the right mouse button) erases. Play opens the edited level in the
// real level screen; its end (the result's button, or giving up) comes back
// here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditorModel.h"
#include "LevelOverlay.h"
#include "Verdict.h"
#include "actors/CPlayField.h"
#include "engine/base/Geometry.h"
#include "shell/CSceneNode.h"

namespace eng {
class Label;
class NinePatchSprite;
class ColorLayer;
}  // namespace eng

namespace editor {

struct EditorLayout {
    // The field keeps the level screen's design size; the panel is right of it.
    static constexpr float FIELD_WIDTH = 320, HEIGHT = 480;
    static constexpr float PANEL_X = FIELD_WIDTH, PANEL_WIDTH = 240;
    static constexpr float WIDTH = PANEL_X + PANEL_WIDTH;
    // Palette swatches: columns, pitch and the centre of the first one.
    static constexpr int PALETTE_COLUMNS = 7;
    static constexpr float SWATCH_PITCH = 32, PALETTE_X = PANEL_X + 24, PALETTE_Y = 412;
};

class EditorScreen : public CSceneNode {
public:
    struct Setup {
        std::string levelFile;   // read at start (a missing file starts a new level), written by Save
        std::string gameBinary;  // the game the verdict runs
        int seeds = Verdict::SEEDS;
        int jobs = Verdict::defaultJobs();
    };
    // A level source is far smaller; a larger file is refused unread.
    static constexpr size_t MAX_SOURCE_BYTES = 1 << 20;
    // Null, with `error` set, when the level file exists but cannot be read
    // or is larger than MAX_SOURCE_BYTES.
    static EditorScreen* create(const Setup& setup, std::string& error);
    ~EditorScreen() override;

    // --- what a user does ---------------------------------------------------------
    void onTouchesBegan(const std::set<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::set<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::set<eng::Touch*>& touches) override;
    void onTouchesCancelled(const std::set<eng::Touch*>& touches) override;
    // Ctrl+Z undo, Ctrl+Y (or Ctrl+Shift+Z) redo, Ctrl+S save, P play, V
    // verdict, 0..5 a colour, E or Backspace the eraser, Q and W the
    // previous and next kind of the palette.
    bool keyPressed(char key, bool ctrl, bool shift);

    bool play();
    bool startVerdict();
    bool save();

    // --- what tests and the host read ------------------------------------------------
    EditorModel& model() { return m_model; }
    const std::string& levelFile() const { return m_setup.levelFile; }
    int levelId() const { return m_levelId; }
    // The centre of a cell of the field and of the palette swatch of a kind
    // ('.' the eraser), and the centre of a named control ("undo", "redo",
    // "save", "play", "verdict", "budget-", "budget+", "target-", "target+",
    // "item0".."item2", "least-", "least+", "most-", "most+").
    eng::Point cellCentre(int row, int column) const;
    eng::Point swatchCentre(char kind) const;
    eng::Point controlCentre(const std::string& name) const;
    // The cell under a design point, false when none.
    bool cellAt(const eng::Point& p, int& row, int& column) const;
    // The problems' cells as the screen marks them.
    std::vector<levels::Cell> markedCells() const;
    // The message line under the buttons.
    std::string statusText() const;
    const Verdict* verdict() const { return m_verdict.get(); }
    bool playing() const { return m_playing; }

    // Once per frame from the host, before the update: brings the screen
    // back when the level screen played from here asks for another screen.
    void hostFrame();

    // --- stage life ---------------------------------------------------------------------
    void initScene() override;
    bool updateScene(float dt) override;
    void releaseScene() override;
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) override;

private:
    struct Control {
        std::string name;
        eng::Rect rect;
        std::function<void()> act;
        eng::NinePatchSprite* look = nullptr;
        std::string image;
    };
    explicit EditorScreen(const Setup& setup);
    void loadArt();
    void buildField();
    void buildBubbles();
    void buildPanel();
    void addButton(const std::string& name, const std::string& title, const eng::Rect& rect, const char* image,
                   std::function<void()> act);
    eng::Label* addLabel(const std::string& text, float size, const eng::Point& at, const eng::Point& anchor);
    void refreshPanel();
    void refreshVerdict();
    void edited();
    void setStatus(const std::string& text, bool problem);
    Control* controlAt(const eng::Point& p);
    // The level screen's ceiling line (the top row hangs one radius below it).
    float ceiling() const;
    void drawRing(eng::Renderer& renderer, const eng::AffineTransform& transform, const eng::Point& centre, float half,
                  float width, const eng::Color4B& colour) const;

    Setup m_setup;
    EditorModel m_model;
    int m_levelId;
    CPlayField m_field;
    std::unique_ptr<LevelOverlay> m_playOverlay, m_verdictOverlay;
    std::unique_ptr<Verdict> m_verdict;
    bool m_verdictShown = false;
    bool m_playing = false;
    std::string m_realRoot;

    std::vector<Control> m_controls;
    Control* m_pressed = nullptr;
    int m_paintFinger = -1;
    bool m_erasing = false;
    bool m_fieldStale = false;

    eng::Label* m_values[5] = {};  // budget, target, items, least, most
    eng::Label* m_status = nullptr;
    std::string m_statusText;
    bool m_statusProblem = false;
    eng::Label* m_verdictText = nullptr;
    eng::ColorLayer* m_progressFill = nullptr;
    eng::Label* m_progressLabel = nullptr;
};

}  // namespace editor
