// Facts about the user interface shared by panels that do not know each
// other, and the keyboard focus lists driven by the arrow keys. GUI thread
// only.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "DeviceRecords.h"

// Whole-car link basis: 0 off, 1..4 = CH1..CH4 leads channels 1 to 4.
enum CONFIG_LINK_DEBUG : int {
    LINK_WHOLE_OFF = 0,
    LINK_WHOLE_CH1 = 1,
    LINK_WHOLE_CH2 = 2,
    LINK_WHOLE_CH3 = 3,
    LINK_WHOLE_CH4 = 4,
};

class UIGlobalConfig : public QObject {
    Q_OBJECT
public:
    static UIGlobalConfig* instance();

    void setUpgrading(bool flag) { upgrading = flag; }
    bool isUpgrading() const { return upgrading; }
    // Restarts into the bootloader that an upgrade asked for and the device
    // took: a link made before the last one was cut by it.
    void noteDeviceRestart() { ++m_deviceRestarts; }
    int deviceRestarts() const { return m_deviceRestarts; }
    void setLinkWholeIndex(int index) { m_linkWholeIndex = index; }
    int linkWholeIndex() const { return m_linkWholeIndex; }
    void setUiReady(bool flag) { uiReady = flag; }
    bool isUiReady() const { return uiReady; }
    void setUsbIndex(int index) { m_usbIndex = index; }
    int usbIndex() const { return m_usbIndex; }
    void setDeviceModel(int model) { m_deviceModel = model; }
    int deviceModel() const { return m_deviceModel; }
    void setSpareFlag() { spareFlag = true; }
    void clearSpareFlag() { spareFlag = false; }

    // Building a page: the three fields of one band editor go to the three
    // staging lists; on the last band the lists are appended to the current
    // list, all first fields first.
    void addFocusParts(const QList<QWidget*>& widgets, bool last);
    // Stores a copy of the current list under key, then empties the current
    // list and the staging lists.
    void storeFocusPage(int key);
    // Appends to the page stored under key; nothing when there is none.
    void addToFocusPage(int key, const QList<QWidget*>& widgets);
    // Appends to every stored page.
    void addToAllFocusPages(const QList<QWidget*>& widgets);
    // A copy of the page under key becomes the current list, position 0.
    void loadFocusPage(int key);

    void focusNext();
    void focusPrevious();
    void setFocusPosition(QWidget* widget);

    int focusPosition() const { return m_focusPosition; }
    QList<QWidget*> currentFocusList() const;
    QList<QWidget*> focusPage(int key) const;

private:
    UIGlobalConfig() = default;
    void focusAt(int position);

    using FocusList = QList<QPointer<QWidget>>;
    static QList<QWidget*> plain(const FocusList& list);

    bool upgrading = false;
    int m_linkWholeIndex = 0;
    bool uiReady = false;
    int m_usbIndex = 0;
    int m_focusPosition = 0;
    bool spareFlag = true;
    QMap<int, FocusList> focusPages;
    FocusList m_currentFocusList;
    FocusList focusParts[3];
    // The main window sets the real model before any panel reads it.
    int m_deviceModel = DEVICE_MODEL_VT40B;
    int m_deviceRestarts = 0;
};
