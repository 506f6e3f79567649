// The selected band's information in the EQ graph: a label with frequency,
// gain and Q, and two arrows (Q handles) left and right of the band's handle
// whose distance from it shows the Q; dragging either arrow sets the Q.
#pragma once

#include <QObject>
#include <QRect>

#include "PushButtonDrag.h"

class EQPointInfo;
class Label;
class PushButtonEQ;

class PushButtonQ : public PushButtonDrag {
    Q_OBJECT
public:
    explicit PushButtonQ(QWidget* parent = nullptr);

signals:
    // The arrow's new top-left position after a drag step.
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();

protected:
    // Both log their name first.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragPressed() override;
    void dragMoved(int x, int y) override;
};

class InfoShowGroup : public QObject {
    Q_OBJECT
public:
    // The label and the arrows become children of graph. The group itself
    // is owned by parent (the graph passes itself).
    explicit InfoShowGroup(QWidget* graph, QObject* parent = nullptr);

    // Q 0.4 .. 15 over five arrow widths.
    static constexpr float Q_MIN = 0.4f;
    static constexpr float Q_SPAN = 14.6f;
    static constexpr int Q_WIDTHS = 5;
    static constexpr int ARROW_WIDTH = 13;
    static constexpr int ARROW_HEIGHT = 14;

    void hide();
    void show();
    // The plot the label and the arrows stay in (the graph sets it at each
    // layout); a null rectangle sets no limit.
    void setPlotArea(const QRect& plot) { m_plot = plot; }
    QRect plotArea() const { return m_plot; }
    // Graphic-EQ mode: both arrows disabled (the label still follows).
    void setBalance(bool flag);
    // Places and shows the group at a band handle.
    void showAt(PushButtonEQ* handle, bool show);
    // Shows the group again at its current handle (after a layout step).
    void updatePosition();
    void EQButtonClicked(PushButtonEQ* handle);
    void updateLabel();
    void setCurrentId(int) {}

    Label* label() const { return m_label; }
    PushButtonQ* leftButton() const { return m_left; }
    PushButtonQ* rightButton() const { return m_right; }
    PushButtonEQ* currentHandle() const { return m_currentHandle; }
    EQPointInfo* currentPoint() const { return m_currentPoint; }
    int currentId() const { return m_currentId; }

    // Pixel offset of both arrows from their outer bounds for a Q: 0 at 0.4,
    // 65 at 15; the Q is taken with one decimal.
    static float qOffset(float q);
    // The text shown for a record's frequency, gain and Q.
    static QString infoText(float freq, float gain, float q);

signals:
    void evt_QButtonMoved(PushButtonEQ* pEQPointInfo, float Q);
    void evt_QButtonClick(EQPointInfo* pEQPointInfo);

public slots:
    void on_leftButtonMoved(int x, int y);
    void on_rightButtonMoved(int x, int y);
    void on_leftButtonClick();
    void on_rightButtonClick();

private:
    // Left bound of the left arrow and right bound of the right arrow.
    int leftOuter() const;
    int rightOuter() const;
    void qDragged(int d);
    // Whether an arrow at x lies wholly inside the plot.
    bool arrowInPlot(int x) const;
    // Moves an arrow to its place for the Q and shows it only when that
    // place lies inside the plot.
    void placeArrow(PushButtonQ* arrow, int x, int y);
    // Drag bounds of both arrows: their Q range, cut to the plot.
    void setArrowBounds(int y);

    Label* m_label;
    PushButtonQ* m_left;
    PushButtonQ* m_right;
    int m_currentId = 0;
    EQPointInfo* m_currentPoint = nullptr;
    PushButtonEQ* m_currentHandle = nullptr;
    QRect m_plot;
};
