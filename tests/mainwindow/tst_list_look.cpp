// Every drop-down list of both windows opens in the look its style sheet
// gives it, in Chinese and in English: the opened list is grabbed and its
// rows compared with the sheet's colours (the list's background, the chosen
// item's selection colour, the frame), the rows are at least as high as the
// sheet asks, and the list's palette carries the sheet's text colours.
#include <QAbstractItemView>
#include <QCursor>
#include <QLoggingCategory>
#include <QMenu>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

#include "AltWindowRig.h"
#include "Combobox.h"
#include "DW530_MainWindow.h"
#include "MainWindowFixture.h"
#include "StyleSheets.h"
#include "WidgetTitle_2.h"

namespace {

// Each data row builds one window in one language, connects it to a simulated device and walks its
// pages. The wanted look is parsed once from the style sheet text with regular expressions and
// then shared by all rows. Deviations are collected as text lines rather than failing at the first
// one, so a single run reports every list that is off. The rows are judged after the window is
// gone, on that collected text alone.
enum Language { Chinese, English };
enum Window { Main, Alternate };

// The declarations of one rule of a sheet, by its exact selector.
QString ruleOf(const QString& sheet, const QString& selector)
{
    // The selector has to start the sheet or follow a closing brace, and run straight into its
    // opening brace. So "Combobox QAbstractItemView" does not pick up the rule for "Combobox
    // QAbstractItemView::item". Without a match the result is an empty string, which the parsers
    // below turn into "not given".
    const QRegularExpression rule(QStringLiteral("(?:^|\\})\\s*") + QRegularExpression::escape(selector)
                                  + QStringLiteral("\\s*\\{([^}]*)\\}"));
    return rule.match(sheet).captured(1);
}

// The colour a declaration of a rule gives, written rgb(r,g,b) or
// rgba(r,g,b,a), after whatever else the declaration holds (a border width).
QColor colourOf(const QString& rule, const QString& property)
{
    // The property must follow the start, a semicolon or white space, so "color" is not found
    // inside "background-color". The part before the colour cannot cross a semicolon: "border: 1px
    // solid rgb(10,20,30)" gives 10, 20, 30. An alpha value is ignored.
    const QRegularExpression decl(QStringLiteral("(?:^|[;\\s])") + QRegularExpression::escape(property)
                                  + QStringLiteral("\\s*:[^;]*?rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)"));
    const QRegularExpressionMatch m = decl.match(rule);
    // A colour written in another form, such as a hex code, also comes back invalid.
    return m.hasMatch() ? QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QColor();
}

int pixelsOf(const QString& rule, const QString& property)
{
    // Takes whole pixels only: "min-height: 30px" gives 30, and a missing declaration or another
    // unit gives -1.
    const QRegularExpression decl(QStringLiteral("(?:^|[;\\s])") + QRegularExpression::escape(property)
                                  + QStringLiteral("\\s*:\\s*(\\d+)px"));
    const QRegularExpressionMatch m = decl.match(rule);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// What the comboboxes' sheet asks of an opened list.
struct ListLook {
    QColor background, text, border, selected, selectedText;
    int itemHeight = -1;

    static ListLook fromSheet(const QString& sheet)
    {
        const QString view = ruleOf(sheet, QStringLiteral("Combobox QAbstractItemView"));
        const QString item = ruleOf(sheet, QStringLiteral("Combobox QAbstractItemView::item"));
        const QString chosen = ruleOf(sheet, QStringLiteral("Combobox QAbstractItemView::item:selected"));
        ListLook look;
        look.background = colourOf(view, QStringLiteral("background-color"));
        look.text = colourOf(view, QStringLiteral("color"));
        look.border = colourOf(view, QStringLiteral("border"));
        look.selected = colourOf(chosen, QStringLiteral("background-color"));
        look.selectedText = colourOf(chosen, QStringLiteral("color"));
        look.itemHeight = pixelsOf(item, QStringLiteral("min-height"));
        return look;
    }
    bool complete() const
    {
        // An invalid QColor reads as black, so without this check a missing declaration would be
        // compared as if the sheet asked for black.
        return background.isValid() && text.isValid() && border.isValid() && selected.isValid()
            && selectedText.isValid() && itemHeight > 0;
    }
};

// Compares channel by channel and ignores alpha; a wanted 100 accepts 98 to 102.
bool near(QRgb pixel, const QColor& want)
{
    const int tolerance = 2;
    return std::abs(qRed(pixel) - want.red()) <= tolerance && std::abs(qGreen(pixel) - want.green()) <= tolerance
        && std::abs(qBlue(pixel) - want.blue()) <= tolerance;
}

QString name(QRgb pixel)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Opens a list with a click, as a user does, with the pointer away from it,
// and tells what of its look differs from the sheet; closes it again.
QStringList checkOpened(Combobox* combo, const ListLook& look, const QString& where)
{
    QStringList wrong;
    const auto fail = [&](const QString& what) { wrong << where + QLatin1Char(' ') + combo->objectName() + ": " + what; };
    // A row under the pointer could take the selection colour and be mistaken for the chosen one.
    QCursor::setPos(combo->window()->mapToGlobal(QPoint(-200, -200)));
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    // The popup that shows and hides is the view's parent, which also draws around the view, so it
    // is the one waited for and grabbed.
    QWidget* container = view->parentWidget();
    if (!QTest::qWaitFor([container] { return container->isVisible(); }, 10000)) {
        fail(QStringLiteral("the list did not open"));
        return wrong;
    }
    const QImage shot = container->grab().toImage();
    const QPalette palette = view->palette();
    // Text colours come from the palette and must match exactly, since the edges of drawn letters
    // blend with the background.
    if (palette.color(QPalette::Text).rgb() != look.text.rgb())
        fail(QStringLiteral("text colour %1").arg(name(palette.color(QPalette::Text).rgb())));
    if (palette.color(QPalette::HighlightedText).rgb() != look.selectedText.rgb())
        fail(QStringLiteral("chosen text colour %1").arg(name(palette.color(QPalette::HighlightedText).rgb())));
    // Halfway down the leftmost column, clear of the corners.
    const QRgb frame = shot.pixel(0, shot.height() / 2);
    if (!near(frame, look.border))
        fail(QStringLiteral("frame %1").arg(name(frame)));
    for (int row = 0; row < combo->count(); ++row) {
        // This rectangle is in viewport coordinates, while the picture has the container's; the
        // sample point is mapped across before it is read.
        const QRect item = view->visualRect(combo->model()->index(row, combo->modelColumn()));
        if (item.height() < look.itemHeight)
            fail(QStringLiteral("item %1 is %2 px high").arg(row).arg(item.height()));
        // The top right corner of the row, away from its text.
        const QPoint corner = view->viewport()->mapTo(container, QPoint(item.right() - 2, item.top() + 2));
        const QRgb pixel = shot.pixel(corner);
        // The opened list marks the combobox's current item as chosen. With no current item (index
        // -1), each row is expected in the background colour.
        const QColor& want = row == combo->currentIndex() ? look.selected : look.background;
        if (!near(pixel, want))
            fail(QStringLiteral("item %1 is %2, not %3").arg(row).arg(name(pixel), name(want.rgb())));
    }
    // The list has to be gone before the next one is clicked, as an open popup takes the mouse. A
    // list that is slow to close is not reported here.
    combo->hidePopup();
    (void)QTest::qWaitFor([container] { return !container->isVisible(); }, 10000);
    return wrong;
}

// Every list of a window's pages, each once.
QStringList checkLists(QWidget* window, const std::function<void(int)>& showPage, const ListLook& look,
                       const QString& where)
{
    QStringList wrong;
    // A list visible on several pages would otherwise be opened again on each of them.
    QSet<Combobox*> seen;
    for (int page = 1; page <= OUTPUT_CHANNEL_COUNT; ++page) {
        showPage(page);
        for (Combobox* combo : window->findChildren<Combobox*>()) {
            // A list skipped as hidden or disabled is not marked as seen, so it still gets its
            // turn on a later page.
            if (!combo->isVisible() || !combo->isEnabled() || seen.contains(combo))
                continue;
            seen.insert(combo);
            wrong << checkOpened(combo, look, where);
        }
    }
    // Keeps a window where no list was usable from passing with nothing checked.
    if (seen.isEmpty())
        wrong << where + QStringLiteral(": no list found");
    return wrong;
}

}  // namespace

class TestListLook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        loadStyleSheets();
        m_look = ListLook::fromSheet(styleCombox2);
        // A failure here makes Qt Test skip the data rows, so none is compared with a half-read
        // look.
        QVERIFY2(m_look.complete(), "the comboboxes' sheet gives no item-view colours or item height");
    }
    // Runs after each data row, a failed one too, when the window local to opened() has already
    // been destroyed.
    void cleanup() { DW510_MainWindow::destroyAppTranslator(); }

    void opened_data();
    void opened();

private:
    ListLook m_look;
};

void TestListLook::opened_data()
{
    // The enums travel as int, and QFETCH in opened() has to name the same type.
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("language");
    QTest::newRow("main, Chinese") << int(Main) << int(Chinese);
    QTest::newRow("main, English") << int(Main) << int(English);
    QTest::newRow("alternate, Chinese") << int(Alternate) << int(Chinese);
    QTest::newRow("alternate, English") << int(Alternate) << int(English);
}

void TestListLook::opened()
{
    QFETCH(int, window);
    QFETCH(int, language);
    const QString where = QString::fromLatin1(QTest::currentDataTag());
    QStringList wrong;
    if (window == Main) {
        MainWindowRig rig(SimulatedVT40::VT40C, true, 400);
        // The Chinese row triggers nothing and relies on the language the window starts in.
        if (language == English)
            action(rig, "actionEnglish")->trigger();
        QVERIFY(rig.connectDevice());
        wrong = checkLists(&rig.window(), [&rig](int page) {
            // If a page's button is missing or hidden the page simply stays, and the lists already
            // seen on it are not checked twice.
            if (auto* button = rig.find<QPushButton>(QStringLiteral("pushButtonChannel%1").arg(page)))
                if (button->isVisible())
                    QTest::mouseClick(button, Qt::LeftButton);
        }, m_look, where);
    } else {
        AltWindowRig rig(SimulatedVT40::VT40C, 400);
        DW530_MainWindow& alt = rig.window();
        if (language == English) {
            QAction* entry = alt.title()->optionsMenu()->findChild<QAction*>(QStringLiteral("actionLanguage"));
            // QVERIFY returns from the test on failure, so the next line never goes through a null
            // entry or menu.
            QVERIFY(entry && entry->menu());
            entry->menu()->findChild<QAction*>(QStringLiteral("actionEnglish"))->trigger();
        }
        QVERIFY(rig.ensureConnected());
        wrong = checkLists(&alt, [&alt](int page) { alt.on_channelChecked(page); }, m_look, where);
    }
    // Prints the deviations one per line, each starting with the data row's tag and the list's
    // object name.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestListLook)
#include "tst_list_look.moc"
