/*
 * Lets the user join output channels in pairs, with one switch for each of four pairs. The
 * constructor builds captions and switches from the global bridgeFlags, and a toggle runs through
 * its slot to pairChanged, which updates m_bridge and bridgeFlags together. initTitleBar is a
 * separate step for after construction: it gives the dialog its size and sheet, adds the title
 * strip and then fits the captions, which depend on both.
 */
#include "DialogBridge.h"

#include <algorithm>

#include "GlobalConstants.h"
#include "StyleSheets.h"
#include "TextWidth.h"

namespace {

// Style strings with no sheet behind them: the warning and the switches
// have no look of their own.
const QString noStyle;

}  // namespace

DialogBridge::DialogBridge(QWidget* parent) : Dialog(parent)
{
    struct Caption {
        QString text;
        const char* name;
        int x, y, w, h;
        // Points at a style string instead of copying it; the strings it refers to outlive this
        // local table.
        const QString* style;
    };
    const Caption captions[] = {
        {tr("使用桥接功能将清除已有 \"联调设置\""), "labelWarning", 196, 48, 250, 20, &noStyle},
        {tr("CH1与CH2桥接"), "labelPair12", 48, 106, 100, 20, &styleLabelText},
        {tr("CH3与CH4桥接"), "labelPair34", 196, 106, 100, 20, &styleLabelText},
        {tr("CH5与CH6桥接"), "labelPair56", 345, 106, 100, 20, &styleLabelText},
        {tr("CH7与CH8桥接"), "labelPair78", 494, 106, 100, 20, &styleLabelText},
    };
    for (const Caption& c : captions) {
        auto* label = new Label(this);
        label->setObjectName(QLatin1String(c.name));
        Label::initLabel(label, c.text, c.x, c.y, c.w, c.h, *c.style);
    }

    for (int p = 0; p < 4; ++p)
        m_bridge[p] = bridgeFlags[p];

    static const int switchX[4] = {13, 172, 320, 469};
    static const char* const switchNames[4] = {"switchBridge12", "switchBridge34", "switchBridge56",
                                               "switchBridge78"};
    for (int p = 0; p < 4; ++p) {
        m_switch[p] = new PushButtonSwitch(this);
        m_switch[p]->setObjectName(QLatin1String(switchNames[p]));
        // Any nonzero flag starts the switch at 1, so a flag of 3 becomes 1 and 0 stays 0.
        const SwitchBinding binding{1, 0, std::uint8_t(bridgeFlags[p] != 0 ? 1 : 0), System_Bridge_Mask,
                                    DATA_TYPE_U8};
        PushButtonSwitch::initSwitch(m_switch[p], tr(""), switchX[p], 107, 20, 20, noStyle, noStyle, binding);
    }
    // Connected after initSwitch, so setting the starting values cannot write back into
    // bridgeFlags through these slots.
    connect(m_switch[0], &PushButtonSwitch::evt_valueChanged, this, &DialogBridge::on_Ch1SwitchChanged);
    connect(m_switch[1], &PushButtonSwitch::evt_valueChanged, this, &DialogBridge::on_Ch3SwitchChanged);
    connect(m_switch[2], &PushButtonSwitch::evt_valueChanged, this, &DialogBridge::on_Ch5SwitchChanged);
    connect(m_switch[3], &PushButtonSwitch::evt_valueChanged, this, &DialogBridge::on_Ch7SwitchChanged);
}

void DialogBridge::initTitleBar(QDialog* dialog, const QString& title, int x, int y, int w, int h,
                                const QString& style, bool frameless)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    frame(dialog, w, h, style, frameless);
    const TitleStrip strip = addTitleStrip(dialog, title);
    strip.label->setObjectName(QStringLiteral("labelTitle"));
    strip.close->setObjectName(QStringLiteral("buttonClose"));

    // Any dialog gets the frame and title strip, but the stored pointers and the caption fitting
    // exist just for this class.
    if (auto* bridge = qobject_cast<DialogBridge*>(dialog)) {
        bridge->m_titleLabel = strip.label;
        bridge->m_closeButton = strip.close;
        bridge->fitCaptions();
    }
}

void DialogBridge::fitCaptions()
{
    // In the dialog's own font, now that it has its sheet: each caption grows
    // to its text; a warning too wide for its place is centred in the dialog.
    for (Label* label : findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly))
        if (label != m_titleLabel)
            TextWidth::fit(label);
    if (auto* warning = findChild<Label*>(QStringLiteral("labelWarning"), Qt::FindDirectChildrenOnly)) {
        const int margin = 13;  // of the first switch
        // In a dialog 600 wide, a warning at x 196 grown to 400 has its right edge at 595, past
        // 587, and moves to x 100. One wider than the dialog would give a negative x, so it is
        // held at 0.
        if (warning->geometry().right() >= width() - margin)
            warning->move(std::max(0, (width() - warning->width()) / 2), warning->y());
    }
}

void DialogBridge::pairChanged(int pair)
{
    const int v = m_switch[pair]->value();
    m_bridge[pair] = v;
    bridgeFlags[pair] = v;
}

// The slots are named after the first channel of a pair, and the index is (channel - 1) / 2:
// channel 1 gives 0, channel 7 gives 3.
void DialogBridge::on_Ch1SwitchChanged()
{
    pairChanged(0);
}

void DialogBridge::on_Ch3SwitchChanged()
{
    pairChanged(1);
}

void DialogBridge::on_Ch5SwitchChanged()
{
    pairChanged(2);
}

void DialogBridge::on_Ch7SwitchChanged()
{
    pairChanged(3);
}
