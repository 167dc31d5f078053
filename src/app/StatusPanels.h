#pragma once

#include "matching/RunHost.h"

#include <QLabel>
#include <QWidget>

#include <array>

class StateProgressBar;

// The status bar: six keyed panels from left to right ("STATUS" springs to fill the free width, the next four
// fit their texts with minimum widths, "PROGRESS" is fixed) and the progress bar over the last panel.
class StatusPanels final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusPanels)

public:
    static constexpr int kHeight = 23;
    static constexpr int kProgressPanelWidth = 200;

    explicit StatusPanels(QWidget* parent = nullptr);

    // Sets the text in the panels' own colour.
    void setPanelText(StatusPanel panel, const QString& text);
    // Sets the text in red, until the panel's text is set again.
    void setPanelAlert(StatusPanel panel, const QString& text);
    [[nodiscard]] bool panelAlert(StatusPanel panel) const;
    [[nodiscard]] QString panelText(StatusPanel panel) const;
    [[nodiscard]] QLabel* panel(StatusPanel panel) const { return m_panels[static_cast<int>(panel)]; }
    [[nodiscard]] StateProgressBar* progressBar() const { return m_progress; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    std::array<QLabel*, 6> m_panels{};
    StateProgressBar* m_progress = nullptr;
};
