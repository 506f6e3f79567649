// Draggable handle of one curve point in the EQ graph: a band ("1".."N"),
// the low-pass point ("L") or the high-pass point ("H").
#pragma once

#include <QPixmap>

#include "PushButtonDrag.h"

class EQPointInfo;

class PushButtonEQ : public PushButtonDrag {
    Q_OBJECT
public:
    PushButtonEQ(int id, int widgetNum, EQPointInfo* point, QWidget* parent = nullptr);

    // Text, position, size, normal style (applied) and highlighted style.
    static void initButton(PushButtonEQ* button, const QString& text, int x, int y, int w, int h,
                           const QString& styleNormal, const QString& styleActive);

    // While locked a drag keeps the x of the press.
    void setXLocked(bool locked) { m_xLocked = locked; }
    bool isXLocked() const { return m_xLocked; }

    // Highlighted look while the point's editor has the keyboard focus.
    void setActive(bool active);
    bool isActive() const;
    void applyStyleSheet(const QString& style) { setStyleSheet(style); }

    int id() const { return m_id; }
    int widgetNum() const { return m_widgetNum; }
    EQPointInfo* pointInfo() const { return m_point; }

signals:
    // The handle's centre in the graph's pixels after a drag step.
    void evt_buttonMoved(int x, int y);
    // At each press, before any move.
    void evt_buttonClicked();

protected:
    // Paints the look kept from the last paint in the same state; a drag
    // repaints the whole graph, and with it every handle.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragPressed() override;
    void dragMoved(int x, int y) override;
    // While x locked, the x of the press.
    int dragX(int x) const override;

private:
    // A text wider than the handle is drawn smaller.
    void fitTextSize();

    bool m_xLocked = false;
    int m_id;
    int m_widgetNum;
    EQPointInfo* m_point;
    QString m_styleNormal;
    QString m_styleActive;

    struct LookCache {
        QPixmap pixmap;
        int state = 0;
        QString text;
        QSize size;
        qreal dpr = 0;
    };
    LookCache m_look;
};
