/*
 * Runs the row of channel strips: which one is current, which are linked and which are bridged.
 * Link groups live in the shared CurveDataManager, and linkMask and bridgeMask are their form for
 * the device, one 16-bit word per channel with one bit per partner. A user action arrives as a
 * strip's signal, changes the registry, repaints the strips and then sends levels or masks. Masks
 * that come in through setLinkMask and setBridgeMask take the opposite path and are not sent back.
 * Repainting reads the registry, so it has to follow each change there.
 */
#include "WidgetChannel_2.h"

#include <QDebug>

#include <cmath>
#include <limits>

#include "CurveDataManager.h"
#include "GlobalConstants.h"
#include "StyleSheets.h"

// Each channel is its own partner: word 0 is 0x0001, word 2 is 0x0004 and word 6 is 0x0040.
WidgetChannel_2::ChannelMask WidgetChannel_2::identityMask()
{
    ChannelMask m{};
    for (int k = 0; k < 7; ++k)
        m[size_t(k)] = std::uint16_t(1u << k);
    return m;
}

WidgetChannel_2::WidgetChannel_2(QWidget* parent)
    : Widget(parent), linkMask(identityMask()), bridgeMask(identityMask())
{
    resize(872, 240);
    const QStringList types = {tr(" 高频"), tr(" 中频"), tr(" 低频"), tr(" 中高频"), tr(" 中低频"), tr(" 全频")};
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n) {
        auto* strip = new WidgetChannelItem_2(channelBase(n), this);
        strip->setObjectName(QStringLiteral("channelItem%1").arg(n));
        itemMap.insert(n, strip);
        // Strips stand 125 pixels apart, the third at x = 250. This runs before the connections
        // below, so values set during setup do not reach the panel's slots.
        WidgetChannelItem_2::initItem(strip, types, n, 0.0f, 125 * (n - 1), 6, 69, 234, styleSlider_Channel,
                                      styleSlider_Channel_on);
        connect(strip, &WidgetChannelItem_2::evt_channelChecked, this, &WidgetChannel_2::on_channelChecked);
        connect(strip, &WidgetChannelItem_2::evt_valueChanged, this, &WidgetChannel_2::on_valueChanged);
        connect(strip, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
        connect(strip, &WidgetChannelItem_2::evt_linkChanged, this, &WidgetChannel_2::on_linkChanged);
        connect(strip, &WidgetChannelItem_2::evt_freqTypeChanged, this, &WidgetChannel_2::evt_freqTypeChanged);
    }
    // Later methods use currentItem without a null test and replace it only with a strip they have
    // found, so channel 1 must exist.
    currentItem = itemMap.value(1);
    currentItem->showChecked();
}

void WidgetChannel_2::getUIList(QList<QWidget*>& list) const
{
    for (WidgetChannelItem_2* strip : itemMap)
        strip->getUIList(list);
}

void WidgetChannel_2::updateLanguageText()
{
    for (WidgetChannelItem_2* strip : itemMap)
        strip->updateLanguageText();
}

// ---------------------------------------------------------------- writes

void WidgetChannel_2::sendChannelDB(int ch, float dB)
{
    qDebug() << "sendChannelDB" << ch;
    // Tested before channelBase is used, so a number outside 1 to 12 never turns into an address.
    if (ch < 1 || ch > 12)
        return;
    RequestData* rd = newRequest(DATA_TYPE_FLOAT, channelBase(ch) + Channel_Level, CMD_WRITE);
    putValue<float>(rd->data, dB);
    sendData(rd);
}

void WidgetChannel_2::sendMask(int id, const ChannelMask& mask)
{
    // Word k goes to bytes 2k and 2k + 1, so channel 3 fills bytes 4 and 5. The length is set by
    // hand because the payload is a run of words, not a single value.
    RequestData* rd = newRequest(DATA_TYPE_LEN, id, CMD_WRITE);
    for (int k = 0; k < 7; ++k)
        putValue<std::uint16_t>(rd->data + 2 * k, mask[size_t(k)]);  // little-endian words
    rd->len = MASK_BYTES;
    sendData(rd);
}

// Rebuilds the mask from the registry instead of patching the old one. With channels 1 and 3 in
// one group, words 0 and 2 both become 0b101, while word 1 holds only its own bit, 0b010.
void WidgetChannel_2::sendLinkMask()
{
    CurveDataManager* registry = CurveDataManager::instance();
    linkMask.fill(0);
    for (auto it = itemMap.cbegin(); it != itemMap.cend(); ++it) {
        const int b = it.key();
        for (int m : registry->groupMembers(b)) {
            if (m >= 1 && m <= 12)
                linkMask[size_t(b - 1)] = std::uint16_t(linkMask[size_t(b - 1)] | (1u << (m - 1)));
        }
    }
    // Adds each channel's own bit, so that an unlinked channel does not send a zero word.
    for (int k = 0; k < 7; ++k)
        linkMask[size_t(k)] = std::uint16_t(linkMask[size_t(k)] | (1u << k));
    sendMask(System_Link_Mask, linkMask);
    qDebug() << "on_linkChanged" << (linkMask[0] & 0xFF);
}

// Only the word of a pair's first channel gains a bit. For pair 1, channels 3 and 4, word 2
// becomes 0x000C and word 3 stays 0x0008. Starting from the identity mask drops pairs that are no
// longer bridged.
void WidgetChannel_2::sendBridgeMask(const int* flags)
{
    bridgeMask = identityMask();
    for (int p = 0; p < 4; ++p) {
        if (flags[p] != 0)
            bridgeMask[size_t(2 * p)] = std::uint16_t(bridgeMask[size_t(2 * p)] | (1u << (2 * p + 1)));
    }
    sendMask(System_Bridge_Mask, bridgeMask);
    qDebug() << "on_bridgeChanged" << (bridgeMask[0] & 0xFF);
}

// ---------------------------------------------------------------- strips

void WidgetChannel_2::refreshStrips(int ch)
{
    // Everything is cleared first, the current strip included, so a caller must finish with
    // showChecked on the current strip.
    for (WidgetChannelItem_2* strip : itemMap)
        strip->showUnchecked();
    for (int m : CurveDataManager::instance()->linkedWidgets(ch)) {
        if (WidgetChannelItem_2* strip = itemMap.value(m, nullptr))
            strip->showLinked();
    }
}

void WidgetChannel_2::refreshCurrent()
{
    refreshStrips(currentItem->channel());
    currentItem->showChecked();
}

void WidgetChannel_2::on_valueChanged(float value)
{
    auto* strip = qobject_cast<WidgetChannelItem_2*>(sender());
    // The strip is known only through sender(), so a direct call does nothing.
    if (!strip)
        return;
    const int ch = strip->channel();
    const QList<int> linked = CurveDataManager::instance()->linkedWidgets(ch);
    // Without links only this channel is written. If the registry lists channels 1 and 3, a move
    // to -12.5 dB shows on both strips and sends two requests.
    if (linked.isEmpty()) {
        sendChannelDB(ch, value);
        return;
    }
    for (int m : linked) {
        WidgetChannelItem_2* member = itemMap.value(m, nullptr);
        if (!member)
            continue;
        member->on_updateUi(value);
        sendChannelDB(m, value);
    }
}

void WidgetChannel_2::on_channelChecked(int num)
{
    qDebug() << "WidgetChannel::on_channelChecked" << num;
    auto* strip = qobject_cast<WidgetChannelItem_2*>(sender());
    // A call that does not come from a strip falls back to the channel number.
    if (!strip)
        strip = itemMap.value(num, nullptr);
    if (!strip || strip == currentItem)
        return;
    qDebug() << "on_channelChecked" << num;
    // Listeners run before currentItem changes, so during this signal the panel still holds the
    // previous strip as current.
    emit evt_channelChecked(num);
    // Must precede refreshStrips, which paints the links as the registry has them at that moment.
    CurveDataManager::instance()->mergeLinkGroup(num);
    refreshStrips(num);
    currentItem = strip;
    currentItem->showChecked();
}

// Looks the strip up by number because the sender is the car panel. Unlike on_channelChecked it
// does not call mergeLinkGroup; existing links are only repainted.
void WidgetChannel_2::on_carChecked(int num)
{
    WidgetChannelItem_2* strip = itemMap.value(num, nullptr);
    if (!strip || strip == currentItem)
        return;
    qDebug() << "on_carChecked" << num;
    emit evt_channelChecked(num);
    refreshStrips(num);
    currentItem = strip;
    currentItem->showChecked();
}

void WidgetChannel_2::on_linkChanged(int value)
{
    auto* strip = qobject_cast<WidgetChannelItem_2*>(sender());
    if (strip && itemMap.value(strip->channel(), nullptr) == strip) {
        CurveDataManager* registry = CurveDataManager::instance();
        const int k = strip->channel();
        const int cur = currentItem->channel();
        // The current strip's own switch dissolves its link whichever way it was turned, and
        // showChecked then shows that switch as on again.
        if (k == cur) {
            registry->unlink(cur);
            refreshStrips(k);
            currentItem->showChecked();
        } else if (value != 0) {
            // A current channel without a group first founds one under its own number. With
            // channel 2 current and channel 5 switched on, the calls are {2, 2} and then {5, 2},
            // and words 1 and 4 of the mask both become 0x0012.
            if (registry->linkGroup(cur) == 0)
                registry->setLink({cur, cur});
            const int g = registry->linkGroup(cur);
            registry->setLink({k, g});
            refreshStrips(cur);
            currentItem->showChecked();
            // The joining channel takes over the current channel's level, on the device and on its
            // strip, so the group starts out equal.
            const float level = currentItem->getLevel();
            sendChannelDB(k, level);
            strip->on_updateUi(level);
        } else {
            // Group 0 stands for no link; the rest of the group is left alone.
            registry->setLink({k, 0});
            refreshStrips(cur);
            currentItem->showChecked();
        }
    }
    // Comes last because the mask is built from the registry as changed above.
    sendLinkMask();
}

void WidgetChannel_2::on_freqTypeChanged(int index, int value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
}

// ---------------------------------------------------------------- links and bridges

void WidgetChannel_2::clearLinks()
{
    // Holds zeros, without the channels' own bits, until sendLinkMask rebuilds it or setLinkMask
    // loads it. Nothing is sent here.
    linkMask.fill(0);
    CurveDataManager::instance()->clearLinks();
    refreshCurrent();
}

// Pair p covers channels 2p + 1 and 2p + 2, so pair 1 is channels 3 and 4. The first becomes the
// master and the second is disabled. A channel without a strip is skipped. Callers repaint
// afterwards, since unlinkPair changes the registry.
void WidgetChannel_2::applyBridge(const int* flags)
{
    for (int p = 0; p < 4; ++p) {
        const int a = 2 * p + 1;
        const int b = 2 * p + 2;
        WidgetChannelItem_2* first = itemMap.value(a, nullptr);
        WidgetChannelItem_2* second = itemMap.value(b, nullptr);
        if (flags[p] != 0) {
            if (first)
                first->setBridgeState(1, 1);
            if (second)
                second->setBridgeState(1, 0);
            CurveDataManager::instance()->unlinkPair(a, b);
        } else {
            if (first)
                first->setBridgeState(0, 0);
            if (second)
                second->setBridgeState(0, 0);
        }
    }
}

void WidgetChannel_2::on_bridgeChanged()
{
    int flags[4];
    for (int p = 0; p < 4; ++p)
        flags[p] = bridgeFlags[p];
    qDebug() << "on_bridgeChanged" << flags[0] << flags[1] << flags[2] << flags[3];
    // A bridge change drops the links of every channel, not just those of the affected pair. The
    // link mask is therefore sent as well, ahead of the bridge mask.
    clearLinks();
    applyBridge(flags);
    sendLinkMask();
    sendBridgeMask(flags);
    refreshCurrent();
}

// Needs 14 readable bytes. It only adds links, so a caller that wants to replace the old ones has
// to call clearLinks first.
void WidgetChannel_2::setLinkMask(const std::uint8_t* mask)
{
    CurveDataManager* registry = CurveDataManager::instance();
    for (int i = 0; i < 7; ++i)
        linkMask[size_t(i)] = getValue<std::uint16_t>(mask + 2 * i);
    for (int i = 0; i < 7; ++i) {
        int count = 0;
        for (int k = 1; k <= 7; ++k) {
            if (!(linkMask[size_t(i)] & (1u << (k - 1))))
                continue;
            // If words 0 and 2 are both 0b101, the calls are {3, 1}, {1, 1}, {1, 3} and {3, 3}:
            // the later word has the last say, and both channels are named under group 3.
            if (k != i + 1)
                registry->setLink({k, i + 1});
            ++count;
        }
        if (count > 1)
            registry->setLink({i + 1, i + 1});
    }
    refreshCurrent();
}

void WidgetChannel_2::setBridgeMask(const std::uint8_t* mask)
{
    static const char* const texts[4] = {"CH12处于桥接状态", "CH34处于桥接状态", "CH56处于桥接状态",
                                         "CH78处于桥接状态"};
    for (int i = 0; i < 7; ++i)
        bridgeMask[size_t(i)] = getValue<std::uint16_t>(mask + 2 * i);
    // Cleared first, so that applyBridge enables the strips of a pair that is no longer bridged.
    for (int& flag : bridgeFlags)
        flag = 0;
    for (int i = 0; i < 7; ++i) {
        const unsigned bits = bridgeMask[size_t(i)] & 0x0FFFu;
        // Clearing the lowest set bit leaves something only if there was a second one: 0x000C &
        // 0x000B is 0x0008, so word 2 marks pair 1 as bridged.
        if ((bits & (bits - 1)) == 0)
            continue;  // one bit or none
        const int pair = i / 2;
        bridgeFlags[pair] = 1;
        qDebug() << texts[pair];
    }
    applyBridge(bridgeFlags);
    refreshCurrent();
}

void WidgetChannel_2::setChannelTextA(int ch)
{
    if (WidgetChannelItem_2* strip = itemMap.value(ch, nullptr))
        strip->setChannelTextA();
}

void WidgetChannel_2::setChannelTextB(int ch)
{
    if (WidgetChannelItem_2* strip = itemMap.value(ch, nullptr))
        strip->setChannelTextB();
}

// ---------------------------------------------------------------- values of one channel

void WidgetChannel_2::setAudioType(int ch, int type)
{
    // A channel without a strip is ignored here, as in the other setters below.
    if (WidgetChannelItem_2* strip = itemMap.value(ch, nullptr))
        strip->setAudioType(type);
}

void WidgetChannel_2::setMute(int ch, int value)
{
    if (WidgetChannelItem_2* strip = itemMap.value(ch, nullptr))
        strip->setMute(std::uint8_t(value));
}

void WidgetChannel_2::setPhase(int ch, int value)
{
    if (WidgetChannelItem_2* strip = itemMap.value(ch, nullptr))
        strip->setPhase(std::uint8_t(value));
}

void WidgetChannel_2::setLevel(int ch, float dB)
{
    if (WidgetChannelItem_2* strip = itemMap.value(ch, nullptr))
        strip->setLevel(dB);
}

int WidgetChannel_2::getMute(int ch) const
{
    WidgetChannelItem_2* strip = itemMap.value(ch, nullptr);
    // A missing strip reads as 0, which a caller cannot tell from a switch whose value is 0.
    return strip ? strip->getMute() : 0;
}

int WidgetChannel_2::getPhase(int ch) const
{
    WidgetChannelItem_2* strip = itemMap.value(ch, nullptr);
    return strip ? strip->getPhase() : 0;
}

int WidgetChannel_2::getAudioType(int ch) const
{
    WidgetChannelItem_2* strip = itemMap.value(ch, nullptr);
    // Here 0 is unambiguous, because strips accept only types 1 to 6.
    return strip ? strip->getAudioType() : 0;
}

float WidgetChannel_2::getLevel(int ch) const
{
    WidgetChannelItem_2* strip = itemMap.value(ch, nullptr);
    // 0 dB is a real level, so a missing strip gives NaN. Test it with std::isnan, as NaN compares
    // unequal even to itself; setLevel ignores it.
    return strip ? strip->getLevel() : std::numeric_limits<float>::quiet_NaN();
}
