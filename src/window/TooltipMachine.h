#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// Which multi-line tooltip balloon the window shows, and when (RegisterTooltips and UpdateTooltip without a
// toolkit). A registered control keeps its tooltip text with "|" for line breaks; while the mouse rests on it,
// the machine holds that text and the control's own is blank (so that the toolkit's tooltip stays away), and a
// balloon shows the text after the hover delay. The view feeds it the control under the mouse and the time.
class TooltipMachine
{
public:
    // Identifies a control to its view; the machine only compares it.
    using Control = const void*;
    // Which part of its control the mouse rests on (a tree's row), as its view tells them apart; 0 for none.
    using Part = std::uintptr_t;
    using Milliseconds = std::chrono::milliseconds;

    // The usual hover delay.
    static constexpr Milliseconds kShowDelay{500};

    // What a control is, as far as the balloons go.
    struct ControlKind
    {
        bool isTree = false;
        bool isLabel = false;
        bool isLinkLabel = false; // a link label: a label with a tooltip of its own
        bool balloonAlways = false; // gets its text only later (the status progress bar)
        bool hasText = false;
    };
    // Every tree view and every control marked "balloonAlways" takes balloons, and every other control with a
    // window of its own (not a label, except a link label) that has a tooltip text.
    [[nodiscard]] static bool takesBalloons(const ControlKind& kind);

    // The balloon's text: one line per "|".
    [[nodiscard]] static std::string balloonText(const std::string& tooltipText);

    // What a tick or a new text asks of the view.
    struct Change
    {
        Control restore = nullptr; // gets its own text back ...
        std::string restoreText; // ... this one
        Control blank = nullptr; // its own text goes blank: the machine holds it
        bool balloonChanged = false; // the balloon went, came, or has a new text
        // The mouse went on to another part of the balloon's control: a balloon shown moves to the mouse, so
        // that it stands by the row it speaks of (one rebuilt for the same part keeps its place).
        bool placeAgain = false;
    };

    // One tick. hovered: the registered control under the mouse (null for none, or for one not registered);
    // hoveredText: its tooltip text as it stands now; ownerActive: the window is not behind a dialog or
    // message box, nor another window of the program active; part: the part of hovered under the mouse.
    Change tick(Control hovered, const std::string& hoveredText, bool ownerActive, Milliseconds now, Part part = 0);
    // A control was given a new text. Taking the text away from the control under the mouse also takes its
    // balloon away, and the old text is not given back when the mouse moves on.
    Change textSet(Control control, const std::string& text);
    // A press, double click or wheel on the balloon's control puts the balloon away until the mouse moves on.
    void pressed();

    // The control the mouse rests on (registered), and the text the machine holds for it.
    [[nodiscard]] Control control() const { return m_control; }
    [[nodiscard]] const std::string& savedText() const { return m_savedText; }
    [[nodiscard]] bool hasBalloon() const { return m_balloon.has_value(); }
    // The balloon's text, lines separated by CR LF (empty without a balloon).
    [[nodiscard]] const std::string& text() const;
    [[nodiscard]] bool shown(Milliseconds now) const;
    // Until the balloon shows: 0 once shown, none when it waits for nothing (no balloon, put away, or the
    // window not active).
    [[nodiscard]] std::optional<Milliseconds> remainingDelay(Milliseconds now) const;
    // The delay before a balloon shows; tests set 0.
    void setShowDelay(Milliseconds delay) { m_showDelay = delay; }

private:
    struct Balloon
    {
        std::string text;
        bool ownerActive = true;
        bool dismissed = false;
        Milliseconds delay{0}; // its own, also when it waits again after a dialog
        std::optional<Milliseconds> showAt; // set while waiting or shown
    };
    void setOwnerActive(bool active, Milliseconds now);

    bool m_haveLastHover = false;
    Control m_lastHover = nullptr;
    Part m_lastPart = 0;
    Control m_control = nullptr;
    std::string m_savedText;
    std::optional<Balloon> m_balloon;
    Milliseconds m_showDelay = kShowDelay;
};
