/*
 * Holds one shared object of interface state and moves keyboard focus along lists of widgets. A
 * page is built with addFocusParts, filed with storeFocusPage and made current with loadFocusPage,
 * after which focusNext and focusPrevious walk it. The lists hold QPointers, so a deleted widget
 * turns into a null entry and the other positions stay put.
 */
#include "UIGlobalConfig.h"

#include <QDebug>

UIGlobalConfig* UIGlobalConfig::instance()
{
    static UIGlobalConfig* object = nullptr;
    if (!object)
        object = new UIGlobalConfig;
    return object;
}

QList<QWidget*> UIGlobalConfig::plain(const FocusList& list)
{
    QList<QWidget*> out;
    out.reserve(list.size());
    for (const QPointer<QWidget>& w : list)
        out << w.data();
    return out;
}

QList<QWidget*> UIGlobalConfig::currentFocusList() const
{
    return plain(m_currentFocusList);
}

QList<QWidget*> UIGlobalConfig::focusPage(int key) const
{
    return plain(focusPages.value(key));
}

void UIGlobalConfig::addFocusParts(const QList<QWidget*>& widgets, bool last)
{
    for (int i = 0; i < 3 && i < widgets.size(); ++i)
        focusParts[i].append(widgets.at(i));
    // The staging lists are not emptied here, so storeFocusPage has to run before the next page is
    // started. Two bands with fields a, b and c give a1 a2 b1 b2 c1 c2.
    if (last) {
        for (const FocusList& part : focusParts)
            m_currentFocusList += part;
    }
}

void UIGlobalConfig::storeFocusPage(int key)
{
    focusPages.insert(key, m_currentFocusList);
    m_currentFocusList.clear();
    for (FocusList& part : focusParts)
        part.clear();
}

void UIGlobalConfig::addToFocusPage(int key, const QList<QWidget*>& widgets)
{
    auto it = focusPages.find(key);
    if (it == focusPages.end())
        return;
    for (QWidget* w : widgets)
        it->append(w);
}

void UIGlobalConfig::addToAllFocusPages(const QList<QWidget*>& widgets)
{
    for (auto it = focusPages.begin(); it != focusPages.end(); ++it) {
        for (QWidget* w : widgets)
            it->append(w);
        qDebug() << "UIList" << it->size();
    }
}

void UIGlobalConfig::loadFocusPage(int key)
{
    // An unknown key gives an empty list and leaves an empty page stored under it, unlike
    // focusPage. Later additions to the stored page do not reach this copy.
    m_currentFocusList = focusPages[key];
    m_focusPosition = 0;
}

void UIGlobalConfig::focusAt(int position)
{
    if (position < 0 || position >= m_currentFocusList.size())
        return;
    // A widget deleted since it was listed is skipped: nothing takes focus.
    if (QWidget* w = m_currentFocusList.at(position).data())
        w->setFocus(Qt::OtherFocusReason);
}

void UIGlobalConfig::focusNext()
{
    const int n = m_currentFocusList.size();
    // Position n is a stop where focus is not moved: with n = 3 the positions run 0, 1, 2, 3, 0.
    m_focusPosition = m_focusPosition < n ? m_focusPosition + 1 : 0;
    if (m_focusPosition < n)
        focusAt(m_focusPosition);
}

void UIGlobalConfig::focusPrevious()
{
    const int n = m_currentFocusList.size();
    // From 0 it wraps to n - 1; an empty list gives -1, which focusAt refuses.
    m_focusPosition = m_focusPosition < 1 ? n - 1 : m_focusPosition - 1;
    focusAt(m_focusPosition);
}

void UIGlobalConfig::setFocusPosition(QWidget* widget)
{
    for (int i = 0; i < m_currentFocusList.size(); ++i) {
        if (m_currentFocusList.at(i).data() == widget) {
            m_focusPosition = i;
            return;
        }
    }
    m_focusPosition = 0;
}
