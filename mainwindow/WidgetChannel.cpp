/*
 * Holds the seven channel strips and three pair links, and decides which level parameter a moved
 * slider is written to. A strip's signal reaches applyLevel(): an unlinked channel writes its own
 * level, a linked one writes the level of the basis channel while the partners show the value. A
 * whole-car link over CH1 to CH4 overrides the front and rear pairs, whose states are kept and
 * applied again when it goes off. The groups live in CurveDataManager, from which highlightLinks()
 * marks the strips. Link choices made in the comboboxes are sent; links set through
 * devicePairLink() are not sent back.
 */
#include "WidgetChannel.h"

#include <QDebug>

#include <cmath>
#include <limits>

#include "Combobox.h"
#include "CurveDataManager.h"
#include "Label.h"
#include "StyleSheets.h"
#include "WidgetChannelItem.h"

namespace {

// The panel and its strips in the pixels of the 1200 x 700 window.
const QSize DESIGN_SIZE(692, 233);
const QSize STRIP_SIZE(87, 203);
constexpr int STRIP_Y = 30;

}  // namespace

// A pair lists its two channels, the state meaning that each is the basis, the link parameter,
// whether the whole-car link overrides it, and a name for the log.
const WidgetChannel::Pair WidgetChannel::FRONT{1, 2, LINK_CH1, LINK_CH2, System_Link_CH12, true,
                                              "on_currentIndexFront"};
const WidgetChannel::Pair WidgetChannel::REAR{3, 4, LINK_CH3, LINK_CH4, System_Link_CH34, true,
                                             "on_currentIndexMiddle"};
// The whole-car link covers CH1 to CH4 only, so this pair does not follow it and stays in force
// beside it.
const WidgetChannel::Pair WidgetChannel::BASS{5, 6, LINK_CH5, LINK_CH6, System_Link_CH56, false,
                                             "on_currentIndexBehind"};

WidgetChannel::WidgetChannel(QWidget* parent)
    : Widget(parent)
{
    setObjectName(QStringLiteral("widgetChannel"));
    resize(DESIGN_SIZE);

    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        auto* strip = new WidgetChannelItem(channelBase(ch), this);
        m_items[ch - 1] = strip;
        m_itemMap.insert(ch, strip);
        // CH7 starts hidden; updateLayout() shows it for the models that have it.
        strip->setVisible(ch < OUTPUT_CHANNEL_COUNT);
    }
    // Six strips at a pitch of 121 pixels. The seventh lies almost on top of the sixth, which does
    // not show while it is hidden.
    static const int X[OUTPUT_CHANNEL_COUNT] = {0, 121, 242, 363, 484, 605, 606};
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        WidgetChannelItem::initItem(m_items[ch - 1], ch, 0.0f, X[ch - 1], STRIP_Y, STRIP_SIZE.width(),
                                    STRIP_SIZE.height(), styleSlider_Channel, styleSlider_Channel_on);

    m_currentItem = m_items[0];
    m_currentItem->showChecked();

    for (WidgetChannelItem* strip : m_items) {
        connect(strip, &WidgetChannelItem::evt_channelChecked, this, &WidgetChannel::on_channelChecked);
        connect(strip, &WidgetChannelItem::evt_valueChanged, this, &WidgetChannel::on_valueChanged);
        // Requests a strip makes itself leave through the panel unchanged; only level changes take
        // the route through on_valueChanged().
        connect(strip, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    }

    // Connected before they are filled: the signals of the filling reach the
    // slots, which ignore them until the window is ready.
    m_comboFront = new Combobox(this);
    m_comboRear = new Combobox(this);
    m_comboBass = new Combobox(this);
    m_comboFront->setObjectName(QStringLiteral("comboboxFrontLink"));
    m_comboRear->setObjectName(QStringLiteral("comboboxRearLink"));
    m_comboBass->setObjectName(QStringLiteral("comboboxBassLink"));
    connect(m_comboFront, &Combobox::evt_indexChanged, this, &WidgetChannel::on_currentIndexFront);
    connect(m_comboRear, &Combobox::evt_indexChanged, this, &WidgetChannel::on_currentIndexMiddle);
    connect(m_comboBass, &Combobox::evt_indexChanged, this, &WidgetChannel::on_currentIndexBehind);
    // The item order is the link value sent to the device: 0 off, 1 the first channel as basis, 2
    // the second. Changing the order would change what is written.
    Combobox::initCombobox(m_comboFront, QString(), 100, 1, 110, 24, styleCombox2,
                           {tr(" 关"), tr(" 以CH1为基准"), tr(" 以CH2为基准")});
    Combobox::initCombobox(m_comboRear, QString(), 329, 1, 110, 24, styleCombox2,
                           {tr(" 关"), tr(" 以CH3为基准"), tr(" 以CH4为基准")});
    Combobox::initCombobox(m_comboBass, QString(), 559, 1, 110, 24, styleCombox2,
                           {tr(" 关"), tr(" 以CH5为基准"), tr(" 以CH6为基准")});

    m_labelFront = new Label(this);
    m_labelRear = new Label(this);
    m_labelBass = new Label(this);
    m_labelFront->setObjectName(QStringLiteral("labelFrontLink"));
    m_labelRear->setObjectName(QStringLiteral("labelRearLink"));
    m_labelBass->setObjectName(QStringLiteral("labelBassLink"));
    Label::initLabel(m_labelFront, tr("前声场联调："), 23, 6, 75, 13, styleLabelText);
    Label::initLabel(m_labelRear, tr("后声场联调："), 253, 6, 75, 13, styleLabelText);
    Label::initLabel(m_labelBass, tr("中低音联调："), 482, 6, 75, 13, styleLabelText);
}

// ---------------------------------------------------------------- layout, texts

void WidgetChannel::updateLayout()
{
    // The pitch is given for the panel's design size; at any other size (the
    // window enlarged) the strips go to the same places in proportion.
    const int model = UIGlobalConfig::instance()->deviceModel();
    // Seven strips need the narrower pitch of 101 pixels. For a model that matches neither branch
    // the strips stay where they are.
    if (model == DEVICE_MODEL_VT40 || model == DEVICE_MODEL_VT40C) {
        for (int i = 0; i < OUTPUT_CHANNEL_COUNT; ++i) {
            placeChild(m_items[i], QRect(QPoint(101 * i, STRIP_Y), STRIP_SIZE), DESIGN_SIZE);
            m_items[i]->show();
        }
    } else if (model == DEVICE_MODEL_VT40B) {
        // At a pitch of 121 the sixth strip starts at 605 and ends at 692, exactly the design
        // width.
        for (int i = 0; i < OUTPUT_CHANNEL_COUNT - 1; ++i) {
            placeChild(m_items[i], QRect(QPoint(121 * i, STRIP_Y), STRIP_SIZE), DESIGN_SIZE);
            m_items[i]->show();
        }
        m_items[OUTPUT_CHANNEL_COUNT - 1]->hide();
    }
}

void WidgetChannel::setComboTexts()
{
    const QString off = tr(" 关");
    // The items are renamed in place rather than filled anew, so an index keeps its meaning as the
    // link value.
    m_comboFront->setItemText(0, off);
    m_comboFront->setItemText(1, tr(" 以CH1为基准"));
    m_comboFront->setItemText(2, tr(" 以CH2为基准"));
    m_comboRear->setItemText(0, off);
    m_comboRear->setItemText(1, tr(" 以CH3为基准"));
    m_comboRear->setItemText(2, tr(" 以CH4为基准"));
    m_comboBass->setItemText(0, off);
    m_comboBass->setItemText(1, tr(" 以CH5为基准"));
    m_comboBass->setItemText(2, tr(" 以CH6为基准"));
}

void WidgetChannel::updateLanguageText(LANGUAGE_NUM language)
{
    Q_UNUSED(language);
    m_labelFront->setText(tr("前声场联调："));
    m_labelRear->setText(tr("后声场联调："));
    m_labelBass->setText(tr("中低音联调："));
    setComboTexts();
    for (WidgetChannelItem* strip : m_items)
        strip->updateLanguageText();
}

void WidgetChannel::getUIList(QList<QWidget*>& list)
{
    for (WidgetChannelItem* strip : m_items)
        strip->getUIList(list);
}

// ---------------------------------------------------------------- strip values

void WidgetChannel::setMute(int ch, std::uint8_t value)
{
    if (WidgetChannelItem* strip = item(ch))
        strip->setMute(value);
}

void WidgetChannel::setPhase(int ch, std::uint8_t value)
{
    if (WidgetChannelItem* strip = item(ch))
        strip->setPhase(value);
}

void WidgetChannel::setLevel(int ch, float dB)
{
    WidgetChannelItem* strip = item(ch);
    if (!strip)
        return;
    // Refused before it reaches the strip, which goes on showing its former level.
    if (!std::isfinite(dB)) {
        qDebug() << "WidgetChannel::setLevel ignored a level that is not a number" << ch << dB;
        return;
    }
    strip->setLevel(dB);
}

std::uint8_t WidgetChannel::getMute(int ch) const
{
    const WidgetChannelItem* strip = item(ch);
    return strip ? strip->getMute() : 0;
}

std::uint8_t WidgetChannel::getPhase(int ch) const
{
    const WidgetChannelItem* strip = item(ch);
    return strip ? strip->getPhase() : 0;
}

float WidgetChannel::getLevel(int ch) const
{
    const WidgetChannelItem* strip = item(ch);
    // A missing channel gives NaN, which cannot be mistaken for a level. Test it with std::isnan,
    // as NaN does not compare equal even to itself.
    return strip ? strip->getLevel() : std::numeric_limits<float>::quiet_NaN();
}

int WidgetChannel::currentChannel() const
{
    // 0 is no channel number and stands for no selection.
    return m_currentItem ? m_currentItem->channel() : 0;
}

// ---------------------------------------------------------------- writes

void WidgetChannel::writeByte(int id, std::uint8_t value)
{
    RequestData* data = newRequest(DATA_TYPE_U8, id, CMD_WRITE);
    data->data[0] = value;
    sendData(data);
}

void WidgetChannel::writeLevel(int ch, float value)
{
    // The address is computed from the channel, so a number outside 1 to 7 would write to some
    // other parameter.
    if (ch < 1 || ch > OUTPUT_CHANNEL_COUNT)
        return;
    RequestData* data = newRequest(DATA_TYPE_FLOAT, channelBase(ch) + Channel_Level, CMD_WRITE);
    putValue(data->data, value);
    sendData(data);
}

void WidgetChannel::resetLinks()
{
    // Writes four zeros to the device and nothing more: the pair states, comboboxes and link
    // groups of the window are not changed here.
    for (int id : {System_Link_CH12, System_Link_CH34, System_Link_CH56, System_Link_Whole})
        writeByte(id, 0);
}

// ---------------------------------------------------------------- level rule

int WidgetChannel::wholeLink()
{
    const int W = UIGlobalConfig::instance()->linkWholeIndex();
    // An index outside CH1 to CH4 counts as no whole-car link, so applyLevel() can use the result
    // directly as a channel number.
    return (W >= LINK_WHOLE_CH1 && W <= LINK_WHOLE_CH4) ? W : 0;
}

int& WidgetChannel::stateOf(const Pair& pair)
{
    // Pairs are told apart by their first channel, and whatever is neither front nor rear gets the
    // bass state. The result is a reference, so assigning to it changes the member.
    if (pair.first == FRONT.first)
        return m_linkFront;
    if (pair.first == REAR.first)
        return m_linkRear;
    return m_linkBass;
}

int WidgetChannel::stateFor(const Pair& pair, int index)
{
    // Turns a link value into a state; an index other than 1 or 2 means no link. basisOf() goes
    // the other way, from state to channel.
    return index == 1 ? pair.firstState : index == 2 ? pair.secondState : int(LINK_NONE);
}

int WidgetChannel::basisOf(const Pair& pair, int state)
{
    if (state == pair.firstState)
        return pair.first;
    if (state == pair.secondState)
        return pair.second;
    // 0 means that the pair is not linked.
    return 0;
}

void WidgetChannel::showLevel(int ch, float v)
{
    // Changes what the strip shows; the write to the device is up to the caller.
    if (WidgetChannelItem* strip = item(ch))
        strip->on_updateUi(v);
}

void WidgetChannel::levelPairRule(int c, float v, const Pair& pair)
{
    // With the front pair based on CH1, moving CH2 to -6 writes -6 to the level of CH1 and shows
    // -6 on strip 1. Strip 2 needs no update, as the value came from it.
    const int basis = basisOf(pair, stateOf(pair));
    if (basis == 0) {
        writeLevel(c, v);
        return;
    }
    writeLevel(basis, v);
    showLevel(c == pair.first ? pair.second : pair.first, v);
}

void WidgetChannel::applyLevel(int c, float v)
{
    // CH7 belongs to no pair and not to the whole-car link, so its level is written as it is.
    if (c == 7) {
        writeLevel(7, v);
    } else if (c == 5 || c == 6) {
        levelPairRule(c, v, BASS);
    } else if (c >= 1 && c <= 4) {
        // Read afresh for each change, so a link switched on or off elsewhere counts from the next
        // slider step.
        const int W = wholeLink();
        if (W == 0) {
            levelPairRule(c, v, c <= 2 ? FRONT : REAR);
            return;
        }
        // The whole-car link overrides the front and rear pairs.
        for (int k = 1; k <= 4; ++k)
            if (k != c)
                showLevel(k, v);
        // One write, to the basis, whichever strip moved: with W = 2 and CH3 moved to -4, strips
        // 1, 2 and 4 show -4 and only the level of CH2 is sent.
        writeLevel(W, v);
    }
}

void WidgetChannel::on_valueChanged(float value)
{
    // The signal carries just the value; which channel moved is known from the sender, so a direct
    // call has no effect.
    if (auto* strip = qobject_cast<WidgetChannelItem*>(sender()))
        applyLevel(strip->channel(), value);
}

void WidgetChannel::applyLevelLink(int c)
{
    // Runs the channel's present level through the link rule as if its slider had just moved,
    // which brings the partners to the same level.
    if (WidgetChannelItem* strip = item(c))
        applyLevel(c, strip->getLevel());
}

// ---------------------------------------------------------------- selection

void WidgetChannel::highlightLinks(int ch)
{
    // Wipes every mark first, including that of the selected strip, so showChecked() has to follow
    // where the selection is to be seen. The linked strips come from CurveDataManager, whose
    // groups must therefore be set before this call.
    for (WidgetChannelItem* strip : m_items)
        strip->showUnchecked();
    for (int member : CurveDataManager::instance()->linkedWidgets(ch))
        if (WidgetChannelItem* strip = item(member))
            strip->showLinked();
}

void WidgetChannel::select(int ch)
{
    WidgetChannelItem* strip = item(ch);
    if (!strip)
        return;
    // Marks the strip without clearing the old mark or emitting a signal; the callers clear the
    // marks through highlightLinks() where needed.
    m_currentItem = strip;
    m_currentItem->showChecked();
}

void WidgetChannel::refreshSelection()
{
    // The marks are redrawn before the selected strip is, because highlightLinks() would wipe its
    // mark.
    highlightLinks(currentChannel());
    if (m_currentItem)
        m_currentItem->showChecked();
}

void WidgetChannel::on_channelChecked(int num)
{
    qDebug() << "WidgetChannel::on_channelChecked" << num;
    // The strip that sent the signal is preferred; the number serves when the slot is called
    // directly.
    auto* strip = qobject_cast<WidgetChannelItem*>(sender());
    if (!strip)
        strip = item(num);
    // Choosing the current strip again changes nothing and emits nothing, which also keeps two
    // panels from passing a selection back and forth.
    if (!strip || strip == m_currentItem)
        return;
    qDebug() << "on_channelChecked" << num;
    // Sent before m_currentItem changes, so a directly connected slot still gets the previous
    // channel from currentChannel().
    emit evt_channelChecked(num);
    highlightLinks(num);
    m_currentItem = strip;
    m_currentItem->showChecked();
}

void WidgetChannel::on_carChecked(int num)
{
    // Looked up by number, as the sender here is the car panel and not a strip. The signal is
    // emitted again so that the rest of the window follows a click on a dot.
    WidgetChannelItem* strip = item(num);
    if (!strip || strip == m_currentItem)
        return;
    qDebug() << "on_carChecked" << num;
    emit evt_channelChecked(num);
    highlightLinks(num);
    select(num);
}

// ---------------------------------------------------------------- pair links

void WidgetChannel::setPairGroups(const Pair& pair, int group)
{
    CurveDataManager* curves = CurveDataManager::instance();
    // The group number is the basis channel, or 0 for none. Both channels get the same one, which
    // is what makes them a group.
    curves->setLink({pair.first, group});
    curves->setLink({pair.second, group});
}

void WidgetChannel::userPairLink(const Pair& pair, int num)
{
    qDebug() << pair.slotName;
    // Filling the comboboxes also triggers this slot; without the test the start of the program
    // would send link values to the device.
    if (!UIGlobalConfig::instance()->isUiReady())
        return;
    int& state = stateOf(pair);
    if (pair.followsWhole && UIGlobalConfig::instance()->linkWholeIndex() != 0) {
        // Under the whole-car link the choice is kept for when that link goes
        // off (the combobox shows it already); nothing changes on screen.
        if (num >= 0 && num <= 2)
            state = stateFor(pair, num);
    } else {
        if (num == 1) {
            // The state and the groups come first: applyLevelLink() looks up the state to find the
            // basis, and highlightLinks() reads the groups. With the old state the partner would
            // not take over the level.
            state = pair.firstState;
            setPairGroups(pair, pair.first);
            emit evt_channelChecked(pair.first);
            highlightLinks(pair.first);
            applyLevelLink(pair.first);
            select(pair.first);
        } else if (num == 2) {
            state = pair.secondState;
            setPairGroups(pair, pair.second);
            emit evt_channelChecked(pair.second);
            highlightLinks(pair.second);
            select(pair.second);
            applyLevelLink(pair.second);
        } else if (num == 0) {
            // Unlinking leaves both levels as they are and selects the first channel of the pair.
            state = LINK_NONE;
            setPairGroups(pair, 0);
            emit evt_channelChecked(pair.first);
            highlightLinks(pair.first);
            select(pair.first);
        }
    }
    // Only the three items of the list are link values.
    if (num < 0 || num > 2)
        return;
    // Also sent while the whole-car link holds the pair back, so the device keeps the choice as
    // the window does.
    writeByte(pair.attributeId, static_cast<std::uint8_t>(num));
    qDebug() << (QByteArray(pair.slotName) + " 联调= ").constData() << num;
}

void WidgetChannel::on_currentIndexFront(int num)
{
    userPairLink(FRONT, num);
}

void WidgetChannel::on_currentIndexMiddle(int num)
{
    userPairLink(REAR, num);
}

void WidgetChannel::on_currentIndexBehind(int num)
{
    userPairLink(BASS, num);
}

void WidgetChannel::devicePairLink(const Pair& pair, std::uint8_t value)
{
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    if (!ui->isUiReady())
        return;
    // The value comes from outside; above 2 it has no combobox item, and the former state is kept.
    if (value > 2) {
        qDebug() << "WidgetChannel: link value out of range ignored" << pair.attributeId << value;
        return;
    }
    // The state always follows the combobox, which shows the value; while
    // the whole-car link is on it is only kept, and applied when that link
    // goes off (the whole-car value of the same block comes after the pairs).
    int& state = stateOf(pair);
    state = stateFor(pair, value);
    if (pair.followsWhole && ui->linkWholeIndex() != 0)
        return;
    // For the rear pair, value 2 gives the state of CH4 and basis 4, so CH3 and CH4 both join
    // group 4. Value 0 gives basis 0, which dissolves the group.
    const int basis = basisOf(pair, state);
    setPairGroups(pair, basis);
    // Only the marks are redrawn. Levels, selection and device are not touched, since the device's
    // own levels arrive separately from its links.
    highlightLinks(basis == 0 ? pair.first : basis);
}

void WidgetChannel::setFrontLink(std::uint8_t value)
{
    devicePairLink(FRONT, value);
}

void WidgetChannel::setRearLink(std::uint8_t value)
{
    devicePairLink(REAR, value);
}

void WidgetChannel::setBassLink(std::uint8_t value)
{
    devicePairLink(BASS, value);
}

void WidgetChannel::setComboIndex(Combobox* combo, int index, const char* what)
{
    // An index the list lacks is refused, so the combobox goes on showing its former item.
    if (index < 0 || index >= combo->count()) {
        qDebug() << "WidgetChannel: link index out of range ignored" << what << index;
        return;
    }
    // Changes the combobox alone; the state and the groups are set by setFrontLink() and its
    // siblings.
    combo->setCurrentIndexSilent(index);
}

void WidgetChannel::setFrontLinkIndex(int index)
{
    setComboIndex(m_comboFront, index, "front");
}

void WidgetChannel::setRearLinkIndex(int index)
{
    setComboIndex(m_comboRear, index, "rear");
}

void WidgetChannel::setBassLinkIndex(int index)
{
    setComboIndex(m_comboBass, index, "bass");
}

// ---------------------------------------------------------------- whole-car link

void WidgetChannel::applyWholeLink(int W, bool byUser)
{
    CurveDataManager* curves = CurveDataManager::instance();
    // CH1 to CH4 join group W, replacing the front and rear groups. The pair states stay
    // untouched, so they can be applied again later.
    if (W >= LINK_WHOLE_CH1 && W <= LINK_WHOLE_CH4) {
        for (int k = 1; k <= 4; ++k)
            curves->setLink({k, W});
        select(W);
        // The other three strips take over the basis level on screen, whether the link came from
        // the user or the device.
        const float level = item(W)->getRawLevel();
        for (int k = 1; k <= 4; ++k)
            if (k != W)
                showLevel(k, level);
        emit evt_channelChecked(W);
        // Only a user's choice writes the level. applyLevel() asks UIGlobalConfig for the
        // whole-car index and not W, so the new index must be stored there before this call.
        if (byUser)
            applyLevelLink(W);
        // CH1 is in the group whichever channel is the basis, so its links mark all four strips.
        // The line after it restores the mark of W, which this call has wiped.
        highlightLinks(1);
        m_currentItem->showChecked();
    } else if (W == LINK_WHOLE_OFF) {
        // Clears the groups of CH1 to CH4 only; the bass group was not part of this link.
        for (int k = 1; k <= 4; ++k)
            curves->setLink({k, 0});
        if (byUser) {
            // CH1 becomes the selection first; a linked pair found below takes it over.
            emit evt_channelChecked(1);
            highlightLinks(1);
            select(1);
        }
        // Brings back the pair links kept during the whole-car link. Each linked pair also takes
        // the selection, so the last one wins: with the front on CH1 and the bass on CH6, CH6 ends
        // up selected.
        for (const Pair* pair : {&FRONT, &REAR, &BASS}) {
            const int basis = basisOf(*pair, stateOf(*pair));
            if (basis == 0)
                continue;
            setPairGroups(*pair, basis);
            emit evt_channelChecked(basis);
            highlightLinks(basis);
            select(basis);
        }
    } else {
        // An index that is neither off nor CH1 to CH4 changes no group; only the marks are
        // redrawn.
        highlightLinks(1);
        m_currentItem->showChecked();
    }
}

void WidgetChannel::on_linkWholeChanged(CONFIG_LINK_DEBUG value)
{
    // The user's way in: besides groups and marks, switching on writes the basis level, and
    // switching off selects CH1 or a linked pair's basis.
    applyWholeLink(value, true);
}

void WidgetChannel::setLinkWhole(int W)
{
    // For a value that did not come from the user: groups, marks and shown levels follow, but no
    // level is written from here.
    applyWholeLink(W, false);
}

void WidgetChannel::on_funcModeChanged(int flag)
{
    // Passed to the hidden CH7 strip too, so it is in the right mode when a model change shows it.
    for (WidgetChannelItem* strip : m_items)
        strip->setFuncMode(flag);
}
