// Choice buttons (one of several, with an id) and channel name buttons
// (on, off and linked looks, with a lock).
#pragma once

#include <cstdint>

#include "PushButton.h"

// One option of a group, but it knows nothing of the others: a second click deselects it again,
// and keeping a single choice is up to the receiver of evt_click.
class PushButtonChoose : public PushButton {
    Q_OBJECT
public:
    explicit PushButtonChoose(QWidget* parent = nullptr);

    static void initChoose(PushButtonChoose* button, const QString& text, int x, int y, int w, int h,
                           const QString& styleSelected, const QString& styleNormal, int id);

    void select();
    void deselect();
    bool isSelected() const { return m_selected; }
    std::int32_t id() const { return m_id; }

signals:
    // Carries neither id nor state; the receiver reads id() and isSelected().
    void evt_click();

public slots:
    void on_click();

private:
    bool m_selected = false;
    QString m_styleSelected;
    QString m_styleNormal;
    std::int32_t m_id = 0;
};

// Shows one of three looks chosen from outside; a click by itself changes none of them.
class PushButtonChannel : public PushButton {
    Q_OBJECT
public:
    enum Look { LookOff, LookOn, LookLinked };

    explicit PushButtonChannel(QWidget* parent = nullptr);

    static void initChannel(PushButtonChannel* button, const QString& text, int x, int y, int w, int h,
                            const QString& styleOn, const QString& styleOff, const QString& styleLink,
                            int number);

    void showChecked();
    void showUnchecked();
    void showLinked();
    // Freezes the look only: clicks still emit evt_click.
    void lock() { m_locked = true; }
    void unlock() { m_locked = false; }
    bool isLocked() const { return m_locked; }
    std::int32_t number() const { return m_number; }
    // The look last applied, which after a request made under lock is not the one last asked for.
    Look look() const { return m_look; }

signals:
    void evt_click();

public slots:
    void on_click();

private:
    // Sets m_look and the style together without testing the lock, which is left to the callers.
    void showLook(Look look, const QString& style);

    QString m_styleOn;
    QString m_styleOff;
    QString m_styleLink;
    std::int32_t m_number = 0;
    bool m_locked = false;
    Look m_look = LookOff;
};
