#pragma once

#include <QTimer>
#include <QWidget>

// A progress bar with the four progress states of the status bar: normal (green), paused (amber),
// indeterminate (a block sweeping to and fro) and no progress (an empty trough).
class StateProgressBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StateProgressBar)

public:
    enum class State
    {
        None = 0,
        Indeterminate = 1,
        Normal = 2,
        Paused = 8,
    };

    explicit StateProgressBar(QWidget* parent = nullptr);

    [[nodiscard]] int value() const { return m_value; }
    [[nodiscard]] int maximum() const { return m_maximum; }
    void setValue(int value);
    void setMaximum(int maximum);
    // The value-and-maximum operation: both at once, one repaint.
    void setValueAndMaximum(int value, int maximum);
    [[nodiscard]] State state() const { return m_state; }
    void setState(State state);
    // The filled share, 0..1; a value beyond the maximum shows a full bar.
    [[nodiscard]] double fraction() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sweep();

    int m_value = 0;
    int m_maximum = 100;
    State m_state = State::Normal;
    int m_sweep = 0;
    QTimer m_sweepTimer;
};
